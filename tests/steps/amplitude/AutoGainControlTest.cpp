#include "steps/amplitude/SbAutoGainControl.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const Setting GainsOnly{"OutputType", SbAutoGainControl::Product::GainFunctions};

TestData Chirp()
{
    return MakeGathers({.Samples = 1000},
                       [](auto&, double time) { return (1 + time) * Sine(time, 5 + time / 100); });
}

std::vector<double> Part(const TestData& data, int first, int end)
{
    return {data.Trace().Samples().begin() + first, data.Trace().Samples().begin() + end};
}

} // namespace

TEST(AutoGainControl, ASineOfAnyLevelPeaksAtHalfPi)
{
    TestData input =
        MakeGathers({.Traces = 3, .Samples = 2000, .SampleInterval = 1}, [](auto& header, double time) {
            return std::pow(1e-6, header.Channel - 2) * Sine(time, 10);
        });
    input.Trace(0, 1).Header.TraceType = DeadTraceType;

    const JobOutput output = RunStep<SbAutoGainControl>(input);
    EXPECT_NEAR(output.Samples(0, 0)[1025], std::numbers::pi / 2, 0.01);
    EXPECT_NEAR(output.Samples(0, 2)[1025], std::numbers::pi / 2, 0.01);
    EXPECT_EQ(output.Trace(0, 1), input.Trace(0, 1));

    const JobOutput equalised = RunStep<SbAutoGainControl>(Chirp(), {{"EqualizeRMS", true}});
    EXPECT_NEAR(Rms(equalised.Samples()) / Rms(Chirp().Samples()), 1, 1e-5);
}

TEST(AutoGainControl, EachOperatorTakesOverAtItsStart)
{
    const auto gains = [](Settings settings) {
        settings.push_back(GainsOnly);
        return RunStep<SbAutoGainControl>(Chirp(), settings);
    };
    const JobOutput both = gains({{"NumberOfWindows", 2},
                                  {"WindowOverlap", 20},
                                  {"Window1Start", 100},
                                  {"Window2Start", 500},
                                  {"Window2Length", 80}});
    EXPECT_THAT(Part(both, 0, 50), Each(0));
    EXPECT_EQ(Part(both, 50, 240), Part(gains({}), 50, 240));
    EXPECT_EQ(Part(both, 250, 1000), Part(gains({{"Window1Length", 80}}), 250, 1000));
}

TEST(AutoGainControl, AFadeNeverChangesTheLevelEvenNearTimeZero)
{
    const TestData twos = MakeGathers({}, [](auto&, double) { return 2.0; });
    for (const int start : {-10, 0, 20, 400}) {
        const Settings windows{
            GainsOnly, {"NumberOfWindows", 2}, {"Window2Start", start}, {"Window2Length", 400}};
        EXPECT_THAT(RunStep<SbAutoGainControl>(twos, windows).Samples(), Each(DoubleNear(0.5, 0.01)))
            << start;
    }
}

// A window that a flow leaves out follows the one before it as the dialog adds it, each later one starting
// where the one before ends, less the overlap, with its length.
TEST(AutoGainControl, WindowsThatAFlowLeavesOutFollowTheOneBefore)
{
    TestJob job;
    job.Input(Chirp()).Then<SbAutoGainControl>({GainsOnly,
                                                {"NumberOfWindows", 3},
                                                {"WindowOverlap", 20},
                                                {"Window1Start", 100},
                                                {"Window1Length", 300}});
    const JobOutput filled = RequireCompleted(job.Run());
    const JobOutput given = RunStep<SbAutoGainControl>(Chirp(), {GainsOnly,
                                                                 {"NumberOfWindows", 3},
                                                                 {"WindowOverlap", 20},
                                                                 {"Window1Start", 100},
                                                                 {"Window1Length", 300},
                                                                 {"Window2Start", 380},
                                                                 {"Window2Length", 300},
                                                                 {"Window3Start", 660},
                                                                 {"Window3Length", 300}});
    EXPECT_EQ(filled.Samples(), given.Samples());
    EXPECT_NE(filled.Samples(), RunStep<SbAutoGainControl>(Chirp(), {GainsOnly}).Samples());

    // A window so filled in that starts past the trace is refused, naming the count that asked for it
    // and saying that the flow left it out.
    EXPECT_THAT(
        TryStep<SbAutoGainControl>(
            Chirp(), {GainsOnly, {"NumberOfWindows", 6}, {"Window1Start", 0}, {"Window1Length", 500}})
            .Console,
        AllOf(HasSubstr("Window6Start must be"),
              HasSubstr(": NumberOfWindows is 6, and the flow leaves Window6Start out, so it takes 2250 "
                        "(0 for the first; for a later one, the end of the window before it, less "
                        "WindowOverlap)")));
    EXPECT_THAT(TryStep<SbAutoGainControl>(Chirp(), {GainsOnly, {"NumberOfWindows", 16777216}}).Console,
                HasSubstr("NumberOfWindows is 16777216, and the flow leaves Window"));
    EXPECT_THAT(TryStep<SbAutoGainControl>(Chirp(), {GainsOnly, {"Window1Start", 5000}}).Console,
                AllOf(HasSubstr("Window1Start must be"), Not(HasSubstr("leaves"))));

    SbAutoGainControl step;
    step.SetParameters({{"NumberOfWindows", 3}, {"Window1Start", 0}, {"Window1Length", 500}});
    EXPECT_THAT(step.WindowStarts, ElementsAre(0, 450, 900));
    EXPECT_THAT(step.WindowLengths, ElementsAre(500, 500, 500));
}

