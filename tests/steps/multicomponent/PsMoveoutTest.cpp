#include "ConvertedWaves.h"
#include "steps/multicomponent/SbConstantGammaStacks.h"
#include "steps/multicomponent/SbMcApplyNHNMO.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/StretchMuteEdges.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::HasSubstr;

namespace {

/// The samples of the two events after moveout.
constexpr int FirstEvent = 400, SecondEvent = 700;

std::vector<int> PeaksNear(const SeismicRecord& record, int sample)
{
    std::vector<int> peaks;
    for (const SeismicTrace& trace : record) {
        const auto window = trace.Samples().subspan(sample - 40, 80);
        peaks.push_back(sample - 40 + PeakIndex(window));
    }
    return peaks;
}

double PeakAt(const SeismicTrace& trace, int sample) { return trace.Samples()[sample]; }

} // namespace

TEST(PsMoveout, FlattensConvertedEventsWithConstants)
{
    const TestData input = ConvertedGathers(Spread, 2500, 2.2);
    const JobOutput output = RunStep<SbMcApplyNHNMO>(
        input, {{"ConstantMoveoutVelocity", 2500}, {"ConstantGamma", 2.2}, {"ApplyStretchMute", false}});
    EXPECT_THAT(PeaksNear(output.Records[0], FirstEvent), Each(FirstEvent));
    EXPECT_THAT(PeaksNear(output.Records[0], SecondEvent), Each(SecondEvent));
    for (const SeismicTrace& trace : output.Records[0])
        EXPECT_NEAR(PeakAt(trace, SecondEvent), 1, 0.02) << trace.Header.Offset;

    const JobOutput wrongGamma =
        RunStep<SbMcApplyNHNMO>(input, {{"ConstantMoveoutVelocity", 2500}, {"ConstantGamma", 1.6}});
    EXPECT_GT(std::abs(PeaksNear(wrongGamma.Records[0], FirstEvent).back() - FirstEvent), 3);
}

TEST(PsMoveout, TakesVelocityAndGammaFromTheirCards)
{
    TestJob job;
    job.Input(ConvertedGathers(Spread, 3000, 2.6))
        .Then<SbMcApplyNHNMO>(
            {{"UseFileVelocity", true}, {"UseFileGamma", true}, {"ApplyStretchMute", false}});
    LinkVelocities(job, 3000);
    LinkGammas(job, 2.6);
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_THAT(PeaksNear(output.Records[0], FirstEvent), Each(FirstEvent));
    EXPECT_THAT(PeaksNear(output.Records[0], SecondEvent), Each(SecondEvent));
}

TEST(PsMoveout, LeavesZeroOffsetInPlaceAndMutesTheStretch)
{
    const TestData input = ConvertedGathers(Spread, 2500, 2);
    const JobOutput output = RunStep<SbMcApplyNHNMO>(input, {{"ConstantMoveoutVelocity", 2500}});
    const std::vector<double> zeroOffset = output.Samples(0, 0);
    EXPECT_EQ(zeroOffset[0], 0);
    const std::vector<double> original = input.Samples(0, 0);
    EXPECT_LT(LargestDifference(std::span(zeroOffset).subspan(2), std::span(original).subspan(2)), 1e-4);

    // The far trace is stretched most near the top, where the mute leaves nothing.
    const std::vector<double> far = output.Samples(0, 11);
    EXPECT_TRUE(std::all_of(far.begin(), far.begin() + 100, [](double sample) { return sample == 0; }));
    EXPECT_NEAR(PeakAt(output.Trace(0, 11), SecondEvent), 1, 0.02);
}

// With a gamma below 1 the P-P time of a PS time is later than it, past the trace's end for its last
// quarter at a gamma of 0.5: the velocity holds there too, and the zero-offset trace keeps its samples to the
// end.
TEST(PsMoveout, AGammaBelowOneTakesVelocitiesPastTheTracesEnd)
{
    TestData input = ConvertedGathers(Spread, 2500, 2);
    input.Change([](SeismicTrace& trace) {
        for (double& sample : trace.Samples())
            sample += 1;
    });
    const JobOutput output = RunStep<SbMcApplyNHNMO>(
        input, {{"ConstantMoveoutVelocity", 2500}, {"ConstantGamma", 0.5}, {"ApplyStretchMute", false}});
    const std::vector<double> zeroOffset = output.Samples(0, 0);
    const std::vector<double> original = input.Samples(0, 0);
    ASSERT_EQ(zeroOffset.size(), original.size());
    EXPECT_LT(LargestDifference(std::span(zeroOffset).subspan(2), std::span(original).subspan(2)), 1e-4);
}

