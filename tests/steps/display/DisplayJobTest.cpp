/*
 * Runs whole jobs with displays linked to their steps and checks two things: that a display leaves
 * the job's output unchanged, and that the display host ends up with the right data. Most tests
 * build a flow in a TestJob, run it with a FolderDisplayHost and read back the file that the host
 * wrote. What is expected comes from the input, from the job's own output or dataset, or from
 * segyio and numpy as independent readers. Thread counts of 1, 4 and 8 are used, since displays
 * are updated while the job is running.
 */
#include "DisplayFixture.h"
#include "engine/SbProcessingStep.h"
#include "engine/XmlFlow.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/SbRealTimeStack.h"
#include "steps/filter/SbBwFilter.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "support/display/FolderDisplayHost.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"
#include "support/segyio/SegyioFile.h"
#include "voklib/maps/PointData.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using enum TraceHeaderKey;

namespace {

// The survey is made on the first call and then shared by the tests, so it is handed out as const.
const TestData& Gathers()
{
    static const TestData gathers = SyntheticSurvey{.Shots = 4, .Channels = 6, .NoiseRms = 0.05}.CmpGathers();
    return gathers;
}

// Samples are compared exactly, without a tolerance, because a display may not alter even the last
// bit. The counts are asserted before anything is indexed; a failed assertion leaves this helper
// but not the calling test.
void ExpectSame(const TestData& expected, const TestData& actual)
{
    ASSERT_EQ(actual.Records.size(), expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record) {
        ASSERT_EQ(actual.Records[record].TraceCount(), expected.Records[record].TraceCount());
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            EXPECT_TRUE(actual.Records[record][trace].Header == expected.Records[record][trace].Header);
            EXPECT_EQ(actual.Samples(record, trace), expected.Samples(record, trace));
        }
    }
}

} // namespace

TEST(DisplayJob, FlowWithADisplayRunsWithoutAHostAsWithoutTheDisplay)
{
    TestJob plain;
    plain.Input(Gathers()).Then<SbStackCmpRealTime>();
    const JobOutput expected = plain.Run(1);
    ASSERT_FALSE(expected.Failed()) << expected.Console;

    // Both thread counts are held against the same run on one thread without a display, so a
    // change in the order of records would show up as well.
    for (const int threads : {1, 8}) {
        TestJob shown;
        shown.Input(Gathers()).Then<SbStackCmpRealTime>().Link<PlainDisplay<419>>();
        const JobOutput output = shown.Run(threads);
        ASSERT_FALSE(output.Failed()) << output.Console;
        ExpectSame(expected, output);
    }
}

TEST(DisplayJob, StepGetsOneLinkFromItsFirstDisplayThatSetsUpAndNamesTheOthers)
{
    TestJob job;
    job.Input(Gathers())
        .Then<SbStackCmpRealTime>()
        .Link<PlainDisplay<419>>()
        .Named("First stack display")
        .Link<PlainDisplay<419>>()
        .Named("Second stack display");
    RecordingConsole console;
    // The flow is saved and read back but never run, which gives access to the steps and their
    // displays as a job would find them.
    XmlFlow flow(&console, job.Flow.Registry, job.SaveFlow());
    ASSERT_TRUE(flow.ReadFlow()) << console.WarningText();
    const auto stack =
        std::ranges::find(flow.GetPrimarySteps(), SbStackCmpRealTime::Info.Code, &KajStep::GetTypeCode);
    ASSERT_NE(stack, flow.GetPrimarySteps().end());
    // The cast is unchecked and rests on the assertion above, which makes sure that the step with
    // the stack's type code was found.
    const auto& step = static_cast<const SbProcessingStep&>(**stack);
    ASSERT_EQ(step.GetDisplaySteps().size(), 2);

    // The step has no dataset before its job: the link is made all the same.
    const DisplayLinkPtr link = StepDisplay::MakeLink(step, &console);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsSeismicLink());
    // The second display is refused with one warning, which names it and the display that took its
    // place. Without that the user would wait for a window that never opens.
    EXPECT_EQ(console.Warnings().filter("Second stack display").size(), 1);
    EXPECT_THAT(console.WarningText(),
                testing::HasSubstr("the display Second stack display is not shown, as the "
                                   "display First stack display shows this step."));
}

namespace {

/// A job's display host, writing into a folder of its own.
struct Hosted
{
    // The order of the members matters: the host is built from the folder's path and the console,
    // and being last it is destroyed before either of them.
    QTemporaryDir Folder;
    RecordingConsole Console;
    FolderDisplayHost Host{Folder.path(), &Console};

