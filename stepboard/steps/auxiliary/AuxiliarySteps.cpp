/*
 * Enters the auxiliary step types in the registry it is given, grouped by family: mutes, functions
 * and picks, gains, statics, first breaks, geometry, survey files and flex or navigation files. A
 * new type needs its header included above and its class named in one of the Add calls.
 */
#include "steps/auxiliary/AuxiliarySteps.h"

#include "engine/StepRegistry.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/auxiliary/SurveyCardSteps.h"

void RegisterAuxiliarySteps(StepRegistry& registry)
{
    registry.Add<SbEarlyMute, SbTailMute, SbSurgicalMute, SbFKMute>();
    registry
        .Add<SbVelocityFunction, SbGammaFunction, SbEtaFunction, SbLinearVelocityFunction, SbHorizonPicks>();
    registry.Add<SbGainFunction, SbOffsetGainCorrection, SbRcvGainCorrection, SbSrcGainCorrection>();
    registry.Add<SbCmpStatic, SbFFIDStatic, SbRcvStatic, SbSrcStatic, SbTraceStatic>();
    registry.Add<SbFirstBreakTimes, SbVspFirstArrivalTimes>();
    registry.Add<SbLineDefinition, SbExclusion, SbPolygon, SbWindowDefinition>();
    registry.Add<SbSourceSPS, SbReceiverSPS, SbObserverSPS>();
    registry.Add<SbVspSurface, SbVspDownhole, SbVspObserver>();
    registry.Add<SbFlexLocations, SbUkooaP190>();
}
