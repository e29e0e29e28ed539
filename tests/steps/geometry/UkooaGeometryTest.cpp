#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/geometry/SbExtractGeomtry.h"
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "steps/geometry/SbUkooaGeometry.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/sps/SpsSurvey.h"

#include <QDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Shots 1/101 at (1000, 1000) and 1/102 at (1000, 1050), each into channels 1 to 4; the navigation has
/// channels 1 to 3 of the first, south of it, and channel 1 of the second.
TestData TwoShots()
{
    return MakeGathers({.Records = 2, .Traces = 4, .Samples = 5}, [](auto&, double) { return 1.0; })
        .Change([](SeismicTrace& trace) {
            trace.Header.SourceLine = 1;
            trace.Header.SourceLocation = static_cast<float>(100 + trace.Header.FieldFile) + 0.5F;
            trace.Header.ReceiverLine = 13;
        });
}

const QByteArray TwoShotsNavigation =
    P190Shot(1, 101, 1000, 1000, 6, {{1, 1000, 900}, {2, 1000, 800}, {3, 1000, 700, 9.5}}) +
    P190Shot(1, 102, 1000, 1050, 6, {{1, 1000, 950}});

JobOutput RunUkooa(TestJob& job, const TestData& input, const QString& path, bool folder = false,
                   int threads = 1)
{
    job.Input(input).Then<SbUkooaGeometry>();
    job.Flow.Link<SbUkooaP190>({{"FileName", path}, {"InputAFile", !folder}, {"InputADirectory", folder}});
    return job.Run(threads);
}

template <class Value>
std::vector<Value> Field(const JobOutput& output, int record, Value TraceHeaderValues::*field)
{
    std::vector<Value> values;
    for (const SeismicTrace& trace : output.Records.at(record))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

TEST(UkooaGeometry, NumbersCmpsFromTheFarthestOfTheFirstShot)
{
    TestJob job;
    const JobOutput output = RequireCompleted(
        RunUkooa(job, TwoShots(), job.Project.Write("Survey/line.p190", TwoShotsNavigation)));
    // Channel 4 has no navigation; the reference is channel 3's CMP at (1000, 850).
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::Channel), ElementsAre(1, 2, 3));
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::Cmp), ElementsAre(1016, 1008, 1000));
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::Offset), ElementsAre(-100, -200, -300));
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::GatherIndex), ElementsAre(8, 16, 24));
    const std::vector<double> azimuths = Field(output, 0, &TraceHeaderValues::Azimuth);
    ASSERT_EQ(azimuths.size(), 3u);
    EXPECT_NEAR(azimuths[0], 0, 1e-5); // due north of the reference
    EXPECT_NEAR(azimuths[1], 0, 1e-5);
    EXPECT_EQ(azimuths[2], 90); // at the reference
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::ReceiverDepth), ElementsAre(7.5, 7.5, 9.5));
    EXPECT_THAT(Field(output, 1, &TraceHeaderValues::Cmp), ElementsAre(1024));

    const TraceHeaderValues& header = output.Trace(0, 0).Header;
    EXPECT_EQ(header.SourceLocation, 101);
    EXPECT_EQ(header.ReceiverLocation, 1);
    EXPECT_EQ(header.SourceNorthing, 1000);
    EXPECT_EQ(header.ReceiverNorthing, 900);
    EXPECT_EQ(header.CmpNorthing, 950);
    EXPECT_EQ(header.SourceElevation, -6);
    EXPECT_EQ(header.ShotDepth, 6);
    EXPECT_EQ(header.ReceiverElevation, -7.5);
    EXPECT_EQ(header.CmpElevation, -6.75);
    EXPECT_EQ(header.CmpLine, 7);
    EXPECT_EQ(output.Description.CmpInterval, 6.25);

    const SurveyRecord survey = job.Project->Survey();
    EXPECT_EQ(survey.MidpointDimension, 6.25);
    EXPECT_TRUE(survey.SignedOffsetBins);
    EXPECT_EQ(survey.OffsetBinSize, 12.5);
    EXPECT_NEAR(survey.InlineSine, 0, 1e-9);
}

