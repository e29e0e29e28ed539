/*
 * Runs the source energy step on synthetic shots whose noise and signal levels are known, so that
 * each expected ratio follows by plain division. Estimate adds the step to a TestJob, links a flat
 * early mute at 40 ms unless told not to, runs the job and then reads back the report. Ratio takes
 * the result from the trace headers, and the tests compare it and the report with the levels put
 * in. The last test passes a RecordingHost to the run to see what a report window receives.
 */
#include "RecordingHost.h"
#include "steps/quality/SbSourceEnergyEstimation.h"
#include "support/cards/MuteCards.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Above the mute at 40 ms alternating samples of `noise`, below it of the record's signal.
TestData Shots(const std::vector<double>& levels, double noise)
{
    return MakeGathers({.Records = static_cast<int>(levels.size()), .Traces = 4, .Samples = 300},
                       [&](const TraceHeaderValues& header, double time) {
                           // Samples 2 ms apart change sign, so 6 becomes 6, -6, 6 and so on: the
                           // mean is near zero while the RMS level stays exactly 6.
                           const double sign = static_cast<int>(time / 2) % 2 == 0 ? 1 : -1;
                           return sign * (time < 40 ? noise : levels[header.FieldFile - 1]);
                       });
}

struct Estimated
{
    JobOutput Output;
    QString Report;
};

Estimated Estimate(const TestData& input, const Settings& settings = {}, int threads = 1, bool mute = true)
{
    TestJob job;
    // The caller's settings go after these defaults, and a repeated name takes the later value:
    // the empty FileName given below has to replace energy.txt.
    Settings all{{"FileName", "energy.txt"}, {"HeaderSpace", 42}};
    all.insert(all.end(), settings.begin(), settings.end());
    job.Input(input).Then<SbSourceEnergyEstimation>(all);
    if (mute)
        LinkFlatEarlyMute(job, 40);
    Estimated estimated{job.Run(threads), {}};
    // Read only after the run above, which writes the report.
    estimated.Report = job.Project.Read("Report/energy.txt");
    return estimated;
}

double Ratio(const JobOutput& output, int record, int trace = 0)
{
    return output.Records.at(record)[trace].HeaderValueDouble(TraceHeaderKey::UserDefined3);
}

} // namespace

TEST(SourceEnergy, TheRatioIsThatOfTheDataBelowTheMuteToTheNoiseAbove)
{
    TestData shots = Shots({6, 0.6}, 2);
    shots.Change([](SeismicTrace& trace) {
        trace.Header.SourceLine = 7;
        // The report below shows 12 for this location: the fraction is dropped, not rounded up to
        // 13.
        trace.Header.SourceLocation = 12.7F;
    });
    const Estimated estimated = Estimate(shots);
    ASSERT_TRUE(estimated.Output.Completed()) << estimated.Output.Console;
    for (int trace = 0; trace < 4; ++trace) {
        EXPECT_NEAR(Ratio(estimated.Output, 0, trace), 3, 1e-6);
        EXPECT_NEAR(Ratio(estimated.Output, 1, trace), 0.3, 1e-6);
        EXPECT_EQ(estimated.Output.Records[0][trace].Header.EarlyMuteTime, 20);
    }
    // The step may change headers only; the samples must leave as they came in.
    EXPECT_EQ(estimated.Output.Samples(1, 2), Shots({6, 0.6}, 2).Samples(1, 2));
    EXPECT_EQ(estimated.Report,
              "Field File        ShotLine          ShotLoc         Energy/Noise        AvgEnergy            "
              "AvgNoise   \n"
              "1               7               12               3             6             2\n"
              "2               7               12               0.3             0.6             2\n");
    // Eight threads may finish the records in another order, yet the report must be the same as
    // with one.
    EXPECT_EQ(Estimate(Shots({6, 0.6, 3, 1}, 2), {}, 8).Report,
              Estimate(Shots({6, 0.6, 3, 1}, 2), {}, 1).Report);
}

TEST(SourceEnergy, OnlyTracesWithWindowsInsideTheTraceCount)
{
    // A noise start at the mute leaves no trace muted above it; so does a data window past the end.
    EXPECT_EQ(Ratio(Estimate(Shots({6}, 2), {{"NoiseStartTime", 40}}).Output, 0), 0);
    // The window starts at 40 + 520 = 560 ms, which leaves 20 samples before the end at 600 ms,
    // too few for the default length.
    EXPECT_EQ(Ratio(Estimate(Shots({6}, 2), {{"SignalStartTime", 520}}).Output, 0), 0);
    // A data window that ends at the last sample counts: from 40 + 520 ms, 20 samples to 600 ms.
    EXPECT_NEAR(
        Ratio(Estimate(Shots({6}, 2), {{"SignalStartTime", 520}, {"SignalLengthInSamples", 20}}).Output, 0),
        3, 1e-6);
    // Offsets beyond the range leave out the traces; they are 0, 100, 200 and 300.
    EXPECT_EQ(Ratio(Estimate(Shots({6}, 2), {{"StartOffset", 400}}).Output, 0), 0);
}

TEST(SourceEnergy, WithoutAMuteCardOrAReportTheJobFails)
{
    const Estimated unlinked = Estimate(Shots({6}, 2), {}, 1, false);
    EXPECT_TRUE(unlinked.Output.Failed());
    EXPECT_THAT(unlinked.Output.Console, HasSubstr("requires an early mute file"));

    const Estimated unnamed = Estimate(Shots({6}, 2), {{"FileName", ""}});
    EXPECT_THAT(unnamed.Output.Console, HasSubstr("the report file name is empty"));
    const Estimated unwritable = Estimate(Shots({6}, 2), {{"FileName", "/nonexistent/energy.txt"}});
    EXPECT_THAT(unwritable.Output.Console, HasSubstr("failed to open report file: /nonexistent/energy.txt"));
}

TEST(SourceEnergy, AReportWindowHearsOfEveryRecordInOrder)
{
    TestJob job;
    job.Input(Shots({6, 3, 2, 1}, 2))
        .Then<SbSourceEnergyEstimation>({{"FileName", "energy.txt"}, {"DisplayReportWindow", 1}});
    LinkFlatEarlyMute(job, 40);
    RecordingHost host;
    // Four threads share four records, so the order checked below does not come from running them
    // one by one.
    RequireCompleted(job.Run(4, &host));
    ASSERT_EQ(host.Lines.size(), 4);
    for (int record = 0; record < 4; ++record)
        EXPECT_EQ(host.Lines[record],
                  QString("\tField File %1\tSource Line 0\tSource Location 0\n").arg(record + 1));
    // The window is posted and closed once for the job, not once for each record.
    EXPECT_EQ(host.Posted, 1);
    EXPECT_EQ(host.Closed, 1);
}
