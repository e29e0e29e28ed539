/*
 * Runs the gain step on small gathers with each source of gain: constants, cards by CMP, station
 * or offset, and gain traces from a seismic file. Most inputs hold ones, so an output sample is
 * the gain itself, or its reciprocal when the gain is removed. Gain traces take a longer path:
 * they are saved as a dataset in the job's project, and the flow then links a file step that reads
 * them. Further tests cover inputs that must be refused, and the dialog that switches the ports.
 */
#include "AmplitudeTestData.h"
#include "steps/amplitude/SbApplyGain.h"
#include "steps/amplitude/SbAutoGainControl.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const Setting Remove{"RemoveGain", true};

// Saves the gains before the flow names their file, then runs the input through the step with that
// file linked. The output is returned whether or not the job completed, so a caller that needs
// samples wraps the call in RequireCompleted, and one that expects a refusal reads the console.
JobOutput TryGainTraces(const TestData& input, const TestData& gains, bool remove = false)
{
    TestJob job;
    SaveDataset(job.Project, "gains.sgy", gains);
    job.Input(input)
        .Then<SbApplyGain>({{"UseGainSeismic", true}, {"RemoveGain", remove}})
        .Link<SbSeismicFile>({{"FileName", "gains.sgy"}});
    return job.Run(3);
}

std::vector<double> FirstSamples(const SeismicRecord& record)
{
    std::vector<double> samples;
    for (const SeismicTrace& trace : record)
        samples.push_back(trace.Samples()[0]);
    return samples;
}

} // namespace

TEST(ApplyGain, ConstantAndRateAreAppliedOrRemovedOnLiveTraces)
{
    TestData input = Ones({.Traces = 2, .SampleInterval = 4});
    // A trace of this type is not live, so the gain must pass it by.
    input.Trace(0, 1).Header.TraceType = 34;
    Settings settings{{"ConstantGain", 2}, {"ApplyDBPerSecondGain", true}, {"DBPerSecond", 6}};

    const JobOutput gained = RunStep<SbApplyGain>(input, settings);
    EXPECT_EQ(gained.Samples()[0], 2);
    // Sample 250 at 4 ms is one second: 6 dB is a factor of 10^(6/20), or about 2, on top of the
    // constant 2.
    EXPECT_NEAR(gained.Samples()[250], 2 * std::pow(10, 0.3), 1e-9);
    EXPECT_EQ(gained.Trace(0, 1), input.Trace(0, 1));

    // The same settings with removal must bring the gained trace back to 1.
    settings.push_back(Remove);
    EXPECT_THAT(RunStep<SbApplyGain>(gained, settings).Samples(), Each(DoubleNear(1, 1e-6)));
    // A constant of 0 can't be divided by, and removing it leaves the samples as they are.
    EXPECT_THAT(RunStep<SbApplyGain>(input, {{"ConstantGain", 0}, Remove}).Samples(), Each(1));

    // At 1000 dB a second the gain passes 3.4e38, the largest sample, after 0.77 s of the trace's 2 s.
    const Settings steep{{"ApplyDBPerSecondGain", true}, {"DBPerSecond", 1000}};
    const JobOutput refused = TryStep<SbApplyGain>(input, steep);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("Apply Gain: DBPerSecond of 1000 dB a second grows the gain beyond "
                          "what a sample can hold within the traces."));
}

TEST(ApplyGain, TheGainFunctionFollowsTheCmp)
{
    TestJob job;
    job.Input(Ones({.Records = 3})).Then<SbApplyGain>({{"UseGainFunction", true}});
    // The card holds two functions: CMP 1 rises from 0 dB at 0 ms to 20 dB at 400 ms, and CMP 3
    // has 40 dB throughout.
    LinkCard<SbGainFunction>(job, "gains.txt",
                             "20 KAJ 3.0 Gains File\n" +
                                 NumberLines({{2}, {1, 1, 2}, {0, 0}, {400, 20}, {1, 3, 1}, {0, 40}}));
    const JobOutput output = RequireCompleted(job.Run());
    // The interpolation is between factors, not decibels. At 200 ms CMP 1 is halfway between 1 and
    // 10, which is 5.5, where 10 dB would give 3.16. CMP 2 at 400 ms is halfway between the 10 and
    // 100 of its neighbours, which is 55.
    EXPECT_NEAR(output.Samples(0)[100], 5.5, 1e-5);
    EXPECT_NEAR(output.Samples(1)[200], 55, 1e-4);

    job.Flow.Set(SbApplyGain::Info.Code, {Remove});
    // CMP 3 has a factor of 100, so removal gives 0.01.
    EXPECT_THAT(RequireCompleted(job.Run()).Samples(2), Each(DoubleNear(0.01, 1e-8)));
}

