/*
 * Runs the residual statics step on the CMP gathers of a synthetic line whose statics are known,
 * then judges the two station cards it writes, its console text and the records it hands on. Most
 * tests go through one helper that builds the flow, links the cards, runs the job and reads the
 * solved statics back by station. The others build a job or a step themselves, to run twice in one
 * project, to change the survey or to drive the dialog.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "support/cards/StaticsSurvey.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <map>

using testing::HasSubstr;

namespace {

// Keeps the job together with its results, so the project that the cards were written to lives as
// long as the values read from them.
struct StaticsRun
{
    TestJob Job{SurveyType::TwoD, &StaticsLine::Describe};
    JobOutput Output;
    std::vector<double> Sources, Receivers; ///< By station, from 1.
};

// The order matters: the step joins the flow first, the cards are linked before the run, and their
// files are read after it.
std::unique_ptr<StaticsRun> RunResidualStatics(const TestData& input, const Settings& settings = {})
{
    auto run = std::make_unique<StaticsRun>();
    Settings all{{"WindowStart", 800}, {"WindowStop", 1200}};
    // The caller's settings go behind the defaults, so a key given again stands in the list twice
    // and the later value counts. RefusesWhatItCannotUse relies on this: its WindowStart of 1500
    // replaces 800, as the expected message shows.
    all.insert(all.end(), settings.begin(), settings.end());
    run->Job.Input(input).Then<SbSCResidualStatics>(all);
    const StationCardFiles cards = LinkStationCards(run->Job);
    run->Output = run->Job.Run();
    // The cards are read whether or not the job completed, so the vectors mean something only once
    // Completed() is known to hold.
    run->Sources = LineStatics(cards.Sources, true);
    run->Receivers = LineStatics(cards.Receivers, false);
    return run;
}

} // namespace

TEST(SCResidualStatics, TheCardsUndoTheStatics)
{
    const StaticsLine line;
    const auto run = RunResidualStatics(line.CmpGathers());
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    // Stations count from 1 and index 0 belongs to none, hence one element more than there are
    // stations.
    ASSERT_EQ(run->Sources.size(), StaticsLine::Stations + 1U);
    EXPECT_LT(StaticsMisfit(line, run->Sources, run->Receivers), 1.5);
    // The other sign would be far off.
    std::vector<double> sources = run->Sources, receivers = run->Receivers;
    for (double& value : sources)
        value = -value;
    for (double& value : receivers)
        value = -value;
    // This second bound shows that the misfit does react to the sign. Without it, a measure too
    // lenient to tell a correction from its opposite could still pass the first bound.
    EXPECT_GT(StaticsMisfit(line, sources, receivers), 5);
    EXPECT_THAT(run->Output.Console, HasSubstr("Writing source and receiver statics."));
    EXPECT_THAT(run->Output.Console, HasSubstr("RMS error for iteration 1 :"));
    // The gathers pass unchanged.
    EXPECT_EQ(run->Output.Records.size(), line.CmpGathers().Records.size());
}

// The window stands on the traces' own axis: the same gathers recorded from another delay give the same
// cards.
TEST(SCResidualStatics, PlacesTheWindowOnTheTracesOwnAxis)
{
    const StaticsLine line;
    const auto reference = RunResidualStatics(line.CmpGathers());
    for (const float delay : {400.0F, -100.0F}) {
        // At 4 ms a sample, the window's start of 800 ms is sample 200 of an undelayed trace,
        // sample 100 with a delay of 400 ms and sample 225 with a delay of -100 ms.
        const auto delayed = RunResidualStatics(RecordedFrom(line.CmpGathers(), delay));
        ASSERT_TRUE(delayed->Output.Completed()) << delayed->Output.Console;
        // The comparison is exact, without a tolerance, because the window must take the very same
        // samples whatever the delay.
        EXPECT_EQ(delayed->Sources, reference->Sources) << delay;
        EXPECT_EQ(delayed->Receivers, reference->Receivers) << delay;
    }
}

// The first sweep never stops on the change, which the second then finds to be 0.
TEST(SCResidualStatics, WithoutTermsTheSolutionStopsAtAChangeOfZero)
{
    // Every gather is below the fold.
    const auto run = RunResidualStatics(StaticsLine().CmpGathers(), {{"MinimumFold", 1000}});
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    EXPECT_THAT(run->Output.Console, HasSubstr("RMS error for iteration 1 : 0 ms"));
    EXPECT_THAT(run->Output.Console, HasSubstr("at iteration 2 is less than terminiation value"));
    // Iteration 1 already reports 0 ms yet does not end the solution; iteration 2 does, so a third
    // must not appear.
    EXPECT_THAT(run->Output.Console, testing::Not(HasSubstr("iteration 3 ")));
}

TEST(SCResidualStatics, OutputsThePilotOfEachGather)
{
    const StaticsLine line;
    TestData input = line.CmpGathers();
    const auto run = RunResidualStatics(input, {{"OutputPilot", 1}});
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    // Record 60 has enough traces to give a pilot, while record 0, checked further down, lies
    // below the fold.
    const SeismicRecord& pilot = run->Output.Records.at(60);
    ASSERT_EQ(pilot.TraceCount(), 1);
    // The window of 400 ms at 4 ms a sample gives 100 samples, so the sample at WindowStop itself
    // is not part of it.
    EXPECT_EQ(pilot[0].Samples().size(), 100U);
    EXPECT_EQ(pilot[0].Header.Cmp, input.Records[60][0].Header.Cmp);
    // The sum of the gather's windows peaks near 1000 ms, sample 50 of the window.
    EXPECT_NEAR(PeakIndex(pilot[0].Samples()), 50, 2);
    // A gather below the fold leaves empty.
    EXPECT_EQ(run->Output.Records.at(0).TraceCount(), 0);

    // The pilot starts where the window does on the traces' own axis, as the output says before the job.
    for (const float delay : {0.0F, 400.0F, -100.0F}) {
        const TestData delayed = RecordedFrom(line.CmpGathers(), delay);
        const auto delayedRun = RunResidualStatics(delayed, {{"OutputPilot", 1}});
        ASSERT_TRUE(delayedRun->Output.Completed()) << delayedRun->Output.Console;
        const SeismicTrace& delayedPilot = delayedRun->Output.Records.at(60)[0];
        EXPECT_EQ(delayedPilot.Header.StartTime, 800) << delay;
        EXPECT_EQ(delayedRun->Output.Description.StartValue, 800) << delay;
        EXPECT_LT(LargestDifference(delayedPilot.Samples(), pilot[0].Samples()), 1e-6) << delay;

        // The same answer is asked of a step that never runs: DescribeGiven changes the
        // description in place, and later steps depend on it agreeing with the traces that the job
        // then delivers.
        SbSCResidualStatics step;
        step.OutputPilot = 1;
        step.WindowStart = 800;
        step.WindowStop = 1200;
        DatasetDescription given = delayed.Description;
        ASSERT_TRUE(step.DescribeGiven(given));
        EXPECT_EQ(given.StartValue, 800);
        EXPECT_EQ(given.SamplesPerTrace, 100);
        EXPECT_EQ(given.TracesPerRecord, 1);
    }
}

// A card that cannot be written fails the job before any output is put in place: the gathers that the job
// writes and the source card stay as the job before left them.
TEST(SCResidualStatics, ACardThatCannotBeWrittenLeavesEveryOutputAsItWas)
{
    const StaticsLine line;
    TestJob job{SurveyType::TwoD, &StaticsLine::Describe};
    // Both runs share one job and so one project, which lets the second run meet the files that
    // the first one left.
    const auto run = [&](const TestData& input, double windowStart) {
        job.Input(input).Then<SbSCResidualStatics>({{"WindowStart", windowStart}, {"WindowStop", 1200}});
        LinkStationCards(job);
        job.Flow.Then<SbSeismicFile>({{"FileName", "gathers.sgy"}});
        return job.Run();
    };
    ASSERT_TRUE(run(line.CmpGathers(), 800).Completed());
    const QStringList outputs{"Auxiliary/sources.txt", "Auxiliary/receivers.txt", "Seismic/gathers.sgy"};
    const std::map<QString, QByteArray> before = job.Project.ReadEach(outputs);
    // None of the files may be empty here, or the final check for no change could pass without
    // having compared anything.
    ASSERT_THAT(before, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));

    // A receiver location of ten digits is wider than the card's column.
    TestData input = line.CmpGathers();
    input.Records.at(input.Records.size() / 2)[0].Header.ReceiverLocation = 2000000000;
    // The window starts at 700 instead of 800, so that outputs replaced by the failing run would
    // differ from those of the first run.
    const JobOutput failed = run(input, 700);
    EXPECT_TRUE(failed.Failed());
    EXPECT_THAT(failed.Console, HasSubstr("\"2000000000\" is too wide"));
    EXPECT_THAT(job.Project.Changed(before), testing::IsEmpty());
}

TEST(SCResidualStatics, RefusesWhatItCannotUse)
{
    const TestData input = StaticsLine().CmpGathers();
    EXPECT_THAT(
        RunResidualStatics(input, {{"WindowStart", 1500}, {"WindowStop", 1200}})->Output.Console,
        HasSubstr(
            "Surface Consistent Residual Statics: Invalid start and stop times: WindowStop must be above WindowStart, 1500, not 1200."));
    // The variants are copies of the accepted input with one property changed, so a failure can be
    // put down to that property: here the sort by shot and channel in place of CMP gathers, below
    // a CMP interval of 0.
    TestData shots = input;
    shots.Description.SortKeys = {TraceHeaderKey::FieldFile, TraceHeaderKey::Channel};
    EXPECT_TRUE(RunResidualStatics(shots)->Output.Failed());
    TestData noInterval = input;
    noInterval.Description.CmpInterval = 0;
    EXPECT_TRUE(RunResidualStatics(noInterval)->Output.Failed());

    // A line whose direction the survey does not give is not taken to run north.
    TestJob undirected(SurveyType::TwoD, [](SurveyRecord& survey) {
        // Describe fills in the whole survey first, and the direction is taken out afterwards; in
        // the other order it would be set again.
        StaticsLine::Describe(survey);
        survey.InlineSine = survey.InlineCosine = UndefinedDouble;
    });
    undirected.Input(input).Then<SbSCResidualStatics>({{"WindowStart", 800}, {"WindowStop", 1200}});
    LinkStationCards(undirected);
    const JobOutput refused = undirected.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("InlineSine and InlineCosine are unassigned"));
}

TEST(SCResidualStaticsDialog, ThePilotChoicesExcludeEachOther)
{
    SbSCResidualStatics step;
    // The first callable opens the dialog, and the second works its controls while it is open. The
    // closing click on Ok stores the choices in the step, which the checks after the dialog read.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_TRUE(dialog.IsChecked("UseFixedWindow"));
                                  EXPECT_TRUE(dialog.IsEnabled("WindowStart"));
                                  EXPECT_FALSE(dialog.IsEnabled("RefinePilot"));
                                  EXPECT_FALSE(dialog.IsEnabled("Source_RadiusOfSmoothing"));
                                  dialog.Choose("SmoothSourceTerm", "Yes");
                                  EXPECT_TRUE(dialog.IsEnabled("Source_RadiusOfSmoothing"));
                                  dialog.Choose("ComputeSourceTerm", "No");
                                  // The controls form a chain: computing the source term enables
                                  // the choice to smooth it, and that choice enables the radius.
                                  EXPECT_FALSE(dialog.IsEnabled("SmoothSourceTerm"));
                                  dialog.Click("UseWindowDefinition");
                                  EXPECT_FALSE(dialog.IsChecked("UseFixedWindow"));
                                  EXPECT_FALSE(dialog.IsEnabled("WindowStart"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.ComputeSource, 0);
    // Turning off the source term disabled the smoothing choice but did not clear it, so the Yes
    // chosen earlier is still stored.
    EXPECT_TRUE(step.SmoothSourceTerm);
    EXPECT_TRUE(step.UseWindowDefinition);
    EXPECT_FALSE(step.UseFixedWindow);
}
