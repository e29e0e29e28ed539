/*
 * Clips the samples of each record in place between two fixed amplitudes, trace by trace, leaving
 * dead traces out.
 */
#include "steps/amplitude/SbClipping.h"

#include "numerics/VecMath.h"

const StepInfo SbClipping::Info{
    .Code = 107,
    .Title = "Clipping",
    .Help = "AmplitudeAdjustmentSteps.html#Bandwidth",
    .Summary = "Limits every sample to a lower and an upper value.",
    .MultiThread = true,
    .Details =
        "<p>The limits are amplitudes of the data as they stand: field data in counts reach beyond "
        "the defaults, -32767 and 32767, and are clipped there, while data scaled to fractions of a unit "
        "pass "
        "untouched.</p>",
};

void SbClipping::Describe(ParameterTable& table)
{
    table.Add("LowerValue", LowerValue,
              "replaces the samples below it; tested first; any value, with UpperValue at least it");
    // Below the lower value, every sample would become one of the two.
    table.Add("UpperValue", UpperValue, "replaces the samples above it").AtLeast("LowerValue");
}

bool SbClipping::InitializeJob(SeismicRecord*, SeismicRecord*) { return true; }

// The work reads the two limits and changes only the samples it is given; it keeps nothing from
// one record to the next, which suits a step marked MultiThread. With the default limits, 40000
// becomes 32767, -40000 becomes -32767, and 1200 stays.
bool SbClipping::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples) {
        numerics::vec_clip(samples, LowerValue, UpperValue, samples);
    });
}