    /// The one file that the host wrote.
    QString Written() const
    {
        // The count is checked without stopping the test. If nothing was written, value(0) yields
        // an empty name instead of reading beyond the list.
        EXPECT_EQ(Host.Written().size(), 1) << Host.Written().join(", ").toStdString();
        return Host.Written().value(0);
    }
};

// Gives several shots the same station and the traces offsets of both signs. The station is 100
// plus the remainder of the field file by 3, so it lies between 100 and 102. The offset runs from
// -11 to 11: the first three traces get -11, 3 and -6. Without negative offsets a magnitude could
// not be told from a plain value.
TestData ShotsWithSourceStations(int shots)
{
    TestData data = SyntheticSurvey{.Shots = shots, .Channels = 6, .Samples = 50}.ShotGathers();
    int sequence = 0;
    data.Change([&](SeismicTrace& trace) {
        trace.Header.SourceLine = 1;
        trace.Header.SourceLocation = 100 + trace.Header.FieldFile % 3; // stations shared by several shots
        trace.Header.Offset = (sequence++ * 37) % 23 - 11;
    });
    return data;
}

} // namespace

TEST(DisplayJob, NearTraceDisplayHoldsTheFirstTraceOfEachRecordAsSegyioReadsIt)
{
    const TestData shots = SyntheticSurvey{.Shots = 5, .Channels = 4, .Samples = 40}.ShotGathers();
    Hosted hosted;
    TestJob job;
    // The display is linked to the input itself, with no processing step between, so the traces
    // written must match the shots as they were made. One near trace from each of five records
    // makes five traces.
    job.Input(shots).Link<SbRealTimeNearTrace>({{"NearOffsetChannel", 1}});
    const JobOutput output = job.Run(1, nullptr, &hosted.Host);
    ASSERT_TRUE(output.Completed()) << output.Console;

    const SegyioFile written = SegyioFile::Read(hosted.Written());
    ASSERT_EQ(written.Traces.size(), 5U);
    for (int record = 0; record < 5; ++record) {
        const SegyioTrace& trace = written.Traces[record];
        EXPECT_EQ(trace.Word(SEGY_TR_FIELD_RECORD), shots.Trace(record, 0).Header.FieldFile);
        EXPECT_EQ(trace.Word(SEGY_TR_OFFSET), shots.Trace(record, 0).Header.Offset);
        const std::vector<double> expected = shots.Samples(record, 0);
        ASSERT_EQ(trace.Samples.size(), expected.size());
        for (std::size_t sample = 0; sample < expected.size(); ++sample)
            EXPECT_FLOAT_EQ(trace.Samples[sample], expected[sample]);
    }
}

TEST(DisplayJob, StackDisplayEndsWithTheStackOfEveryCmpInLineAndLocationOrder)
{
    // The stack's dataset, written out, holds one stack trace a CMP.
    TestJob plain;
    plain.Input(Gathers()).Then<SbStackCmpRealTime>().Then<SbSeismicFile>({{"FileName", "stack.sgy"}});
    RequireCompleted(plain.Run(1));
    const TestData stacks = ReadDataset(plain.Project, "stack.sgy");
    // These are pointers into `stacks`, which therefore has to stay alive and unchanged until the
    // comparison is over.
    std::vector<const SeismicTrace*> expected;
    for (const SeismicRecord& record : stacks.Records) {
        for (const SeismicTrace& trace : record)
            expected.push_back(&trace);
    }
    // The pairs compare by line first and by location second. A stable sort keeps traces with
    // equal pairs in the order in which the dataset holds them.
    std::ranges::stable_sort(expected, {}, [](const SeismicTrace* trace) {
        return std::pair(trace->HeaderValue(CmpLine), trace->HeaderValue(CmpLocation));
    });
    // Guards against an empty or tiny dataset, for which the comparisons below would prove next to
    // nothing.
    ASSERT_GT(expected.size(), 4U);

    // The stack is tried both as the last step of the flow and with a file step after it, as its
    // display must show the same in either place.
    for (const bool toFile : {false, true}) {
        Hosted hosted;
        TestJob job;
        job.Input(Gathers()).Then<SbStackCmpRealTime>().Link<SbRealTimeStack>();
        if (toFile)
            job.Flow.Then<SbSeismicFile>({{"FileName", "stack.sgy"}});
        const JobOutput output = job.Run(1, nullptr, &hosted.Host);
        ASSERT_TRUE(output.Completed()) << output.Console;

        const SegyioFile written = SegyioFile::Read(hosted.Written());
        ASSERT_EQ(written.Traces.size(), expected.size()) << "to a file: " << toFile;
        for (std::size_t index = 0; index < expected.size(); ++index) {
            EXPECT_EQ(written.Traces[index].Word(SEGY_TR_ENSEMBLE), expected[index]->Header.Cmp);
            EXPECT_FLOAT_EQ(written.Traces[index].Samples[10], expected[index]->Samples()[10]);
        }
    }
}

