/*
 * Enters the amplitude steps in the registry that the caller passes in, with one variadic call
 * that names their classes.
 */
#include "steps/amplitude/AmplitudeSteps.h"

#include "engine/StepRegistry.h"
#include "steps/amplitude/SbAmpEqual.h"
#include "steps/amplitude/SbAmpVsAngle.h"
#include "steps/amplitude/SbAngleGather.h"
#include "steps/amplitude/SbApplyGain.h"
#include "steps/amplitude/SbApplyTraceBal.h"
#include "steps/amplitude/SbAutoGainControl.h"
#include "steps/amplitude/SbAvaCalculator.h"
#include "steps/amplitude/SbClipping.h"
#include "steps/amplitude/SbOffsetAmplitudeCorrections.h"
#include "steps/amplitude/SbRandomNoise.h"
#include "steps/amplitude/SbSCGainCorrections.h"
#include "steps/amplitude/SbSphDivCorr.h"
#include "steps/amplitude/SbTrHeadAmp.h"
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/SbWindowedAGC.h"

void RegisterAmplitudeSteps(StepRegistry& registry)
{
    // The classes are template arguments, so a step joins the list by its header above and its
    // name here. The function keeps nothing itself; what is registered lives in the caller's
    // registry.
    registry.Add<SbAmpEqual, SbAmpVsAngle, SbAngleGather, SbApplyGain, SbApplyTraceBal, SbAutoGainControl,
                 SbAvaCalculator, SbClipping, SbOffsetAmplitudeCorrections, SbRandomNoise,
                 SbSCGainCorrections, SbSphDivCorr, SbTrHeadAmp, SbWinTrace, SbWindowedAGC>();
}
