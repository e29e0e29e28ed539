#include "steps/decon/WienerSteps.h"

#include "DeconTestData.h"
#include "support/widgets/Driver.h"

using testing::ElementsAre;

namespace {

// Two gates of 300 ms, from 100 and from 600 ms.
Settings TwoGates()
{
    return {{"NumberOfOps", 2},
            {"WindowOverlap", 20},
            {"Window1Start", 100},
            {"Window1Length", 300},
            {"Prewhiten2Percent", 0.1},
            {"Operator2Len", 40},
            {"Apply2LinearMoveout", false},
            {"Moveout2Velocity", 0},
            {"Window2Start", 600},
            {"Window2Length", 300}};
}

Samples Sum(Samples first, const Samples& second)
{
    std::ranges::transform(first, second, first.begin(), std::plus());
    return first;
}

} // namespace

TEST(WienerSteps, SpikingTurnsAMinimumPhaseWaveletIntoOneSpikeOfItsEnergy)
{
    const TestData input = MakeTraces({Decaying(0.5, 30)});
    const Samples spike = Spikes({{30, std::sqrt(4.0 / 3)}});
    EXPECT_LT(LargestDifference(RunStep<SbSpikingDecon>(input).Samples(), spike), 2e-3);
    EXPECT_LT(LargestDifference(RunStep<SbSpikingMultiChannelDecon>(input).Samples(), spike), 2e-3);
    EXPECT_LT(LargestDifference(RunStep<SbPredictiveDecon>(input, {{"Prediction1Len", 0}}).Samples(), spike),
              2e-3);
}

TEST(WienerSteps, PredictiveLeavesThePrimaryOfAReverberationWithItsWavelet)
{
    Samples train = Decaying(-0.6, 10, 20);
    for (int sample = 499; sample > 0; --sample)
        train[sample] += 0.5 * train[sample - 1];
    const Samples primary = Spikes({{10, 1.25}, {11, 0.625}});
    const Settings gap{{"Prediction1Len", 30}};
    EXPECT_LT(LargestDifference(RunStep<SbPredictiveDecon>(MakeTraces({train}), gap).Samples(), primary),
              5e-3);
    EXPECT_LT(LargestDifference(RunStep<SbPredictiveMultiChannelDecon>(MakeTraces({train}), gap).Samples(),
                                primary),
              5e-3);
}

TEST(WienerSteps, TheReverseOperatorIsSubtractedOneOperatorLengthLater)
{
    const Samples output = RunStep<SbSpikingDecon>(MakeTraces({Spikes({{100, 5}})}),
                                                   {{"ApplyReverseOperator", true}, {"GhostAmplitude", 0.75}})
                               .Samples();
    EXPECT_LT(LargestDifference(output, Spikes({{100, 4}, {175, -3}})), 1e-4);
}

TEST(WienerSteps, EachGateHasItsOwnOperatorAndTheRestPasses)
{
    const Samples outside = Sum(Decaying(0.3, 2), Decaying(0.3, 470));
    const Samples input = Sum(outside, Sum(Decaying(0.6, 100), Decaying(-0.6, 350)));
    const Samples output = RunStep<SbSpikingDecon>(MakeTraces({input}), TwoGates()).Samples();
    EXPECT_LT(LargestDifference(output, Sum(outside, Spikes({{100, 1.25}, {350, 1.25}}))), 5e-3);
}

TEST(WienerSteps, TheDesignWindowMovesHyperbolically)
{
    // At an offset of 800 the window starts at 500 ms, where a linear moveout would put it at 700.
    TestData input = MakeTraces({Sum(Decaying(0.5, 255), Decaying(-0.5, 360))});
    input.Trace().Header.Offset = -800;
    const Settings window{{"Window1Start", 300}, {"Window1Length", 100}, {"WindowOverlap", 0}};
    EXPECT_GT(ShareAt(Part(RunStep<SbSpikingDecon>(input, window).Samples(), 0, 350), 255), 0.999);
}

