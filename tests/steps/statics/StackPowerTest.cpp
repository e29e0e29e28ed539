/*
 * Runs the stack power step on synthetic lines with known statics and judges its station cards,
 * its console text and the stacks it can pass to a following file step. A shared helper builds,
 * runs and reads back the usual job, while tests that need two runs in one project or another
 * survey build their own. Because the statics are known, the solved cards can be compared with
 * them directly, and the stacks are checked by their counts, headers and peak height.
 */
#include "project/KajProject.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "support/cards/StaticsSurvey.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/segyio/SegyioFile.h"
#include "support/sps/SpsSurvey.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/StaticCard.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <map>

using testing::HasSubstr;

namespace {

// The job is kept beside its results because tests open the stack file in its project after the
// run.
struct PowerRun
{
    TestJob Job{SurveyType::TwoD, &StaticsLine::Describe};
    JobOutput Output;
    std::vector<double> Sources, Receivers; ///< By station, from 1.
};

// Builds the flow in the order in which it runs: the statics step, its linked cards and, if a file
// name is given, a file step that receives the stacks. Without a name nothing follows the statics
// step.
std::unique_ptr<PowerRun> RunStackPower(const TestData& input, const Settings& settings = {},
                                        const QString& stacks = {})
{
    auto run = std::make_unique<PowerRun>();
    // The low termination percentage lets the solution go on through small gains, up to six
    // iterations. A caller's own value comes later in the list and replaces the default, as the
    // run with a level of 3 shows in its message.
    Settings all{
        {"WindowStart", 800}, {"WindowStop", 1200}, {"MaximumIterations", 6}, {"TerminationPercentage", 0.1}};
    all.insert(all.end(), settings.begin(), settings.end());
    run->Job.Input(input).Then<SbStackPowerOptimizationStatics>(all);
    const StationCardFiles cards = LinkStationCards(run->Job);
    if (!stacks.isEmpty())
        run->Job.Flow.Then<SbSeismicFile>({{"FileName", stacks}});
    run->Output = run->Job.Run();
    // These values count only if the job completed, since a failed run reaches this point too.
    run->Sources = LineStatics(cards.Sources, true);
    run->Receivers = LineStatics(cards.Receivers, false);
    return run;
}

/// Uniform in [-6, 6) ms by station, from 1; the same in every run.
std::vector<double> StationStatics(int stations)
{
    // The extra element at index 0 stays 0, so a station number can be used as the index.
    std::vector<double> statics(static_cast<std::size_t>(stations) + 1);
    std::uint32_t seed = 29;
    for (std::size_t station = 1; station < statics.size(); ++station) {
        // Unsigned 32-bit arithmetic wraps around by definition, which makes the sequence the same
        // on every platform.
        seed = seed * 1664525U + 1013904223U;
        // Dropping the low 8 bits, the least random ones of such a generator, leaves a number
        // below 2^24. Divided by 2^24 it lies in [0, 1), and then in [-6, 6): a shifted seed of
        // 2^23, for example, gives 12 * 0.5 - 6 = 0.
        statics[station] = 12.0 * static_cast<double>(seed >> 8) / (1 << 24) - 6;
    }
    return statics;
}

} // namespace

TEST(StackPowerStatics, TheCardsUndoTheStatics)
{
    const StaticsLine line;
    const auto run = RunStackPower(line.CmpGathers());
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    ASSERT_EQ(run->Sources.size(), StaticsLine::Stations + 1U);
    EXPECT_LT(StaticsMisfit(line, run->Sources, run->Receivers), 1.5);
    EXPECT_THAT(run->Output.Console, HasSubstr("Initial stack power : "));
    EXPECT_THAT(run->Output.Console, HasSubstr("Estimating receiver statics.  Iteration 1"));
    EXPECT_THAT(run->Output.Console, HasSubstr("Terminating statics calculation."));
    // The default terms bring no notice; TracesThatAgreeWithTheirPilotsStayPut provokes it by
    // turning the source term off.
    EXPECT_THAT(run->Output.Console, testing::Not(HasSubstr("neither is smoothed")));
    // The step hands on no traces.
    for (const SeismicRecord& record : run->Output.Records)
        EXPECT_EQ(record.TraceCount(), 0);
}

