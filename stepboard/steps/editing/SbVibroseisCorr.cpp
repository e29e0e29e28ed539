/*
 * Supplies the descriptive data of the vibroseis correlation step; its constructor passes this to
 * VibroseisCorrelationStep, from which the class inherits its processing.
 */
#include "steps/editing/SbVibroseisCorr.h"

// The Details text describes matching by record number, which the constructor sets on PilotPort;
// keep the two in agreement.
const StepInfo SbVibroseisCorr::Info{
    .Code = 520,
    .Title = "Vibroseis Correlation",
    .Help = "EditingSteps.html#VibroseisCorrelation",
    .Summary = "Correlates vibroseis records with their pilot sweep, optionally to minimum phase.",
    .MultiThread = true,
    .Details = "<p>With PilotType 1 the pilot is the first trace of the linked dataset's record of the "
               "record's number, which must lie at the record's keys, or the record is refused. The "
               "record's other traces, and the places they lie at, take no part, and the pilot is "
               "correlated whole, as long as the dataset's traces are: PilotLength says by how much the "
               "correlated traces are shorter than the input's.</p>",
};