TEST(WienerSteps, ASilentGatePassesUnfilteredWithOneWarning)
{
    const Samples input = Sum(Decaying(0.6, 100), Decaying(0.5, 452));
    TestJob job;
    job.Input(MakeTraces({input, input, input})).Then<SbSpikingDecon>(TwoGates());
    job.InputData.Trace(0, 1).Header.TraceType = DeadTraceType;
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_LT(LargestDifference(output.Samples(0, 2), Sum(Spikes({{100, 1.25}}), Decaying(0.5, 452))), 5e-3);
    EXPECT_EQ(output.Samples(0, 1), input);
    EXPECT_EQ(job.Console.Warnings().size(), 1);
}

TEST(WienerSteps, OnlyTracesInTheRangeShapeTheRecordsOperator)
{
    TestData input = MakeTraces({Decaying(0.5), Decaying(-0.8), Decaying(0.5)});
    for (int trace = 0; const float offset : {-1000.0F, 100.0F, 9000.0F})
        input.Trace(0, trace++).Header.Offset = offset;
    Settings range{{"Apply1LinearMoveout", false},
                   {"DoRangeLimit", true},
                   {"TraceHeaderToUse", 10},
                   {"MinValue", -500},
                   {"MaxValue", 3000},
                   {"UseAbsoluteValues", true}};
    EXPECT_GT(ShareAt(RunStep<SbSpikingMultiChannelDecon>(input, range).Samples(0, 2), 0), 0.999);

    range.back() = {"UseAbsoluteValues", false};
    EXPECT_GT(ShareAt(RunStep<SbSpikingMultiChannelDecon>(input, range).Samples(0, 1), 0), 0.999);

    range.back() = {"MaxValue", 0};
    EXPECT_EQ(RunStep<SbSpikingMultiChannelDecon>(input, range).Samples(), input.Samples());
}

TEST(WienerSteps, RefuseWhatCannotBeDesigned)
{
    const std::pair<Setting, const char*> cases[] = {
        {{"Prediction1Len", 852}, "Prediction1Len of 852 ms are longer together than the trace, of"},
        {{"Operator1Len", 1e9}, "Operator1Len of 1e+09 ms and Prediction1Len of"},
        {{"Moveout1Velocity", 0}, "Moveout1Velocity must be above 0"},
    };
    for (const auto& [setting, says] : cases)
        ExpectRefusal(TryStep<SbPredictiveDecon>(MakeTraces({Decaying(0.5)}), {setting}), says);
}

// Each refused value beside a neighbour that runs: no prewhitening, the shortest operator, a prediction of
// no distance.
TEST(WienerSteps, RefuseValuesThatMeanNothingAndRunTheirNeighbours)
{
    const TestData input = MakeTraces({Decaying(0.5, 30)});
    const std::pair<Setting, const char*> refused[] = {
        {{"Prewhiten1Percent", -50}, "Prewhiten1Percent must be at least 0, not -50"},
        {{"Operator1Len", 0},
         "Operator1Len must be above 0, and with the prediction distance, no longer than the input's traces, not 0"},
        {{"Operator1Len", -40},
         "Operator1Len must be above 0, and with the prediction distance, no longer than the input's traces, not -40"},
        {{"Prediction1Len", -20},
         "Prediction1Len must be at least 0, and with the operator, no longer than the input's traces, not -20"},
        {{"Window1Length", -1}, "Window1Length must be at least 0, not -1"},
    };
    for (const auto& [setting, says] : refused)
        ExpectRefusal(TryStep<SbPredictiveDecon>(input, {setting}), says);
    for (const Setting& sound : {Setting{"Prewhiten1Percent", 0}, Setting{"Operator1Len", 2},
                                 Setting{"Prediction1Len", 0}, Setting{"Window1Length", 0}})
        RequireCompleted(TryStep<SbPredictiveDecon>(input, {sound}));
    ExpectRefusal(
        TryStep<SbSpikingDecon>(input, {{"Operator1Len", 0}}),
        "Operator1Len must be above 0, and with the prediction distance, no longer than the input's traces, not 0");
    ExpectRefusal(TryStep<SbSpikingDecon>(input, {{"Operator1Len", 1e9}}),
                  "Operator1Len of 1e+09 ms and the sample that it predicts are longer than the trace, of");
}