// The navigation's decimetres stay in the header words to the centimetre, the line's direction is in the
// survey description when the job has ended, and a trace whose group the navigation lacks is told of.
// A navigation file given by its name alone counts from the project's Survey folder, as its page says; one
// that lies in another folder is refused, naming the path that was tried.
TEST(UkooaGeometry, ANameAloneCountsFromTheSurveyFolderAndARefusalNamesThePathTried)
{
    TestJob job;
    job.Project.Write("Survey/nav.p190", TwoShotsNavigation);
    RequireCompleted(RunUkooa(job, TwoShots(), "nav.p190"));

    for (const QString& name : {QString("nav.p190"), QString("../Auxiliary/nav.p190")}) {
        TestJob elsewhere;
        elsewhere.Project.Write("Auxiliary/nav.p190", TwoShotsNavigation);
        const JobOutput output = RunUkooa(elsewhere, TwoShots(), name);
        if (name.startsWith("..")) {
            RequireCompleted(output);
            continue;
        }
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(
            output.Console,
            HasSubstr(
                QString(
                    "file name is unassigned or invalid.  Correct and resubmit. It names %1: it does not exist.")
                    .arg(elsewhere.Project.Path("Survey/nav.p190"))
                    .toStdString()));
    }
}

TEST(UkooaGeometry, KeepsDecimetresSavesTheLinesDirectionAndTellsOfMissingGroups)
{
    TestJob job;
    const QByteArray navigation =
        P190Shot(1, 101, 1000.4, 1000.3, 6, {{1, 1000.1, 900.2}, {2, 1000.2, 800.6}, {3, 1000.3, 700.7}}) +
        P190Shot(1, 102, 1000, 1050, 6, {{1, 1000, 950}, {2, 1000, 850}, {3, 1000, 750}, {4, 1000, 650}});
    const JobOutput output =
        RequireCompleted(RunUkooa(job, TwoShots(), job.Project.Write("Survey/line.p190", navigation)));
    EXPECT_THAT(output.Console, HasSubstr("has no receiver group 4 of source line 1 point 101"));
    EXPECT_THAT(output.Console, HasSubstr("line.p190"));
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("has no source line")));
    const TraceHeaderValues& header = output.Trace(0, 0).Header;
    EXPECT_EQ(header.CoordinateScalar, -100);
    EXPECT_EQ(std::lround(header.SourceEasting * 100), 100040);
    EXPECT_EQ(std::lround(header.CmpNorthing * 100), 95025);

    const SurveyRecord fitted = job.Project->Survey();
    EXPECT_NEAR(std::hypot(fitted.InlineSine, fitted.InlineCosine), 1, 1e-6);
    job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.InlineSine = survey.InlineCosine = 0.5; });
    ASSERT_TRUE(job.Project->LoadSurvey());
    EXPECT_EQ(job.Project->Survey().InlineSine, fitted.InlineSine);
    EXPECT_EQ(job.Project->Survey().InlineCosine, fitted.InlineCosine);
}

TEST(UkooaGeometry, TellsOfTheShotsThatTheNavigationLacks)
{
    TestJob job;
    const JobOutput output = RequireCompleted(
        RunUkooa(job, TwoShots(),
                 job.Project.Write("Survey/line.p190", P190Shot(1, 102, 1000, 1050, 6, {{1, 1000, 950}}))));
    EXPECT_THAT(output.Console,
                HasSubstr("line.p190 has no source line 1 point 101; the traces of shots that "
                          "it lacks are left out"));
    EXPECT_EQ(QString::fromStdString(output.Console).count("has no source line"), 1);
}