// The events' PS times, the cards' times and the output's are those of each trace's own axis.
TEST(PsMoveout, CorrectsDelayedTracesAtTheirOwnTimes)
{
    constexpr double velocity = 2500, gamma = 2.2;
    const auto events = [](const TraceHeaderValues& header, double time) {
        return Ricker(time - ConvertedTime(800, header.Offset, velocity, gamma)) +
               Ricker(time - ConvertedTime(1400, header.Offset, velocity, gamma));
    };
    std::vector<JobOutput> outputs;
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestJob job;
        job.Input(MakeDelayedGathers(Spread, delay, events))
            .Then<SbMcApplyNHNMO>({{"UseFileVelocity", true}, {"UseFileGamma", true}});
        LinkVelocities(job, velocity);
        LinkGammas(job, gamma);
        outputs.push_back(RequireCompleted(job.Run()));
        for (const SeismicTrace& trace : outputs.back().Records[0]) {
            ASSERT_EQ(trace.Header.StartTime, delay);
            const auto sampleAt = [&](double time) {
                return trace.Samples()[std::lround((time - delay) / 2)];
            };
            EXPECT_NEAR(sampleAt(1400), 1, 0.03) << delay << " ms, offset " << trace.Header.Offset;
            EXPECT_NEAR(sampleAt(1100), 0, 0.02) << delay << " ms, offset " << trace.Header.Offset;
            if (trace.Header.Offset <= 500) {
                EXPECT_NEAR(sampleAt(800), 1, 0.03) << delay << " ms, offset " << trace.Header.Offset;
            }
        }
    }
    // From 0 ms the three hold the same samples at the same times, stretch mute included.
    for (const std::size_t run : {1, 2}) {
        const float delay = outputs[run].Records[0][0].Header.StartTime;
        for (int trace = 0; trace < Spread.Traces; ++trace) {
            const std::vector<double> undelayed = outputs[0].Samples(0, trace);
            const std::vector<double> delayed = outputs[run].Samples(0, trace);
            const int shift = static_cast<int>(delay / 2);
            for (int sample = 300; sample < 990; ++sample) {
                if (sample - shift >= 0 && sample - shift < Spread.Samples - 10) {
                    ASSERT_NEAR(delayed[sample - shift], undelayed[sample], 1e-3)
                        << delay << " ms, trace " << trace << ", " << 2 * sample << " ms";
                }
            }
        }
    }
}

// A gather that starts late takes its P velocities from 0 ms, far before its own first sample: it gives
// what the same gather padded by hand gives, with the stretch mute and without.
TEST(PsMoveout, AGatherThatStartsLateGivesWhatItGivesPaddedByHand)
{
    for (const float interval : {1.0F, 2.0F}) {
        for (const float start : {1500.0F, 500.0F, -100.0F}) {
            for (const bool mute : {true, false}) {
                const PanelRecordShape shape{.Traces = 17,
                                             .Samples = static_cast<int>(2000 / interval),
                                             .Interval = interval,
                                             .Gather = true,
                                             .Start = start};
                const RecordPadding padding{.Before = static_cast<int>(500 / interval)};
                const Settings settings{
                    {"ConstantMoveoutVelocity", 2000}, {"ConstantGamma", 1.7}, {"ApplyStretchMute", mute}};
                const JobOutput own = RunStep<SbMcApplyNHNMO>(PanelRecord(shape), settings);
                const JobOutput padded = RunStep<SbMcApplyNHNMO>(PanelRecord(shape, padding), settings);
                const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
                EXPECT_LT(distance.Largest, 0.03)
                    << interval << " ms from " << start << " ms, mute " << mute << ": " << distance.Where;
                EXPECT_LT(distance.False, 0.01) << interval << " ms from " << start << " ms, mute " << mute
                                                << ": " << distance.FalseWhere;
                // The near trace keeps its events.
                EXPECT_GT(Rms(own.Samples(0, 0)), 0.1 * Rms(PanelRecord(shape).Samples(0, 0)))
                    << interval << " ms from " << start << " ms, mute " << mute;
            }
        }
    }
}