// Only a host's window draws the pictures that a display captures: without a host the job says that none is
// captured, and runs as ever.
TEST(DisplayJob, ACaptureWithoutADisplayHostIsWarnedOf)
{
    const TestData shots = SyntheticSurvey{.Shots = 2, .Channels = 3, .Samples = 40}.ShotGathers();
    const char* const warning =
        "CaptureImages is on, but the job has no display host, and without one no image "
        "is captured.";
    // Runs the same small flow with or without capture and a host, and returns the console text. A
    // missing host may cost a warning but not the job, so completion and both records are checked
    // on each run.
    const auto run = [&](bool capture, FolderDisplayHost* host) {
        TestJob job;
        job.Input(shots)
            .Then<SbBwFilter>()
            .Link<SbRealTimeSeismic>({{"CaptureImages", capture}})
            .Named("Shots");
        const JobOutput output = job.Run(1, nullptr, host);
        EXPECT_TRUE(output.Completed()) << output.Console;
        EXPECT_EQ(output.Records.size(), 2U);
        return output.Console;
    };
    EXPECT_THAT(run(true, nullptr), testing::HasSubstr(std::string("Shots: ") + warning));
    EXPECT_THAT(run(false, nullptr), testing::Not(testing::HasSubstr(warning)));
    Hosted hosted;
    // Capture is on here too, so the absence of the warning is due to the host alone.
    EXPECT_THAT(run(true, &hosted.Host), testing::Not(testing::HasSubstr(warning)));
}

TEST(DisplayJob, SeismicDisplayShowsRecordsOneFourAndSevenAtAnyThreadCount)
{
    const TestData shots = SyntheticSurvey{.Shots = 7, .Channels = 5, .Samples = 40}.ShotGathers();
    for (const int threads : {1, 8}) {
        Hosted hosted;
        TestJob job;
        job.Input(shots).Then<SbBwFilter>().Link<SbRealTimeSeismic>({{"DisplayIncrement", 3}});
        const JobOutput output = job.Run(threads, nullptr, &hosted.Host);
        ASSERT_TRUE(output.Completed()) << output.Console;
        // Of seven records an increment of 3 shows 1, 4 and 7, which makes three updates. The
        // count must not depend on the order in which eight threads finish their records.
        EXPECT_EQ(hosted.Host.UpdatesHeard(), 3) << threads << " threads";

        // The last shown is the seventh record as the filter left it.
        const SegyioFile written = SegyioFile::Read(hosted.Written());
        ASSERT_EQ(written.Traces.size(), 5U);
        // The file holds the five traces of one record. Index 6 in the output is the seventh
        // record, and the samples are compared after the filter, so a display fed with the
        // filter's input would fail.
        for (int trace = 0; trace < 5; ++trace) {
            EXPECT_EQ(written.Traces[trace].Word(SEGY_TR_FIELD_RECORD),
                      output.Trace(6, trace).Header.FieldFile);
            EXPECT_FLOAT_EQ(written.Traces[trace].Samples[20], output.Samples(6, trace)[20]);
        }
    }
}