// Shots recorded without their Source line lose every trace: the job says so once, at any thread count,
// naming what it sought and the lines that the navigation holds.
TEST(UkooaGeometry, AJobThatLosesEveryTraceSaysWhatItSoughtAndWhatTheNavigationHolds)
{
    TestData withoutLine = TwoShots();
    withoutLine.Change([](SeismicTrace& trace) { trace.Header.SourceLine = 0; });
    for (const int threads : {1, 4}) {
        TestJob job;
        const JobOutput output = RequireCompleted(RunUkooa(
            job, withoutLine, job.Project.Write("Survey/line.p190", TwoShotsNavigation), false, threads));
        const QString console = QString::fromStdString(output.Console);
        EXPECT_EQ(console.count("every trace of the job was left out"), 1) << threads;
        EXPECT_THAT(
            output.Console,
            HasSubstr(
                "UKOOA P1/90 Geometry Definition: every trace of the job was left out, as no shot of the "
                "navigation"));
        EXPECT_THAT(output.Console,
                    HasSubstr("such as source line 0 point 101 of field file 1; the navigation "
                              "holds source line 1. Set the traces' Source line key"));
    }
    // A job that keeps a trace says nothing of it.
    TestJob job;
    EXPECT_THAT(
        RequireCompleted(RunUkooa(job, TwoShots(), job.Project.Write("Survey/line.p190", TwoShotsNavigation)))
            .Console,
        testing::Not(HasSubstr("every trace of the job")));
}

TEST(UkooaGeometry, LetsTheFirstTraceBeTheReference)
{
    // The first channel lies farthest.
    TestJob job;
    const QByteArray navigation =
        P190Shot(1, 101, 1000, 1000, 6, {{1, 1000, 700}, {2, 1000, 800}, {3, 1000, 900}}) +
        P190Shot(1, 102, 1000, 1050, 6, {});
    const JobOutput output =
        RequireCompleted(RunUkooa(job, TwoShots(), job.Project.Write("Survey/line.p190", navigation)));
    EXPECT_THAT(Field(output, 0, &TraceHeaderValues::Cmp), ElementsAre(1000, 1008, 1016));
    EXPECT_TRUE(output.Records.at(1).IsEmpty());
    EXPECT_THAT(output.Console, HasSubstr("(UKOOA-Geom) Field File  2 Source line 1  source location 102"));
}

TEST(UkooaGeometry, ReadsTheFilesOfEachSubFolderInTurn)
{
    TestJob job;
    // The second shot's file lies in folder A, and is read first; its name is in lower case.
    job.Project.Write("Survey/nav/B/one.TXT", P190Shot(1, 101, 1000, 1000, 6, {{1, 1000, 900}}));
    job.Project.Write("Survey/nav/A/two.txt", P190Shot(1, 102, 1000, 1050, 6, {{1, 1000, 950}}));
    job.Project.Write("Survey/nav/top.TXT", P190Shot(1, 101, 0, 0, 6, {{1, 5, 5}}));
    const JobOutput output =
        RequireCompleted(RunUkooa(job, TwoShots(), job.Project.Path("Survey/nav"), true));
    EXPECT_THAT(output.Console,
                HasSubstr("UKOOA P1/90 File. " + job.Project.Path("Survey/nav/A/two.txt").toStdString()));
    EXPECT_EQ(output.Console.find("nav/A/two.txt") < output.Console.find("nav/B/one.TXT"), true);
    EXPECT_EQ(output.Trace(0, 0).Header.ReceiverNorthing, 900);
    EXPECT_EQ(output.Trace(1, 0).Header.ReceiverNorthing, 950);

    QDir().mkpath(job.Project.Path("Survey/empty/A"));
    TestJob empty;
    QDir().mkpath(empty.Project.Path("Survey/empty/A"));
    const JobOutput none = RunUkooa(empty, TwoShots(), empty.Project.Path("Survey/empty"), true);
    EXPECT_TRUE(none.Failed());
    EXPECT_THAT(none.Console, HasSubstr("no UKOOA P1/90 files"));
}