TEST(ApplyGain, AMissingStationIsZeroedAndTheFirstIsNamedOnce)
{
    TestData input = Ones({.Records = 12, .Samples = 5});
    // The half shows that a station is found by the whole part of its location: 1.5 matches the
    // card's row for 1.
    input.Change([](SeismicTrace& trace) {
        trace.Header.SourceLine = 7;
        trace.Header.SourceLocation = trace.Header.Cmp + 0.5F;
    });
    TestJob job;
    job.Input(input).Then<SbApplyGain>({{"UseSourceGains", true}, Remove});
    const QString path = job.Project.Path("Auxiliary/sources.txt");
    // The card must be on disk before the job runs, and the path given here is the one that the
    // linked step reads.
    GainCorrection card(&job.Console, path, GainCorrection::Stations::Sources);
    card.AddCorrection({.Line = 7, .Location = 1, .Factor = 4});
    ASSERT_TRUE(card.Write());
    job.Flow.Link<SbSrcGainCorrection>({{"FileName", path}});

    const JobOutput output = RequireCompleted(job.Run(8));
    // Removing the factor of 4 leaves 0.25. The other eleven records have no row and become 0, but
    // only the first of them, location 2, is named in a warning.
    EXPECT_THAT(output.Samples(0), Each(0.25));
    EXPECT_THAT(output.Samples(1), Each(0));
    EXPECT_EQ(job.Console.Warnings().size(), 1);
    EXPECT_THAT(job.Console.WarningText(), HasSubstr("source gain card has no row for line 7, location 2."));
}

TEST(ApplyGain, AnOffsetCardWithoutNegativeOffsetsServesBothSides)
{
    // The traces lie at offsets 0, -100 and -200. A card from 0 to 200 has no negative offsets, so
    // their sizes are looked up, giving 1, 3 and 5. A card from -200 to 200 is read with the sign,
    // giving 3 at the middle, then 2 and 1.
    const auto gains = [](double firstOffset) {
        TestJob job;
        job.Input(Ones({.Traces = 3, .OffsetInterval = -100})).Then<SbApplyGain>({{"UseOffsetGains", true}});
        LinkCard<SbOffsetGainCorrection>(job, "offsets.txt",
                                         "35 KAJ 3.0 Offset Gains File\n" +
                                             NumberLines({{2}, {firstOffset, 1}, {200, 5}}));
        return FirstSamples(RequireCompleted(job.Run()).Records[0]);
    };
    EXPECT_THAT(gains(0), ElementsAre(1, 3, 5));
    EXPECT_THAT(gains(-200), ElementsAre(3, 2, 1));
}

TEST(ApplyGain, AnInputThatDoesNotLoadFailsTheJob)
{
    TestJob job;
    // Sets the flow up anew for each case, so that an input linked for one case doesn't stay for
    // the next.
    const auto begin = [&]() -> FlowBuilder& {
        return job.Input(Ones()).Then<SbApplyGain>({{"UseReceiverGains", true}, {"UseGainSeismic", true}});
    };
    begin();
    // Both sources are switched on but nothing is linked, and the data pass unchanged.
    EXPECT_THAT(RequireCompleted(job.Run()).Samples(), Each(1));

    begin().Link<SbRcvGainCorrection>({{"FileName", "none.txt"}}).Named("Gains");
    EXPECT_THAT(job.Run().Console, HasSubstr("Gains file name is unassigned or invalid."));
    begin();
    // The file exists but holds a card of another kind.
    LinkCard<SbRcvGainCorrection>(job, "other.txt", VelocityFile());
    EXPECT_TRUE(job.Run().Failed());
    begin().Link<SbSeismicFile>({{"FileName", job.Project.Write("Seismic/junk.sgy", "junk")}});
    EXPECT_TRUE(job.Run().Failed());
}

TEST(ApplyGain, TheGainTracesOfAnAgcRepeatAndUndoIt)
{
    const TestData input = SyntheticSurvey{.Shots = 4, .Channels = 3, .NoiseRms = 0.1}.ShotGathers();
    // One gather goes through the automatic gain twice, once for the balanced data and once for
    // the gains that balance them. Applying those gains to the input must give the balanced data,
    // and removing them from the balanced data must give the input.
    const TestData balanced = RunStep<SbAutoGainControl>(input);
    const TestData gains = RunStep<SbAutoGainControl>(input, {{"OutputType", 1}});

    EXPECT_LT(LargestDifference(RequireCompleted(TryGainTraces(input, gains)).Samples(3, 2),
                                balanced.Samples(3, 2)),
              1e-4);
    EXPECT_LT(LargestDifference(RequireCompleted(TryGainTraces(balanced, gains, true)).Samples(2, 1),
                                input.Samples(2, 1)),
              1e-5);
}

