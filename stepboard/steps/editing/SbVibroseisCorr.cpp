#include "steps/editing/SbVibroseisCorr.h"

const StepInfo SbVibroseisCorr::Info{
    .Code = 520,
    .Title = "Vibroseis Correlation",
    .Help = "EditingSteps.html#VibroseisCorrelation",
    .Summary = "Correlates vibroseis records with their pilot sweep, optionally to minimum phase.",
    .MultiThread = true,
};
