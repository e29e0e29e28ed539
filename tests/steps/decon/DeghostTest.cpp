/*
 * Checks SbDeghost on small synthetic traces whose right answer is known beforehand: a spike with
 * a weaker, inverted copy after it, or a lone spike. The tests go from the choice of a delay and
 * the blending of windows to the reverse operator, the console messages, the refusals and the
 * dialog. Spike positions are in samples and the step's settings in milliseconds, at 2 ms a
 * sample.
 */
#include "DeconTestData.h"
#include "steps/decon/SbDeghost.h"
#include "support/widgets/Driver.h"

using testing::HasSubstr;

TEST(Deghost, FindsTheDelayAndRemovesTheGhost)
{
    // The ghost follows 20 samples, or 40 ms, later at half height, so the first spike holds 1 /
    // (1 + 0.25) = 0.8 of the energy before filtering. A share above 0.99 therefore needs the
    // ghost removed.
    const Samples ghosted = Spikes({{270, 1}, {290, -0.5}});
    TestData input = MakeTraces(std::vector(7, ghosted));
    input.Trace(0, 3).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbDeghost>(input, {{"ApplyMoveout", false}, {"WindowWidth", 4}});
    for (const int trace : {0, 2, 4, 6})
        EXPECT_GT(ShareAt(output.Samples(0, trace), 270), 0.99) << trace;
    // The dead trace lies among live ones that are filtered, and has to come out exactly as it
    // went in.
    EXPECT_EQ(output.Samples(0, 3), ghosted);
}

// The design window holds one spike, so every operator is a spike too and only the blending shows.
TEST(Deghost, TheWeightsSumToOneAtEverySampleOfEveryTrace)
{
    // The counts run from fewer traces than the window width of 7, through exactly one width, to
    // almost two, so that the last window is cut at different places.
    for (const int traces : {1, 6, 7, 9, 10, 13}) {
        const TestData input = MakeGathers({.Traces = traces}, [](const auto& header, double time) {
            // Noise fills the trace except from 500 to 900 ms, where the comparison gives 1 at 600
            // ms and 0 elsewhere. The noise makes a wrong weight visible at nearly every sample.
            return time < 500 || time >= 900 ? Noise(1, header.Channel, time) : time == 600;
        });
        for (const float length : {0.0F, 70.0F, 996.0F, 5000.0F}) {
            const JobOutput output = RunStep<SbDeghost>(input, {{"ApplyMoveout", false},
                                                                {"DesignLength", 400},
                                                                {"MinDelay", 1},
                                                                {"WindowWidth", 7},
                                                                {"WindowLength", length}});
            for (int trace = 0; trace < traces; ++trace)
                EXPECT_LT(LargestDifference(output.Samples(0, trace), input.Samples(0, trace)), 1e-4)
                    << "trace " << trace << " of " << traces << ", " << length << " ms";
        }
    }
}

TEST(Deghost, EachWindowChoosesForItsOwnTraces)
{
    // The last window has three traces. With the strong ghosted trace before them it would choose to filter.
    std::vector traces(7, Spikes({{270, 1}}));
    // The first four traces are a hundred times stronger, so a single one of them in the last
    // window would outweigh its three clean traces. Equal minimum and maximum delays leave 40 ms,
    // the true ghost delay, as the only one to try beside the unfiltered trace.
    std::fill_n(traces.begin(), 4, Spikes({{270, 100}, {290, -50}}));
    const JobOutput output = RunStep<SbDeghost>(MakeTraces(traces), {{"ApplyMoveout", false},
                                                                     {"WindowWidth", 4},
                                                                     {"AllowUnfiltered", true},
                                                                     {"MinDelay", 40},
                                                                     {"MaxDelay", 40},
                                                                     {"WindowLength", 0}});
    EXPECT_GT(ShareAt(output.Samples(0, 0), 270), 0.99);
    // Filtering a clean spike would add energy at other samples, so near equality shows that the
    // unfiltered trace won here, while trace 0 was filtered.
    EXPECT_LT(LargestDifference(output.Samples(0, 6), traces[6]), 1e-6);
}