// The window stands on the traces' own axis: the same gathers recorded from another delay give the same
// cards.
TEST(StackPowerStatics, PlacesTheWindowOnTheTracesOwnAxis)
{
    const StaticsLine line;
    const auto reference = RunStackPower(line.CmpGathers());
    for (const float delay : {400.0F, -100.0F}) {
        const auto delayed = RunStackPower(RecordedFrom(line.CmpGathers(), delay));
        ASSERT_TRUE(delayed->Output.Completed()) << delayed->Output.Console;
        // Equality is exact, as the delay may change where the window's samples are counted from
        // but not which samples they are.
        EXPECT_EQ(delayed->Sources, reference->Sources) << delay;
        EXPECT_EQ(delayed->Receivers, reference->Receivers) << delay;
    }
}

TEST(StackPowerStatics, TracesThatAgreeWithTheirPilotsStayPut)
{
    TestData input = StaticsLine().CmpGathers();
    // Every trace gets the same wavelet with its peak at 1000 ms, in the middle of the window, so
    // the traces already match whatever stack is made of them and there is nothing to shift.
    input.Change([](SeismicTrace& trace) {
        for (int sample = 0; sample < 400; ++sample)
            trace.Samples()[sample] = Ricker(4.0 * sample - 1000);
    });
    // Aligned traces leave almost no stack power to gain, so the increase stays under 3 percent
    // and ends the solution.
    const auto run = RunStackPower(input, {{"TerminationPercentage", 3}});
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    EXPECT_THAT(run->Output.Console,
                HasSubstr("Percent increase in stack power less that termination level 3"));
    // The terms and smoothing that the dialog offers are not applied, and the user is told so.
    EXPECT_THAT(RunStackPower(input, {{"ComputeSource", 0}, {"MaximumIterations", 1}})->Output.Console,
                HasSubstr("source and receiver statics are both estimated, and neither is smoothed"));
    EXPECT_THAT(run->Sources, testing::Each(testing::DoubleNear(0, 0.05)));
}

TEST(StackPowerStatics, WritesTheChosenStacksToTheFollowingFile)
{
    const StaticsLine line;
    const auto run =
        RunStackPower(line.CmpGathers(), {{"PilotStackType", 5}, {"MaximumIterations", 1}}, "stacks.sgy");
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    const SegyioFile stacks = SegyioFile::Read(run->Job.Project.Path("Seismic/stacks.sgy"));
    // The stacks cover just the window: (1200 - 800) / 4 = 100 samples.
    EXPECT_EQ(stacks.SampleCount, 100);
    // The midpoint stack, a trace for each CMP, then the source stack, one for each of the 61 shots.
    int midpoints = 0, sources = 0;
    for (const SegyioTrace& trace : stacks.Traces) {
        const int fieldFile = trace.Word(SEGY_TR_FIELD_RECORD);
        // The field file number tells the kinds apart, 1 for midpoint and 2 for source, and adding
        // the comparison counts the matches.
        midpoints += fieldFile == 1;
        sources += fieldFile == 2;
        EXPECT_TRUE(fieldFile == 1 || fieldFile == 2);
    }
    // Gathers below the fold are left out.
    const TestData gathers = line.CmpGathers();
    // Three traces are the least that gives a gather a midpoint trace here, so the expected count
    // comes from the input itself.
    EXPECT_EQ(midpoints, std::ranges::count_if(gathers.Records, [](const SeismicRecord& record) {
                  return record.TraceCount() >= 3;
              }));
    EXPECT_EQ(sources, 61);
    EXPECT_EQ(stacks.Traces.front().Word(SEGY_TR_FIELD_RECORD), 1);
    // A source stack sums the 48 windows of its shot, aligned by the statics: near 48 at 1000 ms.
    const SegyioTrace& shot = stacks.Traces.at(static_cast<std::size_t>(midpoints) + 30);
    // The bound of 30 leaves room for small remaining misalignments, which lower the peak below
    // 48.
    EXPECT_GT(*std::ranges::max_element(shot.Samples), 30);
}

