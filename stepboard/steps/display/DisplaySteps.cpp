/*
 * Enters the display steps in the registry that the caller passes. Each is named by its type
 * alone: no step is created here, and nothing is kept.
 */
#include "steps/display/DisplaySteps.h"

#include "engine/StepRegistry.h"
#include "steps/display/SbCrossplot.h"
#include "steps/display/SbDisplayProcessing.h"
#include "steps/display/SbRealTimeAmpSpecPlot.h"
#include "steps/display/SbRealTimeDataQC.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/SbRealTimeReceiverSpread.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/SbRealTimeStack.h"
#include "steps/display/SbRealTimeTraceAttribute.h"

// A new display step needs its header above and a line here. The CMP, receiver and source
// attribute steps have no include of their own name; their classes come in through the headers
// listed.
void RegisterDisplaySteps(StepRegistry& registry)
{
    registry.Add<SbCrossplot>();
    registry.Add<SbDisplayProcessing>();
    registry.Add<SbRealTimeTraceAttribute>();
    registry.Add<SbRealTimeCmpAttribute>();
    registry.Add<SbRealTimeReceiverAttribute>();
    registry.Add<SbRealTimeSourceAttribute>();
    registry.Add<SbRealTimeAmpSpecPlot>();
    registry.Add<SbRealTimeDataQC>();
    registry.Add<SbRealTimeNearTrace>();
    registry.Add<SbRealTimeQCStat>();
    registry.Add<SbRealTimeQCStatLinePlot>();
    registry.Add<SbRealTimeReceiverSpread>();
    registry.Add<SbRealTimeSeismic>();
    registry.Add<SbRealTimeStack>();
}
