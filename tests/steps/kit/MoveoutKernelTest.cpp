#include "steps/kit/MoveoutKernel.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

/// A trace of ones moved along `times`, stretched by 10 % a sample up to `stretchedTo` and not after; with
/// `toldPastEnd`, the kernel is given the time an interval past the trace's end.
std::vector<float> MovedOnes(int samples, int stretchedTo, bool toldPastEnd = false)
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
    const float pastEnd = times.back() + (samples <= stretchedTo ? 0.9F : 1.0F);
    if (toldPastEnd)
        kernel.Apply(trace, times, times, moved, pastEnd);
    else
        kernel.Apply(trace, times, moved);
    return moved;
}

} // namespace

// The stretch mute of a trace gives what it gives on the same trace continued: where the trace is stretched
// through its last samples, the mute lies beyond its end and the trace is muted whole. Told the time past
// its end, a trace whose last step alone is stretched keeps its last sample, as the trace continued does.
TEST(MoveoutKernel, AStretchMuteGivesWhatItGivesOnTheTraceContinued)
{
    for (const bool toldPastEnd : {false, true})
        for (const int stretchedTo : {10, 20, 22, 23, 30}) {
            if (stretchedTo == 23 && !toldPastEnd)
                continue;
            const std::vector<float> continued = MovedOnes(60, stretchedTo);
            const std::vector<float> own = MovedOnes(24, stretchedTo, toldPastEnd);
            EXPECT_THAT(own,
                        testing::Pointwise(testing::FloatNear(1e-6F), std::span(continued).first(own.size())))
                << "stretched through sample " << stretchedTo << (toldPastEnd ? ", told past its end" : "");
        }
}
