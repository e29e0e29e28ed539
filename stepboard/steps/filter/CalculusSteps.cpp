/*
 * Both steps rewrite the traces of a record in place through MapTraces and keep nothing from one
 * record to the next. Both ask for dead traces too: the derivative sets those to zero, while the
 * integration sums them like live ones.
 */
#include "steps/filter/CalculusSteps.h"

#include <algorithm>
#include <numeric>

const StepInfo SbDerivative::Info{
    .Code = 609,
    .Title = "Derivative",
    .Help = "FilteringSteps.html#Derivative",
    .Summary = "Replaces every trace by its centred difference per millisecond, with zeros beyond its ends.",
    .MultiThread = true,
};

const StepInfo SbIntegration::Info{
    .Code = 618,
    .Title = "Integration",
    .Help = "FilteringSteps.html#Integration",
    .Summary = "Replaces every trace by the running sum of its samples after the first.",
    .MultiThread = true,
    .Details = "<p>The sum starts at 0 on the trace's first sample, which does not enter it: a spike of 1 "
               "on the first sample gives a trace of zeros, where the same trace with zeros before it gives "
               "1 from that sample on.</p>",
};

bool SbDerivative::ProcessRecord()
{
    const float twoIntervals = 2 * SampleInterval();
    return MapTraces<float>(DeadTraces::Process, [=](std::span<float> samples, const SeismicTrace& trace) {
        if (trace.IsDead()) {
            std::ranges::fill(samples, 0.0F);
            return;
        }
        // Beyond either end of the trace the difference reads zeros, as the same trace padded with zeros
        // gives.
        float before = 0;
        for (size_t index = 0; index < samples.size(); ++index) {
            const float after = index + 1 < samples.size() ? samples[index + 1] : 0.0F;
            // The new value is computed before the exchange, which hands back the old sample as
            // the next one's left neighbour. At 2 ms, 4 4 4 becomes 1 0 -1.
            before = std::exchange(samples[index], (after - before) / twoIntervals);
        }
    });
}

bool SbIntegration::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [](std::span<float> samples) {
        // Clearing the first sample keeps it out of the sum, so 5 1 2 becomes 0 1 3. The trace
        // must not be empty.
        samples.front() = 0;
        std::partial_sum(samples.begin(), samples.end(), samples.begin());
    });
}