TEST(StackPowerStatics, TheStacksReadBackAsARecordForEachKind)
{
    const StaticsLine line;
    const auto run =
        RunStackPower(line.CmpGathers(), {{"PilotStackType", 7}, {"MaximumIterations", 1}}, "stacks.sgy");
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    // Reading the file as a dataset groups its traces into records by kind, which the raw trace
    // list of the test above does not show.
    const TestData stacks = ReadDataset(run->Job.Project, "stacks.sgy");
    ASSERT_EQ(stacks.Records.size(), 3U);
    const TestData gathers = line.CmpGathers();
    const auto midpoints = std::ranges::count_if(
        gathers.Records, [](const SeismicRecord& record) { return record.TraceCount() >= 3; });
    // The expected sizes stand in the order of the field file numbers 1 to 3: midpoints, shots,
    // then receiver stations.
    const std::array<std::ptrdiff_t, 3> terms{midpoints, 61, StaticsLine::Stations};
    for (int kind = 0; kind < 3; ++kind) {
        const SeismicRecord& record = stacks.Records[static_cast<std::size_t>(kind)];
        EXPECT_EQ(record.TraceCount(), terms[static_cast<std::size_t>(kind)]) << "field file " << kind + 1;
        for (int channel = 0; const SeismicTrace& trace : record) {
            EXPECT_EQ(trace.Header.FieldFile, kind + 1);
            // Channels count from 0 and start again in each record, so they number the traces
            // within their kind.
            EXPECT_EQ(trace.Header.Channel, channel++);
        }
    }
}

// A card that cannot be written fails the job before any output is put in place: the source card, the stacks
// and the receiver card stay as the job before left them.
TEST(StackPowerStatics, ACardThatCannotBeWrittenLeavesEveryOutputAsItWas)
{
    const StaticsLine line;
    TestJob job{SurveyType::TwoD, &StaticsLine::Describe};
    // The number of iterations is the setting that changes between runs. One pass and six give
    // different statics, so a replaced output can be told from the first one.
    const auto run = [&](const TestData& input, int iterations) {
        job.Input(input).Then<SbStackPowerOptimizationStatics>({{"WindowStart", 800},
                                                                {"WindowStop", 1200},
                                                                {"MaximumIterations", iterations},
                                                                {"PilotStackType", 2}});
        LinkStationCards(job);
        job.Flow.Then<SbSeismicFile>({{"FileName", "stacks.sgy"}});
        return job.Run();
    };
    ASSERT_TRUE(run(line.CmpGathers(), 1).Completed());
    const QStringList outputs{"Auxiliary/sources.txt", "Auxiliary/receivers.txt", "Seismic/stacks.sgy"};
    const std::map<QString, QByteArray> before = job.Project.ReadEach(outputs);
    // A file that is empty at this point would make the later comparison meaningless.
    ASSERT_THAT(before, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));

    // A receiver location of ten digits is wider than the card's column.
    TestData input = line.CmpGathers();
    input.Records.at(input.Records.size() / 2)[0].Header.ReceiverLocation = 2000000000;
    const JobOutput failed = run(input, 6);
    EXPECT_TRUE(failed.Failed());
    EXPECT_THAT(failed.Console, HasSubstr("\"2000000000\" is too wide"));
    // The failure must come before the stacks are handed on, not after part of them has gone to
    // the file step.
    EXPECT_THAT(failed.Console, testing::Not(HasSubstr("Outputting source stack.")));
    EXPECT_THAT(job.Project.Changed(before), testing::IsEmpty());

    // The same job without the wide location puts everything in place.
    ASSERT_TRUE(run(line.CmpGathers(), 6).Completed());
    // This also proves that the comparison above can see a change: with six iterations, all three
    // outputs differ from those of the first run.
    EXPECT_THAT(job.Project.Changed(before), testing::UnorderedElementsAreArray(outputs));
}

TEST(StackPowerStatics, RefusesWhatCannotEnd)
{
    const TestData input = StaticsLine().CmpGathers();
    EXPECT_TRUE(RunStackPower(input, {{"MaximumIterations", 0}})->Output.Failed());
    EXPECT_TRUE(RunStackPower(input, {{"PilotStackType", 8}})->Output.Failed());
    // No file name is given, so no step follows to receive the stacks that this setting asks for.
    EXPECT_TRUE(RunStackPower(input, {{"PilotStackType", 1}})->Output.Failed());
    EXPECT_THAT(
        RunStackPower(input, {{"WindowStart", 1200}, {"WindowStop", 1200}})->Output.Console,
        HasSubstr("Stack-Power Optimization Statics: Invalid start and stop times: WindowStop must be above "
                  "WindowStart, 1200, not 1200."));
}

