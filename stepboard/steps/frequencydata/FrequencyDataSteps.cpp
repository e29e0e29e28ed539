/*
 * Adds this folder's seven step types to the registry that the caller passes, one Add per type, so
 * a new frequency data step has to be included and added here before the registry holds it.
 */
#include "steps/frequencydata/FrequencyDataSteps.h"

#include "engine/StepRegistry.h"
#include "steps/frequencydata/SbCreateModelData.h"
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbFrequencyCubes.h"
#include "steps/frequencydata/SbFrequencyGathers.h"
#include "steps/frequencydata/SbFrequencyMaps.h"
#include "steps/frequencydata/SbTimeSlice.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"

void RegisterFrequencyDataSteps(StepRegistry& registry)
{
    registry.Add<SbCreateModelData>();
    registry.Add<SbFrequencyCubes>();
    registry.Add<SbFrequencyGathers>();
    registry.Add<SbFrequencyMaps>();
    registry.Add<SbFreqSliceToTimeTrace>();
    registry.Add<SbTimeSlice>();
    registry.Add<SbTimeSliceToTrace>();
}