// The Wiener design reads a prediction or an operator shorter than a sample as one sample, a gate that holds
// none of the traces as the gate at their edge, and a negative overlap as none; each runs with a warning
// that says how it was read.
TEST(WienerSteps, ValuesReadInAWayOfTheirOwnAreWarnedOf)
{
    const TestData input = MakeTraces({Decaying(0.5, 30)});
    const auto warned = [&](const Settings& settings) {
        TestJob job;
        job.Input(input).Then<SbPredictiveDecon>(settings);
        const JobOutput output = RequireCompleted(job.Run(2));
        return std::pair{output.Samples(), job.Console.Warnings()};
    };
    const Samples spiking = RunStep<SbSpikingDecon>(input).Samples();
    const auto [below, belowWarnings] = warned({{"Prediction1Len", 1.5}});
    EXPECT_EQ(below, spiking);
    EXPECT_THAT(belowWarnings,
                ElementsAre("Prediction1Len of 1.5 ms is less than a sample of 2 ms: it is read "
                            "as one sample, as spiking deconvolution predicts"));

    const auto [outside, outsideWarnings] =
        warned({{"Prediction1Len", 1}, {"Window1Start", -3000}, {"Window1Length", 1000}});
    EXPECT_EQ(outside, warned({{"Prediction1Len", 1}, {"Window1Start", 0}, {"Window1Length", 1000}}).first);
    EXPECT_THAT(outsideWarnings,
                testing::Contains("the gate of operator 1, from -3000 to -2000 ms, holds none of the traces, "
                                  "from 0 to 998 ms, the input's first and last samples; it is read as the "
                                  "gate from 0 to 1000 ms"));

    const auto [shortest, shortestWarnings] = warned({{"Operator1Len", 1}});
    EXPECT_THAT(shortestWarnings,
                ElementsAre("Operator1Len of 1 ms is less than a sample of 2 ms: it is read "
                            "as one sample, an operator that only scales the trace"));
    EXPECT_THAT(warned({{"WindowOverlap", -5}}).second,
                ElementsAre("WindowOverlap of -5 ms is read as 0: the gates meet without a cross-fade"));
    EXPECT_THAT(warned({}).second, testing::IsEmpty());
}

TEST(WienerSteps, TheDialogAddsGatesInSequenceAndChecksTheGhostAmplitude)
{
    RecordingConsole console;
    SbPredictiveMultiChannelDecon step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("NumOperators", "3");
                      dialog.Click("ApplyReverseOperator");
                      for (const char* amplitude : {"0", "1.01", "1"}) {
                          dialog.Type("GhostAmplitude", amplitude);
                          dialog.Click("Ok");
                      }
                  });
    EXPECT_THAT(step.WindowStarts, ElementsAre(0, 900, 1800));
    EXPECT_THAT(step.PredictionLengths, ElementsAre(20, 20, 20));
    EXPECT_EQ(step.GhostAmplitude, 1);
    EXPECT_EQ(console.WarningText(),
              "Ghost amplitude must be greater than zero.\n\nGhost amplitude must not exceed one.\n");
}

