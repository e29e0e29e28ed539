/*
 * Adds the VSP step classes to the registry that the caller passes in.
 */
#include "steps/vsp/VspSteps.h"

#include "engine/StepRegistry.h"
#include "steps/vsp/SbVspApplyTraveltimeCorrections.h"
#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/SbVspCdpTransform.h"
#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/SbVspDecon.h"
#include "steps/vsp/SbVspExtractCorridor.h"
#include "steps/vsp/SbVspGeometry.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"

void RegisterVspSteps(StepRegistry& registry)
{
    // Steps are given as types, without an instance. A further step needs its header included
    // above as well as a line here.
    registry.Add<SbVspApplyTraveltimeCorrections>();
    registry.Add<SbVspCalculateTraveltimes>();
    registry.Add<SbVspCdpTransform>();
    registry.Add<SbVspCorridorStack>();
    registry.Add<SbVspDecon>();
    registry.Add<SbVspExtractCorridor>();
    registry.Add<SbVspGeometry>();
    registry.Add<SbVspWavefieldSeparation>();
}
