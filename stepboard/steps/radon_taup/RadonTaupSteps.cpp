/*
 * Adds six step classes from this folder to the registry that the caller passes in; a further step
 * needs its include here and an Add call beside the others.
 */
#include "steps/radon_taup/RadonTaupSteps.h"

#include "engine/StepRegistry.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"

void RegisterRadonTaupSteps(StepRegistry& registry)
{
    registry.Add<SbAdaptiveRadonDemultiple>();
    registry.Add<SbRadialTransformFilter>();
    registry.Add<SbRadonDemultiple>();
    registry.Add<SbTauPInverse>();
    registry.Add<SbTauPTransform>();
    registry.Add<SbWaveEqDemultiple>();
}