// A line as the 2-D geometry leaves the survey: its start and its direction, but no end. Its receivers are
// binned along the line all the same, each into a term of its own.
TEST(StackPowerStatics, BinsALineWhoseSurveyHasNoEndAlongItsDirection)
{
    const SpsLine line{.Azimuth = 150, .Shots = 37, .Channels = 48};
    // The last channel of the last shot gives the highest receiver number, 120, which bounds the
    // comparison at the end.
    const int receivers = line.ReceiverOf(line.Shots, line.Channels);
    ASSERT_EQ(receivers, 120);
    const std::vector<double> statics = StationStatics(line.Stations());
    TestJob job;
    // The wavelet is delayed by the receiver's static alone; the shot number is ignored, so the
    // sources have no statics of their own.
    job.Input(line.Recorded(
                  {.Samples = 400, .SampleInterval = 4},
                  [&](int, int receiver, double time) { return Ricker(time - 1000 - statics[receiver]); }))
        .Then<SbGeometry>({{"GroupInterval", 25}});
    line.Link(job);
    const JobOutput placed = RequireCompleted(job.Run());
    // The test depends on this state, which the geometry job has just left in the project. If the
    // end were defined, the case without one would go untested.
    ASSERT_FALSE(IsDefinedDouble(job.Project->Survey().EndLineEasting));

    // The second job takes the placed traces and runs in the same project, so it sees the survey
    // as the first job left it.
    job.Input(placed).Then<SbStackPowerOptimizationStatics>({{"WindowStart", 800},
                                                             {"WindowStop", 1200},
                                                             {"MaximumIterations", 6},
                                                             {"TerminationPercentage", 0.1}});
    const StationCardFiles cards = LinkStationCards(job);
    RequireCompleted(job.Run());

    ReceiverStaticCard card(&job.Console, cards.Receivers);
    ASSERT_TRUE(card.Load());
    std::vector<double> solved, undone;
    for (int station = 1; station <= receivers; ++station) {
        solved.push_back(card.StaticForKeys(10, station));
        // The card holds the correction, which has the opposite sign of the delay put into the
        // traces.
        undone.push_back(-statics[station]);
    }
    // Correlation ignores a constant offset, which could be traded between source and receiver
    // terms. If the receivers fell into one shared bin, their solved values would not follow the
    // 120 separate statics, and the bound would fail.
    EXPECT_GT(Correlation(solved, undone), 0.95);
}

TEST(StackPowerStatics, RefusesALineWithoutEndOrDirectionNamingTheEnd)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) {
        StaticsLine::Describe(survey);
        // With both the end and the direction removed, nothing is left to orient the line by. The
        // test above shows that a direction alone is enough, so both have to go.
        survey.EndLineEasting = survey.EndLineNorthing = UndefinedDouble;
        survey.InlineSine = survey.InlineCosine = UndefinedDouble;
    });
    job.Input(StaticsLine().CmpGathers()).Then<SbStackPowerOptimizationStatics>();
    LinkStationCards(job);
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("EndLineEasting and EndLineNorthing are unassigned"));
}

TEST(StackPowerStaticsDialog, StoresTheStacksAndTheTerms)
{
    SbStackPowerOptimizationStatics step;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("PercentTermination"), "3");
                                  dialog.Choose("OutputPilotStacks", "Midpoint and Source");
                                  dialog.Choose("SmoothSourceTerm", "Yes");
                                  dialog.Choose("ComputeSourceTerm", "No");
                                  // The radius stays disabled although smoothing is set to Yes,
                                  // because the source term itself is off.
                                  EXPECT_FALSE(dialog.IsEnabled("Source_RadiusOfSmoothing"));
                                  dialog.Type("MaximumIterations", "7");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.PilotStackType, SbStackPowerOptimizationStatics::Stacks::MidpointAndSource);
    EXPECT_EQ(step.ComputeSource, 0);
    // The smoothing choice is stored as it was made, even with the source term off, so turning the
    // term on again would find it set.
    EXPECT_TRUE(step.SmoothSourceTerm);
    EXPECT_EQ(step.MaximumIterations, 7);
}
