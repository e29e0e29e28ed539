#include "steps/kit/MoveoutKernel.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

/// A trace of ones moved along `times`, stretched by 10 % a sample up to `stretchedTo` and not after.
std::vector<float> MovedOnes(int samples, int stretchedTo)
{
    MoveoutParameters parameters;
    parameters.PercentStretch = 5;
    parameters.TaperLength = 3;
    const MoveoutKernel kernel(parameters);
    MoveoutTrace trace;
    trace.Samples.assign(static_cast<std::size_t>(samples) + 1, 1.0F);
    trace.Samples.back() = 0;
    std::vector<float> times(static_cast<std::size_t>(samples));
    for (int sample = 1; sample < samples; ++sample)
        times[sample] = times[sample - 1] + (sample <= stretchedTo ? 0.9F : 1.0F);
    std::vector<float> moved(times.size());
    kernel.Apply(trace, times, moved);
    return moved;
}

} // namespace

// The stretch mute of a trace gives what it gives on the same trace continued: where the trace is stretched
// through its last samples, the mute lies beyond its end and the trace is muted whole.
TEST(MoveoutKernel, AStretchMuteGivesWhatItGivesOnTheTraceContinued)
{
    for (const int stretchedTo : {10, 20, 22, 30}) {
        const std::vector<float> continued = MovedOnes(60, stretchedTo);
        const std::vector<float> own = MovedOnes(24, stretchedTo);
        EXPECT_THAT(own,
                    testing::Pointwise(testing::FloatNear(1e-6F), std::span(continued).first(own.size())))
            << "stretched through sample " << stretchedTo;
    }
}