TEST(ApplyGain, ALargerGainRecordIsMatchedByTheKeyAcrossIt)
{
    // The gain of each trace is its channel number, so an output sample tells which gain trace was
    // used. Offsets of 0, 200.1 and 400.2 find the first, third and fifth, which shows that the
    // match allows a small difference.
    const TestData gains = Levels({.Records = 2, .Traces = 5}, [](auto& header) { return header.Channel; });
    TestData input = Ones({.Records = 2, .Traces = 3, .OffsetInterval = 200.1F});
    // The dead trace keeps its 1, and the trace after it must still find gain 5.
    input.Trace(1, 1).Header.TraceType = DeadTraceType;
    const JobOutput output = RequireCompleted(TryGainTraces(input, gains));
    EXPECT_THAT(FirstSamples(output.Records[0]), ElementsAre(1, 3, 5));
    EXPECT_THAT(FirstSamples(output.Records[1]), ElementsAre(1, 1, 5));

    // In turn: two traces at one offset, which can't both take the same gain trace; an offset
    // beyond the gains; more traces than a gain record has; and more records than the gain file
    // has.
    const std::pair<GatherShape, const char*> misfits[] = {
        {{.Traces = 2, .OffsetInterval = 0},
         "record 1 does not contain all the required traces. Please check"},
        {{.Traces = 2, .OffsetInterval = 900}, "record 1 does not contain all the required traces."},
        {{.Traces = 6}, "record 1 does not contain sufficient traces."},
        {{.Records = 3}, "record 3 does not contain any traces."},
    };
    for (const auto& [shape, message] : misfits) {
        const JobOutput failed = TryGainTraces(Ones(shape), gains);
        EXPECT_TRUE(failed.Failed());
        EXPECT_THAT(failed.Console, HasSubstr(message));
    }
}

TEST(ApplyGain, TheFirstGroupOfMismatchesIsReported)
{
    // Only the description of the input changes, not its traces. The first case also changes the
    // sort key, but the message stops at the group with the record length and the sample interval.
    // The length differs because the same 500 samples last 2000 ms at 4 ms instead of 1000 ms.
    const std::pair<void (*)(DatasetDescription&), const char*> cases[] = {
        {[](DatasetDescription& input) {
             input.SampleInterval = 4;
             input.SortKeys.Primary = TraceHeaderKey::FieldFile;
         },
         "mismatch of: Record Length,Sample Interval, trace 1 of record 1 of"},
        {[](DatasetDescription& input) { input.SortKeys.Flag = RecordFlag::OnPrimary; },
         "mismatch of: Sort Record Key,"},
        {[](DatasetDescription& input) { input.RangeLimits[3].Increment = 2; },
         "mismatch of: Quaternary Sort Interval,"},
        {[](DatasetDescription& input) { input.RangeLimits[1].Maximum = 1e9; },
         "insufficient data range (Secondary key)"},
        {[](DatasetDescription& input) { input.RangeLimits[0].Minimum = 1; },
         "to that of the i/p data (Primary key)"},
    };
    for (const auto& [change, message] : cases) {
        TestData input = Ones();
        change(input.Description);
        EXPECT_THAT(TryGainTraces(input, Ones()).Console, HasSubstr(message));
    }
    // Each item with both values.
    TestData input = Ones();
    cases[0].first(input.Description);
    EXPECT_THAT(
        TryGainTraces(input, Ones()).Console,
        HasSubstr("port: record length 1000 ms, the data's 2000 ms; sample interval 2 ms, the data's 4 ms"));
}

TEST(ApplyGainDialog, OneBoxAndTwoButtonsSwitchThePortsOfTheCurves)
{
    // One step serves all four dialogs, so each starts from the settings that the one before it
    // left. The requests are cleared before each dialog and written as + for a port to add and -
    // for one to remove.
    SbApplyGain step;
    QStringList requests;
    QObject::connect(&step, &SbApplyGain::AddAuxiliaryFile,
                     [&](auto*, QString& label) { requests << '+' + label; });
    QObject::connect(&step, &SbApplyGain::RemoveAuxiliaryFile,
                     [&](auto*, QString& label) { requests << '-' + label; });
    const auto click = [&](const QStringList& buttons) {
        requests.clear();
        InModalDialog([&] { step.EditParameters(); },
                      [&](const Driver& dialog) {
                          for (const QString& button : buttons)
                              dialog.Click(button);
                      });
        return requests.join(' ');
    };
    EXPECT_EQ(click({"UseGainCurves", "Ok"}), "+Gain Functions Seismic File");
    EXPECT_EQ(click({"GainFromDataFile", "UseGainCurves", "Ok"}),
              "-Gain Functions Seismic File +Gain Function");
    // Cancel must send no request. The same choice with Ok then withdraws the port that the second
    // dialog asked for.
    EXPECT_EQ(click({"GainFromSeismicFile", "Cancel"}), "");
    EXPECT_EQ(click({"GainFromSeismicFile", "Ok"}), "-Gain Function");
}