TEST(AutoGainControl, RefusesWindowsThatAreNegative)
{
    EXPECT_THAT(TryStep<SbAutoGainControl>(Chirp(), {{"Window1Length", -5}}).Console,
                HasSubstr("Window1Length must be above 0, and at least one sample interval, not -5"));
}

// On ones, whose every window has RMS 1, an operator of any length gives a gain of 1; one that averages
// over no sample gave 0 everywhere.
TEST(AutoGainControl, RefusesAnOperatorThatHoldsNoSample)
{
    const TestData ones = MakeGathers({.SampleInterval = 4}, [](auto&, double) { return 1.0; });
    const std::pair<Settings, const char*> refused[] = {
        {{{"Window1Length", 0}},
         "Automatic Gain Control: Window1Length must be above 0, and at least one sample interval, not 0."},
        {{{"Window1Length", 3.5}}, "Window1Length of 3.5 ms holds no samples."},
        {{{"NumberOfWindows", 2}, {"Window2Start", 400}, {"Window2Length", 0}},
         "Window2Length must be above 0, and at least one sample interval, not 0."},
        {{{"NumberOfWindows", 0}}, "NumberOfWindows must be above 0, and at most 16777216, not 0"},
        {{{"Window1Length", "nan"}}, "Window1Length holds \"nan\", which is not a finite number"},
        {{{"Window1Length", "inf"}}, "Window1Length holds \"inf\", which is not a finite number"},
    };
    for (const auto& [settings, message] : refused) {
        const JobOutput output = TryStep<SbAutoGainControl>(ones, settings);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
    // Away from the trace's ends, where the averaging window is cut.
    const JobOutput shortest = RunStep<SbAutoGainControl>(ones, {{"Window1Length", 4}});
    EXPECT_THAT(Part(shortest, 1, ones.Trace().SampleCount() - 1), Each(DoubleNear(1, 1e-6)));
}

// The gains against sums of the trace's absolute amplitudes taken here. With a window of 500 ms a trace's
// first 250 ms take the gain of its first 500 ms, whose sum leaves out the trace's first sample, and its last
// 250 ms that of its last 500 ms, whose sum leaves out the window's first: each divides by the window's
// count of samples. Between them the window is centred on each sample; one of an even count of samples sums
// as many as it divides by, one of an odd count one fewer.
TEST(AutoGainControl, GainsTheTracesEndsByItsFirstAndLastWindowsAsItsPageSays)
{
    for (const float interval : {2.0F, 4.0F}) {
        // 1000 ms whose level rises and falls, and whose first sample stands well above its neighbours.
        const TestData input = MakeGathers(
            {.Samples = static_cast<int>(1000 / interval), .SampleInterval = interval},
            [](auto&, double time) { return time == 0 ? 8.0 : (1 + time / 400) * Sine(time, 7); });
        const std::span<const double> x = input.Trace().Samples();
        const int count = static_cast<int>(x.size()), length = static_cast<int>(500 / interval);
        const auto sum = [&](int first, int end) {
            double total = 0;
            for (int k = first; k < end; ++k)
                total += std::abs(static_cast<float>(x[k]));
            return total;
        };
        const std::vector<double> gains = RunStep<SbAutoGainControl>(input, {GainsOnly}).Samples();
        SCOPED_TRACE(interval);
        for (int sample = 0; sample < count; ++sample) {
            const int half = length / 2;
            const double expected = sample < half ? length / sum(1, length)
                                    : sample >= count - half
                                        ? length / sum(count - length + 1, count)
                                        : length / sum(sample - half + 1, sample + half + 1);
            ASSERT_NEAR(gains[sample], expected, 2e-6 * expected) << sample;
        }
        // The trace's first 250 ms are divided by more than the mean absolute amplitude of its first 500 ms,
        // which holds its first sample.
        EXPECT_GT(gains[0] * sum(0, length) / length, 1.01);
    }
}

TEST(AutoGainControlDialog, AddedWindowsFollowTheOneAboveAndCancelDropsThem)
{
    SbAutoGainControl step;
    const auto addTwoWindows = [&](const char* button) {
        InModalDialog([&] { step.EditParameters(); },
                      [&](const Driver& dialog) {
                          dialog.Type("Windows", "3");
                          dialog.Click(button);
                      });
    };
    addTwoWindows("Cancel");
    EXPECT_THAT(step.WindowStarts, ElementsAre(0));
    addTwoWindows("Ok");
    EXPECT_EQ(step.NumberOfWindows, 3);
    EXPECT_THAT(step.WindowStarts, ElementsAre(0, 450, 900));
}