// A zero-phase wavelet that the trace's end cuts, whose spiking filter rings on past the end: every variant
// gives the trace what it gives the same trace with zeros after it, cut back, and scales both alike.
TEST(WienerSteps, ScaleATraceAsTheTraceWithZerosAfterIt)
{
    const Samples cut =
        Sum(Spikes({{496, -0.5}, {497, 1}, {498, -0.5}}), Spikes({{100, -0.5}, {101, 1}, {102, -0.5}}));
    Samples padded = cut;
    padded.resize(2 * cut.size());
    const Settings window{{"Apply1LinearMoveout", false}};
    const auto same = [&]<class Step>() {
        const Samples own = RunStep<Step>(MakeTraces({cut}), window).Samples();
        const Samples whole = RunStep<Step>(MakeTraces({padded}), window).Samples();
        return LargestDifference(own, Samples(whole.begin(), whole.begin() + std::ssize(own)));
    };
    EXPECT_LT(same.operator()<SbSpikingDecon>(), 1e-4);
    EXPECT_LT(same.operator()<SbPredictiveDecon>(), 1e-4);
    EXPECT_LT(same.operator()<SbSpikingMultiChannelDecon>(), 1e-4);
    EXPECT_LT(same.operator()<SbPredictiveMultiChannelDecon>(), 1e-4);
}

// With Moveout1Velocity 2000 the gate of 0 to 1000 ms, at an offset of 1000 m, designs from 500 ms on. On a
// trace of 1000 ms that is moved back into the trace, whose whole it designs from, as at offset 0; on the
// same trace with zeros after it, the design holds only the wavelet after 500 ms, which comes out a spike.
TEST(WienerSteps, ADesignWindowThatItsMoveoutCarriesPastTheTracesEndIsMovedBackIntoTheTrace)
{
    const Samples own = Sum(Decaying(0.5, 100), Decaying(-0.5, 350));
    Samples padded = own;
    padded.resize(2 * own.size());
    const Settings gate{{"Window1Start", 0},
                        {"Window1Length", 1000},
                        {"WindowOverlap", 0},
                        {"Apply1LinearMoveout", true},
                        {"Moveout1Velocity", 2000}};
    const auto at = [&](const Samples& samples, float offset) {
        TestData input = MakeTraces({samples});
        input.Trace().Header.Offset = offset;
        return RunStep<SbSpikingDecon>(input, gate).Samples();
    };
    EXPECT_EQ(at(own, 1000), at(own, 0));
    EXPECT_LT(ShareAt(Part(at(own, 1000), 250, 500), 100), 0.99);
    EXPECT_GT(ShareAt(Part(at(padded, 1000), 250, 500), 100), 0.999);
    EXPECT_LT(ShareAt(Part(at(padded, 0), 250, 500), 100), 0.99);
}

// A gate that holds none of the trace is moved into it, and the job says where it designs from: on a trace
// from 1500 ms the gate of 0 to 1000 ms from 1500 to 2500 ms, and on the same trace with 250 ms of zeros
// before it from 1250 to 2250 ms.
TEST(WienerSteps, AGateThatHoldsNoneOfTheTraceIsMovedIntoItAndTheJobSaysWhere)
{
    // A trace of 2000 ms from 1500 ms, alone and with 250 ms of zeros before it.
    for (const auto& [delay, moved] : {std::pair{1500.0F, "it is read as the gate from 1500 to 2500 ms"},
                                       std::pair{1250.0F, "it is read as the gate from 1250 to 2250 ms"}}) {
        const int samples = static_cast<int>((3500 - delay) / 2);
        TestJob job;
        job.Input(
               MakeDelayedGathers({.Samples = samples}, delay,
                                  [](auto&, double time) { return time < 1500 ? 0 : Ricker(time - 2000); }))
            .Then<SbSpikingDecon>(
                {{"Window1Start", 0}, {"Window1Length", 1000}, {"Apply1LinearMoveout", false}});
        RequireCompleted(job.Run());
        EXPECT_THAT(
            job.Console.WarningText(),
            AllOf(testing::HasSubstr("the gate of operator 1, from 0 to 1000 ms, holds none of the traces"),
                  testing::HasSubstr(moved)))
            << delay;
    }
}
