#include "steps/amplitude/AmplitudeSteps.h"

#include "engine/StepRegistry.h"
#include "steps/amplitude/SbAutoGainControl.h"

void RegisterAmplitudeSteps(StepRegistry& registry) { registry.Add<SbAutoGainControl>(); }
