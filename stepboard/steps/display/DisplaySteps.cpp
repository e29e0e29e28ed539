#include "steps/display/DisplaySteps.h"

#include "engine/StepRegistry.h"
#include "steps/display/SbCrossplot.h"
#include "steps/display/SbDisplayProcessing.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeTraceAttribute.h"

void RegisterDisplaySteps(StepRegistry& registry)
{
    registry.Add<SbCrossplot>();
    registry.Add<SbDisplayProcessing>();
    registry.Add<SbRealTimeTraceAttribute>();
    registry.Add<SbRealTimeCmpAttribute>();
    registry.Add<SbRealTimeReceiverAttribute>();
    registry.Add<SbRealTimeSourceAttribute>();
}