// On a trace whose samples are their own times, linear moveout gives each output sample the time that
// it is taken from, within a twentieth of a sample: at 0 ms too, where the conversion lies at the receiver,
// the time of the P leg alone.
TEST(PsMoveout, TakesEachSampleFromTheLeastTimeOfAConversionAtItsDepthFrom0Ms)
{
    constexpr double velocity = 2000;
    for (const double gamma : {1.7, 2.2, 4.254}) {
        for (const float interval : {2.0F, 8.0F}) {
            const TestData ramp =
                MakeGathers({.Traces = 6, .Samples = 400, .SampleInterval = interval, .OffsetInterval = 60},
                            [](const TraceHeaderValues&, double time) { return time; });
            const JobOutput output = RunStep<SbMcApplyNHNMO>(ramp, {{"ConstantMoveoutVelocity", velocity},
                                                                    {"ConstantGamma", gamma},
                                                                    {"ApplyStretchMute", false},
                                                                    {"InterpolationType", 101}});
            for (const SeismicTrace& trace : output.Records[0]) {
                for (const int sample : {0, 1, 2, 10}) {
                    EXPECT_NEAR(trace.Samples()[sample],
                                ConvertedTime(sample * interval, trace.Header.Offset, velocity, gamma),
                                0.05 * interval)
                        << "gamma " << gamma << ", " << interval << " ms, offset " << trace.Header.Offset
                        << ", sample " << sample;
                }
            }
        }
    }
}

TEST(PsMoveout, RefusesAGammaThatIsNotPositive)
{
    for (const double gamma : {0.0, -1.0}) {
        const JobOutput output =
            TryStep<SbMcApplyNHNMO>(ConvertedGathers(Spread, 2500, 2), {{"ConstantGamma", gamma}});
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr("ConstantGamma"));
    }
}

TEST(ConstantGammaStacks, TheTrueGammaStacksBest)
{
    GatherShape shape = Spread;
    shape.Records = 4;
    const JobOutput output =
        RunStep<SbConstantGammaStacks>(ConvertedGathers(shape, 2500, 2.4), {{"ConstantVelocity", 2500},
                                                                            {"FirstLocation", 2},
                                                                            {"LastLocation", 4},
                                                                            {"LocationIncrement", 2},
                                                                            {"LocationsPerAnalysis", 1}});
    // Gathers 2 and 4 lie in the two windows, 1 and 3 in none.
    ASSERT_EQ(output.Records.size(), 4U);
    EXPECT_TRUE(output.Records[0].IsEmpty() && output.Records[2].IsEmpty());
    for (int record = 0; record < 2; ++record) {
        const SeismicRecord& panel = output.Records[2 * record + 1];
        ASSERT_EQ(panel.TraceCount(), 12);
        int best = 0;
        for (int trial = 0; trial < 12; ++trial) {
            EXPECT_FLOAT_EQ(panel[trial].Header.Attribute, static_cast<float>(trial) * 0.2F + 1.8F);
            EXPECT_EQ(panel[trial].Header.GatherIndex, record + 1);
            if (PeakAt(panel[trial], SecondEvent) > PeakAt(panel[best], SecondEvent))
                best = trial;
        }
        EXPECT_EQ(best, 3) << record;
        // Each trace peaks at 32768 and the stack is divided by the 12 panels.
        EXPECT_NEAR(PeakAt(panel[best], SecondEvent), 12 * 32768.0 / 12, 0.03 * 32768);
    }
}

TEST(PsMoveoutDialog, TheCardBoxesSwitchTheirPortsAndOkKeepsTheValues)
{
    SbMcApplyNHNMO step;
    step.ConstantGamma = 2.25F;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("MoveoutVelocity"), "7000");
                                  EXPECT_EQ(dialog.Text("MuteTaperLength"), "15");
                                  EXPECT_FALSE(dialog.IsEnabled("InverseNMO"));
                                  dialog.Click("UseCardGamma");
                                  EXPECT_FALSE(dialog.IsEnabled("ConstantGamma") ||
                                               dialog.IsChecked("UseConstantGamma"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.GammaPort.InUse && !step.VelocityPort.InUse);
    EXPECT_FALSE(step.UseConstantGamma);
    EXPECT_EQ(step.ConstantGamma, 2.25F);

    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  dialog.Click("UseCardGamma");
                                  EXPECT_TRUE(dialog.IsChecked("UseConstantGamma") &&
                                              dialog.IsEnabled("ConstantGamma"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(!step.GammaPort.InUse && step.UseConstantGamma);
}

TEST(ConstantGammaStacksDialog, ShowsOneDecimalAndSwitchesTheMuteCard)
{
    SbConstantGammaStacks step;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("FirstGamma"), "1.8");
                                  EXPECT_EQ(dialog.Text("LocationsPerAnalysis"), "7");
                                  EXPECT_TRUE(dialog.IsChecked("RelativeAmplitude") &&
                                              dialog.IsChecked("LinearType"));
                                  EXPECT_FALSE(dialog.IsEnabled("PercentStretch"));
                                  dialog.Click("ApplyMuteFromFile");
                                  dialog.Type("FirstGamma", "1.85");
                                  dialog.Click("TrueAmplitude");
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.MutePort.InUse);
    EXPECT_EQ(step.FirstGamma, 1.85F);
    EXPECT_EQ(step.AmplitudeType, ScanAmplitudes::True);
}