TEST(UkooaGeometry, ReadsBackWhatTheMarineGeometryExtracted)
{
    // Sources 50 m apart along a northing; the streamer trails them to the south.
    const TestData shots = MakeGathers({.Records = 3, .Traces = 6, .Samples = 5}, [](auto&, double) {
                               return 1.0;
                           }).Change([](SeismicTrace& trace) {
        trace.Header.SourceLocation = static_cast<float>(trace.Header.FieldFile);
        trace.Header.SourceEasting = 512345.6;
        trace.Header.SourceNorthing = 6123000 + 50.0 * trace.Header.FieldFile;
    });
    TestJob first;
    first.Input(shots)
        .Then<SbSimpleMarineGeom>(
            {{"ShotEqualToFFID", false}, {"ShotFromInputHeaders", true}, {"SourceLateral", 30}})
        .Then<SbExtractGeomtry>({{"UseUKOOAP190", true}});
    const QString path = first.Project.Path("Survey/marine.p190");
    first.Flow.Link<SbUkooaP190>({{"FileName", path}});
    const JobOutput placed = RequireCompleted(first.Run());

    TestJob second;
    WriteFileBytes(second.Project.Path("Survey/marine.p190"), ReadFileBytes(path));
    const JobOutput read =
        RequireCompleted(RunUkooa(second, placed, second.Project.Path("Survey/marine.p190")));
    ASSERT_EQ(read.Records.size(), 3u);
    for (std::size_t record = 0; record < 3; ++record) {
        ASSERT_EQ(read.Records[record].TraceCount(), 6);
        for (int trace = 0; trace < 6; ++trace) {
            const TraceHeaderValues& expected = placed.Records[record][trace].Header;
            const TraceHeaderValues& actual = read.Records[record][trace].Header;
            EXPECT_NEAR(actual.SourceEasting, expected.SourceEasting, 0.05);
            EXPECT_NEAR(actual.SourceNorthing, expected.SourceNorthing, 0.05);
            EXPECT_NEAR(actual.ReceiverEasting, expected.ReceiverEasting, 0.05);
            EXPECT_NEAR(actual.ReceiverNorthing, expected.ReceiverNorthing, 0.05);
            EXPECT_NEAR(-actual.Offset, expected.Offset, 0.1);
        }
    }
}

// The CMPs lie 50, 100 and 150 m south of the first shot, 8 intervals of 6.25 m apart: by hand, the first
// number and 16, 8 and 0, exactly at any first number.
TEST(UkooaGeometry, KeepsCmpNumbersWholeAtAnyFirstNumber)
{
    for (const int first : {-5, 1000000000}) {
        TestJob job;
        const QString path = job.Project.Write("Survey/line.p190", TwoShotsNavigation);
        job.Input(TwoShots()).Then<SbUkooaGeometry>({{"FirstCMPLocation", first}});
        job.Flow.Link<SbUkooaP190>({{"FileName", path}, {"InputAFile", true}, {"InputADirectory", false}});
        const JobOutput output = RequireCompleted(job.Run());
        EXPECT_THAT(Field(output, 0, &TraceHeaderValues::Cmp),
                    ElementsAre(first + 16.0, first + 8.0, first + 0.0));
    }
}

// Sound navigation, but a group interval so small that the CMPs, 100, 50 and 0 m from the first, are
// numbered beyond what the file's CMP word holds: the file refuses them rather than keep their low bits.
// At the nominal interval the same survey is written, and reads back as the job gave it.
TEST(UkooaGeometry, WritesNoCmpNumberThatTheFileCannotHold)
{
    const auto run = [](TestJob& job, double groupInterval) {
        const QString path = job.Project.Write("Survey/line.p190", TwoShotsNavigation);
        job.Input(TwoShots()).Then<SbUkooaGeometry>({{"GroupInterval", groupInterval}});
        job.Flow.Link<SbUkooaP190>({{"FileName", path}, {"InputAFile", true}, {"InputADirectory", false}})
            .Then<SbSeismicFile>({{"FileName", "line.sgy"}});
        return job.Run();
    };
    TestJob tiny;
    const JobOutput refused = run(tiny, 1e-8);
    EXPECT_TRUE(refused.Failed());
    // By hand: 100 m over CMP intervals of 5e-9 m, from the first number, 1000.
    EXPECT_THAT(refused.Console,
                HasSubstr("the trace of field file 1, channel 1 has a \"CMP\" of 20000001000, "
                          "which its 4-byte trace header word at byte 21 cannot hold, and its "
                          "record is not written to file: "))
        << refused.Console;

    TestJob nominal;
    RequireCompleted(run(nominal, 12.5));
    const TestData written = ReadDataset(nominal.Project, "line.sgy");
    std::vector<double> cmps;
    for (const SeismicRecord& record : written.Records)
        for (const SeismicTrace& trace : record)
            cmps.push_back(trace.Header.Cmp);
    EXPECT_THAT(cmps, testing::UnorderedElementsAre(1016, 1008, 1000, 1024));
}
