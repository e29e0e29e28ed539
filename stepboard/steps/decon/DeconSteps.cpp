/*
 * Adds the family's step types to the registry in one call. Add takes the types themselves, so a
 * new step needs its header included here as well as its name in the list.
 */
#include "steps/decon/DeconSteps.h"

#include "engine/StepRegistry.h"
#include "steps/decon/SbDeghost.h"
#include "steps/decon/SbFKKShaping.h"
#include "steps/decon/SbQFilter.h"
#include "steps/decon/SbSCDecomposition.h"
#include "steps/decon/SbSCDeconvolution.h"
#include "steps/decon/SbSignatureDeconvolution.h"
#include "steps/decon/SbSpecWhite.h"
#include "steps/decon/WienerSteps.h"

void RegisterDeconSteps(StepRegistry& registry)
{
    registry.Add<SbSpikingDecon, SbPredictiveDecon, SbSpikingMultiChannelDecon, SbPredictiveMultiChannelDecon,
                 SbSCDecomposition, SbSCDeconvolution, SbSignatureDeconvolution, SbSpecWhite, SbDeghost,
                 SbQFilter, SbFKKShaping>();
}