// Far traces stretched past the limit through their end have their mute after it, where the same traces
// continued with zeros find it, and the mute's long ramp rises inside them.
TEST(PsMoveout, AStretchThroughTheTracesEndRampsAsTheTraceWithZerosAfterItDoes)
{
    const PanelRecordShape shape{.Traces = 17, .Samples = 500, .Interval = 4, .Gather = true};
    const RecordPadding padding{.After = 500};
    const Settings settings{
        {"ConstantMoveoutVelocity", 1000}, {"ConstantGamma", 2}, {"PercentStretch", 2}, {"TaperLength", 400}};
    const JobOutput own = RunStep<SbMcApplyNHNMO>(PanelRecord(shape), settings);
    const PanelDistance distance =
        PaddedDistance(own, RunStep<SbMcApplyNHNMO>(PanelRecord(shape, padding), settings), shape, padding);
    EXPECT_LT(distance.Largest, 1e-4) << distance.Where;
    EXPECT_GT(Rms(own.Samples(0, shape.Traces - 1)), 0) << "the far trace is muted whole";
}

// The stretch mute is a rule on the trace's times: a gather of ones that starts at another time, or one
// padded before by hand, has its edge at the same time on every trace where both hold it, and within a
// sample of where the stretch of the least-time conversion crosses the limit.
TEST(PsMoveout, TheStretchMutesEdgeLiesAtTheSameTimeWhereverTheTraceStarts)
{
    constexpr double velocity = 2000, gamma = 2;
    constexpr GatherShape shape{.Traces = 81, .Samples = 500, .SampleInterval = 2, .OffsetInterval = 25};
    const Settings settings{{"ConstantMoveoutVelocity", velocity},
                            {"ConstantGamma", gamma},
                            {"PercentStretch", 30},
                            {"TaperLength", 0}};
    ExpectStretchEdgesWhereverTheGatherStarts(
        shape, 0.7, [&](TestData gather) { return RunStep<SbMcApplyNHNMO>(std::move(gather), settings); },
        [&](double time, int trace) { return ConvertedTime(time, 25.0 * trace, velocity, gamma); });
}

// The gamma stacks mute on the trace's times as the moveout does: a gather of ones from another start, or
// padded before by hand, stacks to the same panel where both hold it, and at each time the stack counts
// the traces whose stretch mute, within a sample, has ended by then.
TEST(ConstantGammaStacks, TheStretchMuteLiesAtTheSameTimesWhereverTheGatherStarts)
{
    constexpr double velocity = 2000, gamma = 2;
    constexpr GatherShape shape{.Traces = 61, .Samples = 1000, .SampleInterval = 2, .OffsetInterval = 25};
    const Settings settings{{"ConstantVelocity", velocity},
                            {"FirstGamma", gamma},
                            {"LastGamma", gamma},
                            {"FirstLocation", 1},
                            {"LastLocation", 1},
                            {"LocationsPerAnalysis", 1},
                            {"AmplitudeType", 102},
                            {"ApplyStretchMute", true},
                            {"PercentStretch", 30},
                            {"TaperLength", 0}};
    EXPECT_GT(
        ExpectStackedStretchMuteWhereverTheGatherStarts(
            shape, 0.7,
            [&](TestData gather) { return RunStep<SbConstantGammaStacks>(std::move(gather), settings); },
            [&](double time, int trace) { return ConvertedTime(time, 25.0 * trace, velocity, gamma); }),
        2000);
}
