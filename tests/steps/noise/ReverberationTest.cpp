#include "steps/noise/SbRemoveReverberation.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr double Reflectivity = 0.5;

/// A wavelet at 60 ms with its reverberations of the period, in samples of 2 ms.
double Reverberating(double time, int period)
{
    double sum = 0, amplitude = 1;
    for (double delay = 0; delay < 1000; delay += 2.0 * period, amplitude *= Reflectivity)
        sum += amplitude * Ricker(time - 60 - delay);
    return sum;
}

/// One trace for each period, at the offsets.
TestData Traces(const std::vector<int>& periods, const std::vector<float>& offsets)
{
    return MakeGathers({.Traces = static_cast<int>(periods.size()), .Samples = 500},
                       [&](const TraceHeaderValues& header, double time) {
                           return Reverberating(time, periods[header.Channel - 1]);
                       })
        .Change([&](SeismicTrace& trace) { trace.Header.Offset = offsets[trace.Header.Channel - 1]; });
}

std::vector<double> Primary()
{
    return MakeGathers({.Samples = 500}, [](auto&, double time) { return Ricker(time - 60); }).Samples();
}

} // namespace

TEST(RemoveReverberation, LeavesThePrimaryAndReportsThePeriod)
{
    TestJob job;
    job.Input(Traces({100}, {0})).Then<SbRemoveReverberation>();
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_LT(LargestDifference(output.Samples(), Primary()), 1e-4);
    EXPECT_THAT(output.Console, HasSubstr("    Field file 1, Reverberation time : 200"));
}

TEST(RemoveReverberation, EachTraceRefinesTheRecordsPeriod)
{
    // The second trace lies outside the offset range, and its period is three samples longer; that of
    // the third, at offset -500, eight shorter.
    const JobOutput output = RunStep<SbRemoveReverberation>(Traces({100, 103, 92}, {0, 5000, -500}));
    EXPECT_THAT(output.Console, HasSubstr("Reverberation time : 200"));
    for (int trace = 0; trace < 3; ++trace)
        EXPECT_LT(LargestDifference(output.Samples(0, trace), Primary()), 1e-4) << trace;
}

TEST(RemoveReverberation, WithoutTracesInRangeThePeriodIsTheShortest)
{
    const TestData input = Traces({100}, {-500});
    const JobOutput output = RunStep<SbRemoveReverberation>(input, {{"MinDelayTime", 150}});
    EXPECT_THAT(output.Console, HasSubstr("Reverberation time : 150"));
    EXPECT_THAT(output.Console, HasSubstr("no trace of field file 1 has an offset from MinOffset, at 0, to "
                                          "MaxOffset, at 1000: its period is taken as MinDelayTime, 150 ms"));
    // Nothing is subtracted before the delay.
    for (int sample = 0; sample < 75; ++sample)
        EXPECT_NEAR(output.Samples()[sample], input.Samples()[sample], 1e-6) << sample;

    EXPECT_THAT(RunStep<SbRemoveReverberation>(Traces({100}, {0})).Console, Not(HasSubstr("no trace")));
}

// A period of no samples, or one as long as the trace, would leave the traces as they were; an offset
// range that holds no offset would estimate no period. The neighbours within the trace run.
TEST(RemoveReverberation, RefusesAPeriodOrAnOffsetRangeThatHoldsNothing)
{
    const std::pair<Settings, const char*> refused[] = {
        {{{"MinDelayTime", 0}},
         "MinDelayTime must be above 0, and below the length of the input's traces, not 0"},
        {{{"MinDelayTime", -10}}, "MinDelayTime must be above 0"},
        {{{"MinDelayTime", 1000}},
         "MinDelayTime must be below 1000 ms, the length of the input's traces, not 1000"},
        {{{"MinDelayTime", 5000}}, "MinDelayTime must be below 1000 ms"},
        {{{"MinOffset", 100}, {"MaxOffset", 50}}, "MaxOffset must be at least MinOffset, at 100, not 50"},
    };
    for (const auto& [settings, says] : refused) {
        const JobOutput output = TryStep<SbRemoveReverberation>(Traces({100}, {0}), settings);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    for (const Settings& sound : {Settings{{"MinDelayTime", 2}}, Settings{{"MinDelayTime", 998}},
                                  Settings{{"MinOffset", 0}, {"MaxOffset", 0}}})
        RequireCompleted(TryStep<SbRemoveReverberation>(Traces({100}, {0}), sound));
}

// A spike at 0 ms and its reverberations, each r times the one before: removing one period leaves the
// spike alone. At an odd period the correlation that refines the period has one lag fewer than the
// period, which must not be taken from whatever the step correlated before (here the estimate's
// autocorrelation, whose lag of as many periods as the trace holds is large).
TEST(RemoveReverberation, AnOddPeriodIsRefinedFromTheTracesOwnPeriodsAlone)
{
    constexpr int Samples = 499;
    constexpr double Ratio = 0.9;
    for (const int period : {5, 25, 125}) {
        const TestData input = MakeGathers({.Samples = Samples}, [&](const TraceHeaderValues&, double time) {
            const int sample = static_cast<int>(std::lround(time / 2));
            return sample % period == 0 ? std::pow(Ratio, sample / period) : 0.0;
        });
        const JobOutput output = RunStep<SbRemoveReverberation>(input, {{"MinDelayTime", 2 * period - 1}});
        EXPECT_THAT(output.Console, HasSubstr("Reverberation time : " + std::to_string(2 * period)));
        std::vector<double> spike(Samples, 0.0);
        spike[0] = 1;
        EXPECT_LT(LargestDifference(output.Samples(), spike), 1e-5) << period << " samples";
    }
}