TEST(Deghost, TheReverseOperatorIsSubtractedOneDelayEarlier)
{
    const Samples output =
        RunStep<SbDeghost>(MakeTraces({Spikes({{300, 5}})}),
                           {{"MaxDelay", 20}, {"ApplyReverseOperator", true}, {"GhostAmplitude", 0.75}})
            .Samples();
    // The operator turns the 5 into 5 at sample 300 and -0.75 * 5 = -3.75 at 290, 20 ms earlier.
    // Scaling back to the input's energy multiplies by 5 / 6.25 = 0.8, which gives 4 and -3.
    EXPECT_LT(LargestDifference(output, Spikes({{290, -3}, {300, 4}})), 1e-4);
}

TEST(Deghost, SaysWhenThereIsNothingToDesignFromOrToScale)
{
    // These spikes stand at 20 and 60 ms, too early for the design window to hold them.
    const JobOutput early = RunStep<SbDeghost>(MakeTraces({Spikes({{10, 1}, {30, -0.5}})}));
    EXPECT_EQ(early.Samples(), Spikes({{10, 1}, {30, -0.5}}));
    EXPECT_THAT(early.Console, HasSubstr("They pass unfiltered."));

    // The second trace is not zero, but the square of 1e-30 is below what a float can hold.
    EXPECT_THAT(
        RunStep<SbDeghost>(MakeTraces({Spikes({{300, 1}}), Spikes({{300, 1e-30}})}), {{"MaxDelay", 220}})
            .Console,
        HasSubstr("Filtered trace 1 is zero! filter no 33 of 34"));
}

TEST(Deghost, RefusesWindowsAndOperatorsThatCannotBe)
{
    // Each case changes one setting and leaves the others at their defaults, so the message must
    // name that setting or its conflict with a default.
    const std::pair<Setting, const char*> cases[] = {
        {{"MaxDelay", 852}, "longer than the trace"},
        {{"MaxDelay", 10},
         "MaxDelay must be at least MinDelay, at 20, and with FilterLength, within the traces, not 10"},
        {{"FilterLength", 1}, "FilterLength must be"},
        {{"WindowWidth", 1}, "WindowWidth must be"},
        {{"WindowLength", 3}, "WindowLength must be"},
        {{"MoveoutVelocity", 0}, "MoveoutVelocity must be"},
    };
    for (const auto& [setting, says] : cases)
        ExpectRefusal(TryStep<SbDeghost>(MakeTraces({Decaying(0.5)}), {setting}), says);
}

// The operators' reach is a length: a refusal gives the traces' length, whatever their delay.
TEST(Deghost, AnOperatorLongerThanTheTracesIsRefusedWithTheirLengthWhereverTheyStart)
{
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestData data = MakeTraces({Decaying(0.5)});
        // Taken before the start time changes, so the expected text is the same for all three
        // delays.
        const std::string length = std::to_string(std::lround(data.Description.RecordLength()));
        data.Description.StartValue = delay;
        // The dataset's start value and the trace headers have to tell the same start time.
        data.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
        ExpectRefusal(TryStep<SbDeghost>(data, {{"MaxDelay", 852}}),
                      "MaxDelay and FilterLength together are longer than the trace: 852 and 150 ms, but the "
                      "traces are " +
                          length + " ms long");
    }
}

TEST(Deghost, TheDialogReportsEveryObjectionAndStoresNothing)
{
    RecordingConsole console;
    SbDeghost step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("MinDelay", "0");
                      dialog.Type("FilterLength", "450");
                      dialog.Click("Ok");
                  });
    // Both objections must arrive in one text, in this order, and not just the first.
    EXPECT_EQ(console.WarningText(),
              "Minimum delay must be greater than zero.\n\n"
              "Design length must be at least the Filter length plus maximum delay.\n");
    // The 0 typed above must not reach the step, which keeps its default.
    EXPECT_EQ(step.MinDelay, 20);
}
