/*
 * Enters the editing steps in the registry it is given, one Add call for each step class. The
 * class is passed as a template argument, so its header has to be included above. A new editing
 * step needs both the include and the call.
 */
#include "steps/editing/EditingSteps.h"

#include "engine/StepRegistry.h"
#include "steps/editing/Sb3DDatafill.h"
#include "steps/editing/SbDatasetCompare.h"
#include "steps/editing/SbDatasetMath.h"
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/editing/SbInterpolateTraces.h"
#include "steps/editing/SbKillTraces.h"
#include "steps/editing/SbPhaseRotation.h"
#include "steps/editing/SbReverseTraces.h"
#include "steps/editing/SbRevive.h"
#include "steps/editing/SbSeismicResample.h"
#include "steps/editing/SbTraceHeaderCalculation.h"
#include "steps/editing/SbTraceHeaderLogic.h"
#include "steps/editing/SbTraceHeaderMath.h"
#include "steps/editing/SbTraceHeaderResequencing.h"
#include "steps/editing/SbTraceSampleMath.h"
#include "steps/editing/SbUpdateSegyHeader.h"
#include "steps/editing/SbVibroseisCorr.h"

void RegisterEditingSteps(StepRegistry& registry)
{
    // The calls, like the includes, are in alphabetical order of the class names, which makes a
    // missing step easy to spot. AuxiliaryDatasetStep is absent because it is a base for other
    // steps.
    registry.Add<Sb3DDatafill>();
    registry.Add<SbDatasetCompare>();
    registry.Add<SbDatasetMath>();
    registry.Add<SbFXTraceInterp>();
    registry.Add<SbInterpolateTraces>();
    registry.Add<SbKillTraces>();
    registry.Add<SbPhaseRotation>();
    registry.Add<SbReverseTraces>();
    registry.Add<SbRevive>();
    registry.Add<SbSeismicResample>();
    registry.Add<SbTraceHeaderCalculation>();
    registry.Add<SbTraceHeaderLogic>();
    registry.Add<SbTraceHeaderMath>();
    registry.Add<SbTraceHeaderResequencing>();
    registry.Add<SbTraceSampleMath>();
    registry.Add<SbUpdateSegyHeader>();
    registry.Add<SbVibroseisCorr>();
}
