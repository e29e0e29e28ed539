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
        {{"Prediction1Len", 852}, "longer than the trace"},
        {{"Moveout1Velocity", 0}, "Moveout1Velocity must be above 0"},
    };
    for (const auto& [setting, says] : cases)
        ExpectRefusal(TryStep<SbPredictiveDecon>(MakeTraces({Decaying(0.5)}), {setting}), says);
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
