/*
 * Defines the static description that the constructor hands to the base class; all that the step
 * adds is its dialog.
 */
#include "steps/frequencydata/SbFrequencyGathers.h"

const StepInfo SbFrequencyGathers::Info{
    .Code = 1307,
    .Title = "Frequency Gathers",
    .Help = "SeismicDataSteps.html#FrequencyGathers",
    .Summary = "Reads or writes an indexed SEG-Y dataset of gathers of frequencies.",
    .MultiThread = false,
    .Dataset = true,
    .Links = RequiredLinks::None,
    .CodeVersion = 1,
    .ParameterVersion = 1,
};