TEST(DisplayJob, SourceMapHoldsEachStationsMedianAndLargestMagnitudeAsNumpyFindsThem)
{
    const TestData shots = ShotsWithSourceStations(9);
    TemporaryProject inputProject;
    // The shots go through a SEG-Y file and segyio, so the expected values do not depend on the
    // program's own reading of headers.
    const SegyioFile input = SegyioFile::Read(SaveDataset(inputProject, "shots.sgy", shots));

    // The station and the attribute of every trace, as segyio reads them, and what numpy makes of them.
    QTemporaryDir scratch;
    QFile table(scratch.filePath("values.txt"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Text));
    for (const SegyioTrace& trace : input.Traces)
        table.write(QString("%1 %2\n")
                        .arg(trace.Word(SEGY_TR_ENERGY_SOURCE_POINT))
                        .arg(trace.Word(SEGY_TR_OFFSET))
                        .toLatin1());
    // Closing flushes the text to disk; Python opens the file by name and could otherwise find it
    // incomplete.
    table.close();
    QProcess numpy;
    // For each station the script takes the magnitudes of its offsets and prints the station,
    // their median and their maximum on one line, which is split at the blanks below.
    numpy.start("/usr/bin/python3", {"-c",
                                     "import numpy, sys\n"
                                     "v = numpy.loadtxt(sys.argv[1])\n"
                                     "for s in numpy.unique(v[:, 0]):\n"
                                     "    m = numpy.abs(v[v[:, 0] == s, 1])\n"
                                     "    print(int(s), numpy.median(m), numpy.max(m))\n",
                                     table.fileName()});
    ASSERT_TRUE(numpy.waitForFinished()) << numpy.errorString().toStdString();
    ASSERT_EQ(numpy.exitCode(), 0) << numpy.readAllStandardError().toStdString();
    std::map<int, std::pair<double, double>> expected;
    for (const QString& line : QString(numpy.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList values = line.split(' ');
        expected[values[0].toInt()] = {values[1].toDouble(), values[2].toDouble()};
    }
    ASSERT_EQ(expected.size(), 3U);

    // Statistic 2 is the median and 3 the largest magnitude; numpy's pair holds them in the same
    // order.
    for (const int statistic : {2, 3}) {
        Hosted hosted;
        TestJob job;
        job.Input(shots).Link<SbRealTimeSourceAttribute>(
            {{"ItsAttributeType", statistic}, {"AttributeHeader", KeyCode(Offset)}});
        const JobOutput output = job.Run(1, nullptr, &hosted.Host);
        ASSERT_TRUE(output.Completed()) << output.Console;

        PointData map(&hosted.Console, hosted.Written());
        ASSERT_TRUE(map.Load()) << hosted.Console.Text();
        ASSERT_EQ(map.FirstKindPoints.size(), expected.size());
        // In the map's points PointValue3 carries the station and PointDouble4 the statistic. The
        // check that the station is expected comes first, because at() would throw for an unknown
        // one.
        for (const PointRecord& station : map.FirstKindPoints) {
            ASSERT_TRUE(expected.contains(station.PointValue3)) << station.PointValue3;
            const auto [median, largest] = expected.at(station.PointValue3);
            EXPECT_FLOAT_EQ(station.PointDouble4, statistic == 2 ? median : largest)
                << "station " << station.PointValue3 << ", statistic " << statistic;
        }
    }
}

TEST(DisplayJob, HostThatCopiesLateOrLetsGoLeavesTheOutputAsWithoutAHost)
{
    TestJob job;
    Probe probe(job);
    // A slow step before the displayed one, so that the host hears the job while it runs.
    probe.React = [](ProbeStep&, const QString& event) {
        if (event == "record")
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        return true;
    };
    const TestData shots = SyntheticSurvey{.Shots = 200, .Channels = 3, .Samples = 20}.ShotGathers();
    // The same job serves the run without a host and the two with one, so the flow is laid out
    // anew before each of them. The filter gets two displays, of which only the first is given a
    // link.
    const auto flow = [&] {
        job.Input(shots)
            .Then(Probe::Code)
            .Then<SbBwFilter>()
            .Link<SbRealTimeSeismic>()
            .Link<SbRealTimeNearTrace>();
    };
    flow();
    const JobOutput expected = RequireCompleted(job.Run(4));

    struct Case
    {
        int CopyEvery, LetGoAt;
    };
    // The first host takes no copy while the job runs and keeps its link. The second copies at
    // every update and lets go at the fifth, in the middle of 200 records. Neither may change the
    // output.
    for (const Case test : {Case{0, 0}, Case{1, 5}}) {
        Hosted hosted;
        hosted.Host.CopyEvery = test.CopyEvery;
        hosted.Host.LetGoAt = test.LetGoAt;
        flow();
        const JobOutput output = job.Run(4, nullptr, &hosted.Host);
        ASSERT_TRUE(output.Completed()) << output.Console;
        ExpectSame(expected, output);
        if (test.LetGoAt == 0) {
            EXPECT_EQ(hosted.Host.CopiesTaken(), 0);
            EXPECT_EQ(hosted.Host.Written().size(), 1); // the one link of the filter
        } else {
            // A host that let go of its link before the end has nothing left to write, yet the job
            // has completed with the same output.
            EXPECT_TRUE(hosted.Host.Written().isEmpty());
        }
    }
}
