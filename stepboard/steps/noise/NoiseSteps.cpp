/*
 * Makes the noise step types known to a StepRegistry, with one Add call for each type and nothing
 * else to keep in step. Add is given only the type as a template argument, so a further step needs
 * both its header and its own line here.
 */
#include "steps/noise/NoiseSteps.h"

#include "engine/StepRegistry.h"
#include "steps/noise/SbAutoAmplitudeEdit.h"
#include "steps/noise/SbAutoTrace.h"
#include "steps/noise/SbCoherentNoiseAttenuation.h"
#include "steps/noise/SbDespike.h"
#include "steps/noise/SbDomFreqEdit.h"
#include "steps/noise/SbFrequencyEdit.h"
#include "steps/noise/SbRemoveDCBias.h"
#include "steps/noise/SbRemoveReverberation.h"
#include "steps/noise/SbSignal2NoiseRecord.h"
#include "steps/noise/SbStatisticalNoiseEdit.h"

void RegisterNoiseSteps(StepRegistry& registry)
{
    registry.Add<SbAutoAmplitudeEdit>();
    registry.Add<SbAutoTrace>();
    registry.Add<SbCoherentNoiseAttenuation>();
    registry.Add<SbDespike>();
    registry.Add<SbDomFreqEdit>();
    registry.Add<SbFrequencyEdit>();
    registry.Add<SbRemoveDCBias>();
    registry.Add<SbRemoveReverberation>();
    registry.Add<SbSignal2NoiseRecord>();
    registry.Add<SbStatisticalNoiseEdit>();
}
