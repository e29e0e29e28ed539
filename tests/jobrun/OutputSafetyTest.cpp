// The real run_flow, killed, stopped, starved of disk and run twice at once: an output is whole or absent,
// and an earlier output survives every job that does not end well.
#include "base/FileSync.h"
#include "base/OutputLock.h"
#include "base/SavingFile.h"
#include "project/KajProject.h"
#include "steps/amplitude/SbApplyGain.h"
#include "steps/amplitude/SbOffsetAmplitudeCorrections.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/quality/SbTraceAnalysisReport.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbApplyEarlyMute.h"
#include "steps/velocity/SbSemblance.h"
#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/kill_at_call/KillingEnvironment.h"
#include "support/segylayout/LaidOutSegy.h"
#include "support/sps/SpsSurvey.h"
#include "voklib/segy/SegyIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>
#include <variant>

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int PatienceMs = 120'000;

/// The seed of a test's random moments, printed: STEPBOARD_TEST_SEED draws a run's moments again.
unsigned SeedOfTheRun()
{
    const QByteArray given = qgetenv("STEPBOARD_TEST_SEED");
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    std::cout << "seed " << seed << " (STEPBOARD_TEST_SEED=" << seed << " draws it again)\n";
    return seed;
}
/// A stop that comes between the pieces of a long record's work ends the job within this. Under a sanitizer
/// every piece takes several times as long, though the record alone still takes far longer than the bound.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 StopWithinMs = 40'000;
#else
constexpr qint64 StopWithinMs = 10'000;
#endif

/// A dataset as its name holds it: the data and the index, the index without its record of the data.
struct Held
{
    QByteArray Data, Index;
    bool operator==(const Held&) const = default;
};

class OutputSafety : public testing::Test
{
protected:
    OutputSafety()
    {
        const auto samples = [](int seed) {
            return [seed](const TraceHeaderValues& header, double time) {
                return Noise(header.FieldFile + seed, header.Channel, time);
            };
        };
        // The earlier output is small, the new one some megabytes, so that a kill can fall anywhere in it.
        SaveDataset(job.Project, "small.sgy",
                    MakeGathers({.Records = 6, .Traces = 12, .Samples = 500}, samples(7)));
        SaveDataset(job.Project, "large.sgy",
                    MakeGathers({.Records = 60, .Traces = 48, .Samples = 500}, samples(0)));
        earlierFlow = Copying("small.sgy", "out.sgy", "earlier.xml");
        newFlow = Copying("large.sgy", "out.sgy", "new.xml");
    }

    QString Copying(const QString& input, const QString& output, const QString& name, Settings settings = {})
    {
        settings.push_back({"FileName", output});
        job.NewFlow().Then<SbSeismicFile>({{"FileName", input}}).Then<SbSeismicFile>(settings);
        return job.SaveFlow(name);
    }

    static QString Built(const QString& name) { return QCoreApplication::applicationDirPath() + '/' + name; }
    QString Seismic(const QString& name = {}) const { return job.Project.Path("Seismic/" + name); }

    void Start(QProcess& process, const QString& flow, const QString& threads = "2") const
    {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(Built("run_flow"), {root.fileName(), TemporaryProject::Name, threads, flow});
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
    }

    /// What the flow `reading`, which copies a dataset into read.sgy, gives of it beside a writer: it must
    /// end well, find the index sound, and give whole shots of `shotBytes` alone.
    QByteArray ReadWholeShots(const QString& reading, int shotBytes)
    {
        std::string printed;
        EXPECT_EQ(Run(reading, &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("must be rebuilt"))) << printed;
        QByteArray bytes = job.Project.Read("Seismic/read.sgy");
        EXPECT_EQ((bytes.size() - 3600) % shotBytes, 0) << "whole shots only";
        return bytes;
    }

    int Run(const QString& flow, std::string* printed = nullptr)
    {
        QProcess process;
        Start(process, flow);
        EXPECT_TRUE(process.waitForFinished(PatienceMs));
        const std::string text = process.readAllStandardOutput().toStdString();
        if (printed)
            *printed = text;
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (code == 0) {
            EXPECT_THAT(text, Not(HasSubstr("*** Error"))) << "a run that succeeds says no error";
        }
        return code;
    }

    Held HeldBy(const QString& name) const
    {
        return {job.Project.Read("Seismic/" + name),
                ComparableIndex(job.Project.Read("Seismic/" + WithSuffix(name, ".indx")))};
    }

    /// A job reads the dataset where it lies, through the index as it stands.
    void ExpectReadWithoutRebuilding(const QString& name)
    {
        std::string printed;
        EXPECT_EQ(Run(Copying(name, "read-back.sgy", "read-back.xml"), &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("was not built from the data file beside it")));
        EXPECT_TRUE(job.Project.Read("Seismic/read-back.sgy") == job.Project.Read("Seismic/" + name));
    }

    /// Writes each output by a job of its own, and gives what each then holds.
    std::map<QString, Held> EarlierOutputs(const QStringList& outputs)
    {
        std::map<QString, Held> earlier;
        for (const QString& output : outputs) {
            EXPECT_EQ(Run(Copying("small.sgy", output, "earlier-" + output + ".xml")), 0)
                << output.toStdString();
            earlier[output] = HeldBy(output);
        }
        return earlier;
    }

    /// A flow that its job refuses at its start: it fails saying why, before any segment runs, and leaves
    /// every output as it was and no file of its own.
    void ExpectRefusedAtTheStart(const QByteArray& flow, const std::string& refusal,
                                 const std::map<QString, Held>& earlier)
    {
        std::string printed;
        EXPECT_EQ(Run(job.Project.Write("Flows/Jobs/segments.xml", flow), &printed), 1);
        EXPECT_THAT(printed, HasSubstr(refusal));
        EXPECT_THAT(printed, Not(HasSubstr("Execution of segment")));
        EXPECT_THAT(printed, Not(HasSubstr("had put its outputs in place")));
        EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        for (const auto& [output, held] : earlier)
            EXPECT_TRUE(HeldBy(output) == held) << output.toStdString() << " changed:\n" << printed;
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    }

    /// Whether the index beside the name was built from the data that the name holds.
    bool IndexFits(const QString& name) const
    {
        return SegyIndex::Check(Seismic(name)).State == IndexState::Current;
    }

    /// The hidden files of a job in the folder: temporary files, an append's journal, a lock file.
    QStringList JobFiles(const QString& folder) const
    {
        QStringList files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith('.'))
                files << name;
        return files;
    }

    /// The bytes of the file that a job is writing for `name` in the folder, or -1 while there is none.
    static qint64 Written(const QString& folder, const QString& name)
    {
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (SavingFile::IsTemporaryName(file, name) && file.endsWith(".part"))
                return QFileInfo(folder + '/' + file).size();
        return -1;
    }

    /// Waits until `reached` says yes or the process ends; false if it ended first.
    static bool WaitFor(QProcess& process, const std::function<bool()>& reached)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < PatienceMs) {
            if (reached())
                return true;
            if (process.state() != QProcess::Running || process.waitForFinished(0))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    TestJob job;
    QString earlierFlow, newFlow;
};

} // namespace

TEST_F(OutputSafety, AnOverwriteKilledAtAnyMomentLeavesTheEarlierDatasetOrTheWholeNewOne)
{
    ASSERT_EQ(Run(newFlow), 0);
    const Held whole = HeldBy("out.sgy");
    const qint64 wholeSize = whole.Data.size();
    ASSERT_GT(wholeSize, 5'000'000);
    const QByteArray input = job.Project.Read("Seismic/large.sgy");

    // Moments by the bytes written: as soon as the new file is there, its headers, a quarter, a half,
    // three quarters, all of it (the index is being made and the renames come), and a few in between.
    const qint64 trace = 240 + 4 * 500;
    const qint64 moments[] = {
        0,        3600, 3600 + 5 * trace, wholeSize / 4, wholeSize / 2, 3 * wholeSize / 4, wholeSize - trace,
        wholeSize};
    int earlierSeen = 0, newSeen = 0;
    for (const qint64 moment : moments) {
        SCOPED_TRACE(testing::Message() << "killed at " << moment << " bytes");
        ASSERT_EQ(Run(earlierFlow), 0);
        const Held earlier{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")};

        QProcess process;
        Start(process, newFlow);
        WaitFor(process, [&] { return Written(Seismic(), "out.sgy") >= moment; });
        // At the last moments the job may have ended by itself before the kill reaches it.
        process.kill();
        ASSERT_TRUE(process.waitForFinished(PatienceMs) || process.state() == QProcess::NotRunning);

        const Held now{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")};
        if (now == earlier) {
            ++earlierSeen;
        } else {
            // The name may hold the new data before the index follows; whoever opens it next finishes it.
            EXPECT_TRUE(now.Data == whole.Data) << "neither the earlier dataset nor the whole new one";
            SegyIndex::Settle(VokConsole::Silent(), Seismic("out.sgy"));
            EXPECT_TRUE(HeldBy("out.sgy") == whole);
            EXPECT_TRUE(IndexFits("out.sgy"));
            ++newSeen;
        }
        EXPECT_TRUE(job.Project.Read("Seismic/large.sgy") == input);
    }
    EXPECT_GT(earlierSeen, 4);
    RecordProperty("earlier", earlierSeen);
    RecordProperty("new", newSeen);

    // The next job removes what the killed ones left, and writes the whole new dataset.
    std::string printed;
    ASSERT_EQ(Run(newFlow, &printed), 0) << printed;
    EXPECT_TRUE(HeldBy("out.sgy") == whole);
    EXPECT_TRUE(IndexFits("out.sgy"));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
}

TEST_F(OutputSafety, ATerminationSignalMidwayLeavesTheEarlierOutputAndSaysSo)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")};

    QProcess process;
    Start(process, newFlow, "1");
    ASSERT_TRUE(WaitFor(process, [&] { return Written(Seismic(), "out.sgy") > 1'000'000; }));
    // The signal is taken the moment the job goes on, however fast it writes.
    ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
    process.terminate();
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    const std::string printed = process.readAllStandardOutput().toStdString();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, HasSubstr("Its outputs were left as they were."));
    EXPECT_THAT(printed, Not(HasSubstr("complete.")));
    EXPECT_THAT(printed, Not(HasSubstr("Error")));
    EXPECT_TRUE((Held{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")} == earlier));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
}

TEST_F(OutputSafety, ASecondJobOnTheSameOutputRefusesAtItsStart)
{
    const QString other = Copying("small.sgy", "out.sgy", "other.xml");
    QProcess first;
    Start(first, newFlow, "1");
    ASSERT_TRUE(WaitFor(first, [&] { return Written(Seismic(), "out.sgy") > 0; }));
    // Held where it is, with the output claimed, for as long as the second job takes.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);

    std::string printed;
    EXPECT_EQ(Run(other, &printed), 1);
    EXPECT_THAT(printed, HasSubstr("another job"));
    EXPECT_THAT(printed, HasSubstr(Seismic("out.sgy").toStdString()));
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
    ASSERT_TRUE(first.waitForFinished(PatienceMs));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == job.Project.Read("Seismic/large.sgy"));
    EXPECT_TRUE(IndexFits("out.sgy"));
    EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Records.size(), 60U);
}

// A job claims at its start every output that any of its segments will write, and holds them to its end:
// a second job that would write what the first one's later segment writes is refused whenever it starts,
// naming the output and the job that holds it, and the first job ends well with its own output.
TEST_F(OutputSafety, ASecondJobOnALaterSegmentsOutputIsRefusedWhicheverSegmentTheFirstIsIn)
{
    // Segment 1 copies the large dataset to middle.sgy and side.sgy; segment 2 reads middle.sgy back and
    // copies it to out.sgy. Its reader begins a segment, as the help page on flow files shows: no link leads
    // to it, and it is not drawn as a dataset that one would end at.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "large.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "middle.sgy"}});
    job.Flow.From(0).Then<SbSeismicFile>({{"FileName", "side.sgy"}});
    job.Flow.From(1)
        .Then<SbSeismicFile>({{"FileName", "middle.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString twoSegments = job.Project.Write(
        "Flows/Jobs/segments.xml", job.Flow.Xml()
                                       .replace(R"(FromIndex="1")", R"(FromIndex="HeadNode")")
                                       .replace(R"(UniqueID="4" IconType="1")", R"(UniqueID="4")"));
    const QString other = Copying("small.sgy", "out.sgy", "other.xml");

    const std::pair<const char*, std::function<bool()>> moments[] = {
        {"the first segment writing", [&] { return Written(Seismic(), "middle.sgy") > 0; }},
        {"the first segment's output in place", [&] { return QFileInfo::exists(Seismic("middle.sgy")); }},
        {"the second segment writing", [&] { return Written(Seismic(), "out.sgy") > 0; }},
    };
    for (const auto& [moment, reached] : moments) {
        SCOPED_TRACE(moment);
        ASSERT_EQ(Run(earlierFlow), 0);
        const Held earlier = HeldBy("out.sgy");
        SegyIndex::RemoveFiles(Seismic("middle.sgy"));
        QFile::remove(Seismic("middle.sgy"));

        QProcess first;
        Start(first, twoSegments, "1");
        ASSERT_TRUE(WaitFor(first, reached)) << first.readAllStandardOutput().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
        std::string printed;
        EXPECT_EQ(Run(other, &printed), 1);
        EXPECT_THAT(printed,
                    HasSubstr(QString("output file %1 cannot be written: another job (process %2) is "
                                      "writing output %1")
                                  .arg(Seismic("out.sgy"))
                                  .arg(first.processId())
                                  .toStdString()));
        EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        EXPECT_THAT(printed, Not(HasSubstr("Execution of segment")));
        EXPECT_TRUE(HeldBy("out.sgy") == earlier) << "the refused job wrote";

        ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
        ASSERT_TRUE(first.waitForFinished(PatienceMs));
        const std::string firstPrinted = first.readAllStandardOutput().toStdString();
        EXPECT_EQ(first.exitCode(), 0) << firstPrinted;
        EXPECT_THAT(firstPrinted, EndsWith("Processing complete\n"));
        EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == job.Project.Read("Seismic/large.sgy"));
        EXPECT_TRUE(IndexFits("out.sgy"));
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    }
}

namespace {

/// One segment of a flow: the dataset that it reads, the steps that records pass through, and the datasets
/// that the last of them writes. A segment before another writes two, the first of which the next reads.
const QByteArray EarlyMuteLines = "4 KAJ 3.0 Early Mute File\n"
                                  "Primary data sort key:    Field file\n"
                                  "Secondary data sort key:  Channel\n"
                                  "Tertiary data sort key:   Undefined\n"
                                  "Quaternary data sort key: Undefined\n"
                                  "Record flag:              On Primary Sort Key\n"
                                  "1\n"
                                  "1         1\n"
                                  "40.00     0.00\n";

struct SegmentPlan
{
    QString Reads;
    std::vector<std::pair<int, Settings>> Steps;
    QStringList Writes;
    bool ExportsSecond = false; ///< The second output is a SEG-Y export.
    bool Appends = false;       ///< The first output appends to its dataset.
    /// Links cards to the segment's last step.
    std::function<void(FlowBuilder&)> Links = {};
};

/// The flow of the segments, each beginning at its reader as the help page on flow files shows: no link
/// leads to it, and it is not drawn as a dataset that one would end at.
QByteArray SegmentedFlow(TestJob& job, const std::vector<SegmentPlan>& segments)
{
    FlowBuilder& flow = job.NewFlow();
    std::vector<std::pair<int, int>> readersAndFeeds;
    int next = 0, feedsNext = -1;
    for (const SegmentPlan& segment : segments) {
        if (feedsNext >= 0) {
            flow.From(feedsNext);
            readersAndFeeds.emplace_back(next, feedsNext);
        }
        flow.Then<SbSeismicFile>({{"FileName", segment.Reads}});
        int last = next++;
        for (const auto& [code, settings] : segment.Steps) {
            flow.Then(code, settings);
            last = next++;
        }
        if (segment.Links)
            segment.Links(flow);
        for (int output = 0; output < segment.Writes.size(); ++output) {
            flow.From(last);
            if (output == 1 && segment.ExportsSecond)
                flow.Then<SbSegyExport>({{"FileName", segment.Writes[output]}});
            else if (output == 0 && segment.Appends)
                flow.Then<SbSeismicFile>({{"FileName", segment.Writes[output]}, {"AppendOutput", true}});
            else
                flow.Then<SbSeismicFile>({{"FileName", segment.Writes[output]}});
            if (output == 0)
                feedsNext = next;
            ++next;
        }
    }
    QString xml = flow.Xml();
    for (const auto& [reader, feed] : readersAndFeeds) {
        const QString unique = QString::number(reader + 1);
        xml.replace(QString(R"(<ProcessLink FromIndex="%1"/>)").arg(feed),
                    R"(<ProcessLink FromIndex="HeadNode"/>)");
        xml.replace(QString(R"(UniqueID="%1" IconType="1")").arg(unique),
                    QString(R"(UniqueID="%1")").arg(unique));
    }
    return xml.toUtf8();
}

} // namespace

// Every segment's steps are judged before the first segment runs: a refusal that a later segment would meet
// leaves every output of the earlier ones as it was, byte for byte, and the job writes nothing.
TEST_F(OutputSafety, AFaultInALaterSegmentIsRefusedBeforeAnySegmentRunsAndLeavesEveryOutput)
{
    const QStringList outputs{"s1.sgy", "x1.sgy",   "s2.sgy",       "x2.sgy",
                              "s3.sgy", "seg1.sgy", "delivery.sgy", "A.sgy"};
    const std::map<QString, Held> earlier = EarlierOutputs(outputs);
    ASSERT_FALSE(HasFailure());

    const auto threeSegments = [](std::vector<std::pair<int, Settings>> third, const QString& writes) {
        return std::vector<SegmentPlan>{{"large.sgy", {}, {"s1.sgy", "x1.sgy"}},
                                        {"s1.sgy", {}, {"s2.sgy", "x2.sgy"}},
                                        {"s2.sgy", std::move(third), {writes}}};
    };
    const int butterworth = 607, traceHeaderMath = 516, amplitudeEqualisation = 101;
    const struct
    {
        const char* Fault;
        std::vector<SegmentPlan> Segments;
        std::string Refusal;
    } cases[] = {
        {"a text that is no number in segment 3",
         threeSegments({{butterworth, {{"HighCutFrequency", "sixty"}}}}, "s3.sgy"),
         "HighCutFrequency holds \"sixty\", which is not a number.  Correct and resubmit."},
        {"a value outside its row's range in segment 3",
         threeSegments({{amplitudeEqualisation, {{"Clipping", 0}}}}, "s3.sgy"),
         "Clipping must be above 0, not 0.  Correct and resubmit."},
        {"an expression that does not compile in segment 3",
         threeSegments({{traceHeaderMath, {{"Argument1", " ( "}, {"Argument2", "Offset"}}}}, "s3.sgy"),
         "does not compile"},
        {"segment 3 writes what it reads", threeSegments({}, "s2.sgy"), "which this segment uses"},
        // The two-segment example of the help page on flow files.
        {"a filter writes and exports, and segment 2 is refused",
         {{"large.sgy", {{butterworth, {}}}, {"seg1.sgy", "delivery.sgy"}, true},
          {"seg1.sgy", {{amplitudeEqualisation, {{"Clipping", -1}}}}, {"s3.sgy"}}},
         "Clipping must be above 0, not -1.  Correct and resubmit."},
        {"segment 2 reads and writes one file",
         {{"large.sgy", {}, {"A.sgy", "x1.sgy"}}, {"A.sgy", {{butterworth, {}}}, {"A.sgy"}}},
         "which this segment uses"},
    };
    for (const auto& [fault, segments, refusal] : cases) {
        SCOPED_TRACE(fault);
        ExpectRefusedAtTheStart(SegmentedFlow(job, segments), refusal, earlier);
    }
    {
        SCOPED_TRACE("a card's layout in segment 3");
        const QString card = job.Project.Write("Auxiliary/mute.txt", EarlyMuteLines);
        std::vector<SegmentPlan> segments =
            threeSegments({{SbApplyEarlyMute::Info.Code, {{"UseMuteFile", true}}}}, "s3.sgy");
        segments[2].Links = [&card](FlowBuilder& flow) {
            flow.Link<SbEarlyMute>({{"FileName", card}, {"Time_Start_Column", 0}});
        };
        ExpectRefusedAtTheStart(SegmentedFlow(job, segments),
                                "Time_Start_Column must be from 1 to 16777216, not 0.  Correct and resubmit.",
                                earlier);
        // The same layout where it means something reads the card.
        segments[2].Links = [&card](FlowBuilder& flow) {
            flow.Link<SbEarlyMute>({{"FileName", card}, {"Time_Start_Column", 1}});
        };
        std::string printed;
        EXPECT_EQ(Run(job.Project.Write("Flows/Jobs/card.xml", SegmentedFlow(job, segments)), &printed), 0)
            << printed;
    }

    // The same flows without their faults run every segment.
    const QString sound = job.Project.Write(
        "Flows/Jobs/segments.xml",
        SegmentedFlow(job, threeSegments({{butterworth, {{"HighCutFrequency", "60.0"}}}}, "s3.sgy")));
    std::string printed;
    EXPECT_EQ(Run(sound, &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("Execution of segment 3 complete."));
    EXPECT_TRUE(job.Project.Read("Seismic/s2.sgy") == job.Project.Read("Seismic/large.sgy"));
    EXPECT_EQ(ReadDataset(job.Project, "s3.sgy").Records.size(), 60U);
}

// A later segment's steps are judged against the data that each will receive, as the datasets' indexes
// and the steps before them describe it: a time beyond the traces, a window that holds none of their
// samples, a corner above their Nyquist frequency or an append to a dataset of other traces is refused
// before the first segment runs, naming what the traces are.
TEST_F(OutputSafety, WhatALaterSegmentsDataCannotTakeIsRefusedBeforeAnySegmentRuns)
{
    const auto noise = [](const TraceHeaderValues& header, double time) {
        return Noise(header.FieldFile, header.Channel, time);
    };
    // 64 ms of 2 ms samples; the late ones start at -100 ms.
    SaveDataset(job.Project, "short.sgy", MakeGathers({.Records = 4, .Traces = 6, .Samples = 32}, noise));
    TestData late = MakeGathers({.Records = 4, .Traces = 6, .Samples = 32}, noise);
    late.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    late.Description.StartValue = -100;
    SaveDataset(job.Project, "late.sgy", late);

    const QStringList outputs{"s1.sgy", "x1.sgy", "s2.sgy", "x2.sgy", "s3.sgy", "A.sgy"};
    const std::map<QString, Held> earlier = EarlierOutputs(outputs);
    ASSERT_FALSE(HasFailure());

    const auto threeSegments = [](const QString& input, std::vector<std::pair<int, Settings>> third,
                                  bool appends = false) {
        return std::vector<SegmentPlan>{
            {input, {}, {"s1.sgy", "x1.sgy"}},
            {"s1.sgy", {}, {"s2.sgy", "x2.sgy"}},
            {"s2.sgy", std::move(third), {appends ? "A.sgy" : "s3.sgy"}, false, appends}};
    };
    const int trimStatics = 1812, removeDcBias = 514, butterworth = 607, gainControl = 106, footprint = 639;
    const struct
    {
        const char* Fault;
        std::vector<SegmentPlan> Segments;
        std::string Refusal;
    } cases[] = {
        {"a window that starts after the traces",
         threeSegments("short.sgy", {{trimStatics, {{"WinStart", 5000}}}}),
         "WinStart must be a time before the end of the trace, at 64 ms, of traces from 0 to 62 ms, the "
         "input's first and last samples, not 5000.  Correct and resubmit."},
        {"a window after traces that start at -100 ms",
         threeSegments("late.sgy", {{trimStatics, {{"WinStart", -20}}}}),
         "WinStart must be a time before the end of the trace, at -36 ms, of traces from -100 to -38 ms, "
         "the input's first and last samples, not -20."},
        {"a window that holds none of the traces' samples",
         threeSegments("short.sgy",
                       {{removeDcBias, {{"CalcDCWindow", 1}, {"MinTime", 100}, {"MaxTime", 200}}}}),
         "MinTime must be a time before the end of the trace, at 64 ms, of traces from 0 to 62 ms"},
        {"a high cut above the Nyquist frequency of 2 ms data",
         threeSegments("short.sgy", {{butterworth, {{"HighCutFrequency", 900}}}}),
         "HighCutFrequency must be at most 250 Hz, the input's Nyquist frequency, not 900.  Correct and "
         "resubmit."},
        {"a gain window that starts after the traces",
         threeSegments("large.sgy", {{gainControl, {{"Window1Start", 5000}}}}),
         "Window1Start must be a time before the end of the trace, at 1000 ms"},
        {"a step that takes time slices given traces", threeSegments("short.sgy", {{footprint, {}}}),
         "The input data is not slices (dataset kind 31). Poststack Footprint Filtering takes time slices"},
        {"an append of 32 samples to a dataset of 500", threeSegments("short.sgy", {}, true),
         "number of samples for new output does not match \nexisting dataset for appending to file: "},
    };
    for (const auto& [fault, segments, refusal] : cases) {
        SCOPED_TRACE(fault);
        ExpectRefusedAtTheStart(SegmentedFlow(job, segments), refusal, earlier);
    }

    // Within the traces, every segment runs.
    for (const auto& third : std::vector<std::pair<int, Settings>>{
             {trimStatics, {{"WinStart", 20}, {"WinLength", 20}, {"MaxStatic", 4}}},
             {removeDcBias, {{"CalcDCWindow", 1}, {"MinTime", 10}, {"MaxTime", 50}}},
             {butterworth, {{"HighCutFrequency", 200}}}}) {
        const QString sound = job.Project.Write("Flows/Jobs/segments.xml",
                                                SegmentedFlow(job, threeSegments("short.sgy", {third})));
        std::string printed;
        EXPECT_EQ(Run(sound, &printed), 0) << printed;
        EXPECT_THAT(printed, HasSubstr("Execution of segment 3 complete."));
    }
}

// What an earlier segment makes of the traces, cut or resampled, is what a later segment's steps are judged
// against at the job's start: a window that the shorter traces no longer hold, a cutoff above the coarser
// sampling's Nyquist frequency, a search window or a start after the traces.
TEST_F(OutputSafety, ChecksAgainstWhatAnEarlierSegmentMadeOfTheTracesComeBeforeAnySegmentRuns)
{
    // 0 to 1998 ms at 2 ms.
    SaveDataset(job.Project, "long.sgy",
                MakeGathers({.Records = 4, .Traces = 6, .Samples = 1000},
                            [](const TraceHeaderValues& header, double time) {
                                return Noise(header.FieldFile, header.Channel, time);
                            }));
    const QStringList outputs{"s1.sgy", "x1.sgy", "s2.sgy", "x2.sgy", "s3.sgy"};
    const std::map<QString, Held> earlier = EarlierOutputs(outputs);
    ASSERT_FALSE(HasFailure());

    const int resample = 1313, trimStatics = 1812, autopicker = 1816, gainControl = 106;
    const int spectralComparison = 1217, fxDeconvolution = 637, deghosting = 2313, vspDeconvolution = 2212;
    const int fxInterpolation = 527, signalToNoise = 1218, convertedWaveStatics = 1011;
    const std::pair<int, Settings> cutTo996{
        resample, {{"ItResamples", false}, {"ItChangesLength", true}, {"OutputRecordLength", 998}}};
    const std::pair<int, Settings> to8ms{resample, {{"OutputSampleInterval", 8}, {"NyquistCutoff", 50}}};
    const auto threeSegments = [](std::vector<std::pair<int, Settings>> second,
                                  std::vector<std::pair<int, Settings>> third) {
        return std::vector<SegmentPlan>{{"long.sgy", {}, {"s1.sgy", "x1.sgy"}},
                                        {"s1.sgy", std::move(second), {"s2.sgy", "x2.sgy"}},
                                        {"s2.sgy", std::move(third), {"s3.sgy"}}};
    };
    const auto picking = [autopicker](Settings window) {
        window.push_back({"OutputPicksFile", false});
        return std::pair<int, Settings>{autopicker, window};
    };
    const struct
    {
        const char* Fault;
        std::vector<SegmentPlan> Segments;
        std::string Refusal;
    } cases[] = {
        {"a correlation window that ends after traces that segment 2 cut",
         threeSegments({cutTo996}, {{trimStatics, {{"WinStart", 900}, {"WinLength", 400}}}}),
         "the correlation window from WinStart 900 ms, of 400 ms, widened by the largest "
         "static, reaches beyond the trace, from 0 to 996 ms, the input's first and last samples.  Correct "
         "and resubmit."},
        {"an anti-alias cutoff above the Nyquist frequency of segment 2's resampling",
         threeSegments({to8ms}, {{resample, {{"OutputSampleInterval", 16}, {"NyquistCutoff", 70}}}}),
         "NyquistCutoff must be below the input's Nyquist frequency, 62.5 Hz, not 70.  Correct and "
         "resubmit."},
        {"a resampling that starts after the traces",
         threeSegments({cutTo996}, {{resample, {{"ItChangesLength", true}, {"StartTime", 3000}}}}),
         "StartTime 3000 ms lies after the traces, from 0 to 996 ms, the input's first and last samples, "
         "and the output would hold only zeros."},
        {"a search that starts after the traces",
         threeSegments({}, {picking({{"SetStartTime", true}, {"StartTime", 3000}})}),
         "the search window from StartTime 3000 to 1998 ms holds none of the traces' samples"},
        {"a search that starts at the last sample",
         threeSegments({cutTo996}, {picking({{"SetStartTime", true}, {"StartTime", 996}})}),
         "the search window from StartTime 996 to 996 ms holds only one of the traces' samples, which lie from 0 to "
         "996 ms"},
        {"a gain window shorter than the interval of segment 2's resampling",
         threeSegments({to8ms}, {{gainControl, {{"Window1Length", 4}}}}),
         "Window1Length of 4 ms holds no samples.  Correct and resubmit."},
        {"a search that ends at the first sample",
         threeSegments({}, {picking({{"SetEndTime", true}, {"EndTime", 1}})}),
         "the search window from 0 to EndTime 1 ms holds only one"},
        {"a comparison's high cut above the Nyquist frequency of segment 2's resampling",
         threeSegments({to8ms}, {{spectralComparison,
                                  {{"SignatureType", 102},
                                   {"OutputReport", false},
                                   {"ApplyHighCut", true},
                                   {"HighCutFrequency", 100}}}}),
         "High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be at most 62.5 Hz, the input's "
         "Nyquist frequency, not 100.  Correct and resubmit."},
        {"an f-x band above the Nyquist frequency of segment 2's resampling",
         threeSegments({to8ms}, {{fxDeconvolution, {{"MinimumFrequency", 70}, {"MaximumFrequency", 100}}}}),
         "the band from MinimumFrequency 70 Hz to MaximumFrequency 100 Hz holds no frequency of the transform.  "
         "Correct and resubmit."},
        {"a deghosting operator longer than the traces that segment 2 cut",
         threeSegments({cutTo996}, {{deghosting, {{"MaxDelay", 200}, {"FilterLength", 900}}}}),
         "MaxDelay and FilterLength together are longer than the trace: 200 and 900 ms, but the traces are "
         "998 ms long.  Correct and resubmit."},
        {"a VSP operator shorter than the interval of segment 2's resampling",
         threeSegments({to8ms}, {{vspDeconvolution, {{"OperatorLength", 4}}}}),
         "OperatorLength must be at least one sample interval, 8 ms, not 4.  Correct and resubmit."},
        {"an uncut f-x design window longer than the traces that segment 2 cut",
         threeSegments({cutTo996}, {{fxInterpolation, {{"WindowLength", 1500}, {"SpecifyLength", false}}}}),
         "the design window must hold at least one sample and no more than the trace: WindowLength must be "
         "from 2 to 998 ms, not 1500.  Correct and resubmit."},
        {"a bottom mute longer than the traces that segment 2 cut",
         threeSegments({cutTo996}, {{signalToNoise, {{"BottomMute", 1500}}}}),
         "Incorrect Top or Bottom mute definition: BottomMute must be at most the record length, 998 ms, not "
         "1500.  Correct and resubmit."},
        {"a correlation window of fewer than three samples at the interval of segment 2's resampling",
         threeSegments({to8ms}, {{convertedWaveStatics, {{"StartTime", 0}, {"EndTime", 12}}}}),
         "the correlation window from StartTime 0 to EndTime 12 ms, within the trace, is shorter than three "
         "samples of 8 ms.  Correct and resubmit."},
    };
    for (const auto& [fault, segments, refusal] : cases) {
        SCOPED_TRACE(fault);
        ExpectRefusedAtTheStart(SegmentedFlow(job, segments), refusal, earlier);
    }

    // Where the traces hold the windows, every segment runs.
    for (const auto& [second, third] :
         std::vector<std::pair<std::pair<int, Settings>, std::pair<int, Settings>>>{
             {cutTo996, {trimStatics, {{"WinStart", 500}, {"WinLength", 400}}}},
             {to8ms, {resample, {{"OutputSampleInterval", 16}, {"NyquistCutoff", 30}}}},
             {cutTo996, picking({{"SetStartTime", true}, {"StartTime", 994}})},
             {to8ms, {fxDeconvolution, {{"MinimumFrequency", 6}, {"MaximumFrequency", 60}}}},
             {cutTo996, {fxInterpolation, {{"WindowLength", 900}, {"SpecifyLength", false}}}}}) {
        const QString sound = job.Project.Write("Flows/Jobs/segments.xml",
                                                SegmentedFlow(job, threeSegments({second}, {third})));
        std::string printed;
        EXPECT_EQ(Run(sound, &printed), 0) << printed;
        EXPECT_THAT(printed, HasSubstr("Execution of segment 3 complete."));
    }
}

// A file from outside, without an index, is judged by its binary header and its first trace's delay, and
// a job that is refused indexes nothing; one that runs records the delay in the index.
TEST_F(OutputSafety, AnImportIsJudgedByItsFirstTracesDelayBeforeItIndexesTheFile)
{
    TestData late = MakeGathers({.Records = 4, .Traces = 6, .Samples = 32}, [](auto& header, double time) {
        return Noise(header.FieldFile, header.Channel, time);
    });
    late.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    SaveDataset(job.Project, "foreign.sgy", late);
    ASSERT_TRUE(QFile::remove(Seismic("foreign.indx")));

    const auto importing = [&](float windowStart) {
        job.NewFlow()
            .Then<SbSegyImport>(ShotByShotImport("foreign.sgy"))
            .Then(1812, {{"WinStart", windowStart}, {"WinLength", 20}, {"MaxStatic", 4}})
            .Then<SbSeismicFile>({{"FileName", "imported.sgy"}});
        return job.SaveFlow("import.xml");
    };
    std::string printed;
    EXPECT_EQ(Run(importing(-20), &printed), 1);
    EXPECT_THAT(printed,
                HasSubstr("WinStart must be a time before the end of the trace, at -36 ms, of traces "
                          "from -100 to -38 ms, the input's first and last samples, not -20."));
    EXPECT_THAT(printed, Not(HasSubstr("Execution of segment")));
    EXPECT_FALSE(QFileInfo::exists(Seismic("foreign.indx")));
    EXPECT_FALSE(QFileInfo::exists(Seismic("imported.sgy")));

    ASSERT_EQ(Run(importing(-80), &printed), 0) << printed;
    EXPECT_EQ(ReadDataset(job.Project, "foreign.sgy").Description.StartValue, -100);
    EXPECT_EQ(ReadDataset(job.Project, "imported.sgy").Description.StartValue, -100);
}

// A dataset whose file was only touched keeps its kind when its index is rebuilt, so that records of that
// kind are appended to it, in the third segment as in the first.
TEST_F(OutputSafety, AnAppendToATouchedDatasetOfItsKindGoesThrough)
{
    const auto stacked = [](int seed) {
        TestData data =
            MakeGathers({.Records = 3, .Traces = 4, .Samples = 100}, [seed](auto& header, double time) {
                return Noise(header.FieldFile + seed, header.Channel, time);
            });
        data.Description.Kind = DatasetKind::Stack;
        return data;
    };
    SaveDataset(job.Project, "stack-in.sgy", stacked(0));
    SaveDataset(job.Project, "stack-out.sgy", stacked(5));
    const QByteArray earlier = job.Project.Read("Seismic/stack-out.sgy");
    QFile touched(Seismic("stack-out.sgy"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_EQ(SegyIndex::Check(Seismic("stack-out.sgy")).State, IndexState::Stale);

    const QString flow = job.Project.Write(
        "Flows/Jobs/segments.xml", SegmentedFlow(job, {{"stack-in.sgy", {}, {"s1.sgy", "x1.sgy"}},
                                                       {"s1.sgy", {}, {"s2.sgy", "x2.sgy"}},
                                                       {"s2.sgy", {}, {"stack-out.sgy"}, false, true}}));
    std::string printed;
    EXPECT_EQ(Run(flow, &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("Execution of segment 3 complete."));
    const TestData appended = ReadDataset(job.Project, "stack-out.sgy");
    EXPECT_EQ(appended.Description.Kind, DatasetKind::Stack);
    // The appended gathers have the CMPs of the earlier ones, and join their records.
    EXPECT_EQ(TraceCount(appended), 24) << printed;
    EXPECT_TRUE(job.Project.Read("Seismic/stack-out.sgy").startsWith(earlier));
    EXPECT_TRUE(IndexFits("stack-out.sgy"));
}

namespace {

/// Shots of field files `first` on, of 3 channels, laid out from the standard in IEEE (5) or IBM (1) floats.
void PutShots(const QString& path, int format, int first, int shots, int samples)
{
    LaidOutSegy file;
    if (format == 1)
        file.BinaryFormat = 1;
    for (int fieldFile = first; fieldFile < first + shots; ++fieldFile)
        std::ranges::move(RisingTraces(3, samples, fieldFile, 100, fieldFile),
                          std::back_inserter(file.Traces));
    QByteArray bytes = file.Bytes();
    // The samples are whole numbers, which both formats hold exactly.
    for (qint64 trace = 3600; format == 1 && trace < bytes.size(); trace += 240 + 4 * samples) {
        for (qint64 at = trace + 240; at < trace + 240 + 4 * samples; at += 4) {
            const auto ieee = qFromBigEndian<quint32>(bytes.constData() + at);
            qToBigEndian<quint32>(IbmWord(std::bit_cast<float>(ieee)), bytes.data() + at);
        }
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

std::vector<int> FieldFilesOf(const TestData& data)
{
    std::vector<int> numbers;
    for (const SeismicRecord& record : data.Records)
        for (const SeismicTrace& trace : record)
            numbers.push_back(static_cast<int>(trace.Header.FieldFile));
    return numbers;
}

} // namespace

// The import of the README appends the shots of another file to its own output, as the output holds them:
// in IEEE floats, of the dimension that the import gives. Only a dataset of another shape is refused, at the
// job's start, naming both values.
TEST_F(OutputSafety, AnImportAppendsOntoItsOwnOutputAndOnlyAnotherShapeIsRefusedAtTheStart)
{
    const auto flow = [&](const QString& input, std::optional<int> dimension, const QString& output,
                          bool appends) {
        Settings settings = ShotByShotImport(input);
        if (dimension)
            settings.push_back({"Dimension", *dimension});
        job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>(
            {{"FileName", output}, {"AppendOutput", appends}});
        return job.Flow.Xml();
    };
    const auto importing = [&](const QString& input, std::optional<int> dimension, const QString& output,
                               bool appends) {
        return job.Project.Write("Flows/Jobs/import.xml", flow(input, dimension, output, appends));
    };
    for (const auto& [format, dimension] : {std::pair{5, std::optional(2)},
                                            {1, std::optional(2)},
                                            {1, std::optional<int>()},
                                            {5, std::optional<int>()}}) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", dimension " << dimension.value_or(0));
        for (const QString& name : QDir(Seismic()).entryList({"*.sgy", "*.indx"}, QDir::Files))
            if (!name.startsWith("small") && !name.startsWith("large"))
                QFile::remove(Seismic(name));
        PutShots(Seismic("day1.sgy"), format, 1, 2, 40);
        PutShots(Seismic("day2.sgy"), format, 3, 2, 40);
        PutShots(Seismic("longer.sgy"), format, 5, 1, 50);
        std::string printed;
        ASSERT_EQ(Run(importing("day1.sgy", dimension, "line.sgy", true), &printed), 0) << printed;
        ASSERT_EQ(Run(importing("day2.sgy", dimension, "line.sgy", true), &printed), 0) << printed;
        TestData line = ReadDataset(job.Project, "line.sgy");
        EXPECT_EQ(FieldFilesOf(line), (std::vector{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
        EXPECT_EQ(line.Description.Dimension, dimension.value_or(0));
        EXPECT_EQ(line.Description.SampleFormatCode, SampleFormat::IeeeFloat);
        // Rising samples: channel x 100 + sample + field file, whatever the input's format.
        EXPECT_EQ(line.Records[3][1].Samples()[7], 2 * 100 + 7 + 4);

        // Imported again, the same file is appended again; a copy of the line is appended to a dataset
        // that the import made, and the line is written anew by it.
        ASSERT_EQ(Run(importing("day2.sgy", dimension, "line.sgy", true), &printed), 0) << printed;
        EXPECT_EQ(FieldFilesOf(ReadDataset(job.Project, "line.sgy")).size(), 18U);
        ASSERT_EQ(Run(importing("day1.sgy", dimension, "other.sgy", false), &printed), 0) << printed;
        ASSERT_EQ(Run(Copying("line.sgy", "other.sgy", "copy.xml", {{"AppendOutput", true}}), &printed), 0)
            << printed;
        EXPECT_EQ(FieldFilesOf(ReadDataset(job.Project, "other.sgy")).size(), 24U);
        ASSERT_EQ(Run(importing("day1.sgy", dimension, "line.sgy", false), &printed), 0) << printed;
        EXPECT_EQ(FieldFilesOf(ReadDataset(job.Project, "line.sgy")), (std::vector{1, 1, 1, 2, 2, 2}));

        // Another sample count, another dimension: refused before anything is written.
        const std::map<QString, Held> earlier{{"line.sgy", HeldBy("line.sgy")}};
        const QString line6 = Seismic("line.sgy");
        ExpectRefusedAtTheStart(
            job.Project.Read("Flows/Jobs/" +
                             QFileInfo(importing("longer.sgy", dimension, "line.sgy", true)).fileName()),
            "number of samples for new output does not match \nexisting dataset for "
            "appending to file: " +
                line6.toStdString() + ": 50 against the dataset's 40",
            earlier);
        ExpectRefusedAtTheStart(
            job.Project.Read("Flows/Jobs/" +
                             QFileInfo(importing("day2.sgy", 3, "line.sgy", true)).fileName()),
            "survey dimension for new output does not match \nexisting dataset for appending to file: " +
                line6.toStdString() + ": 3 against the dataset's " + std::to_string(dimension.value_or(0)),
            earlier);
    }
}

// An import writes the dimension that it is given, also where an earlier import of another left its index
// beside the input.
// Appends of every kind in rounds, and readers of the dataset started at random moments while they run:
// each reader ends well with the dataset as the last commit before it began left it, byte for byte, never
// a torn record, and the append goes on beside it; once it has committed, the next reader reads it all.
TEST_F(OutputSafety, AReaderBesideALiveAppendOfAnyKindReadsWhatWasCommittedBeforeItBegan)
{
    constexpr int Samples = 1000, TapeShots = 2000;
    QDir().mkpath(Seismic("Field"));
    const auto importing = [&](const QString& input, const QString& output, bool appends,
                               const QString& name) {
        // Of the dimension that real-time records have.
        Settings settings = ShotByShotImport(input);
        settings.push_back({"Dimension", 2});
        job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>(
            {{"FileName", output}, {"AppendOutput", appends}});
        return job.SaveFlow(name);
    };
    std::string said;
    PutShots(Seismic("day.sgy"), 5, 1, 4, Samples);
    ASSERT_EQ(Run(importing("day.sgy", "grow.sgy", false, "start.xml"), &said), 0) << said;
    const QString tapeImport = importing("tape.sgy", "tape-set.sgy", false, "tape.xml");
    job.NewFlow()
        .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
        .Then<SbSeismicFile>({{"FileName", "grow.sgy"}, {"AppendOutput", true}});
    const QString realTime = job.SaveFlow("watch.xml");
    const std::vector<std::pair<std::string, QString>> appends{
        {"real time", realTime},
        {"seismic file", Copying("tape-set.sgy", "grow.sgy", "append.xml", {{"AppendOutput", true}})},
        {"import", importing("tape.sgy", "grow.sgy", true, "import-append.xml")},
        // Shots that the dataset holds already: the index's run carries their order.
        {"shots again", Copying("tape-set.sgy", "grow.sgy", "append-again.xml", {{"AppendOutput", true}})}};
    // What a reader makes of the dataset; every reader is a copy by its index, which numbers the traces
    // afresh.
    const QString reading = Copying("grow.sgy", "read.sgy", "read.xml");
    const auto read = [&](std::string& printed) {
        EXPECT_EQ(Run(reading, &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("must be rebuilt"))) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("was not built from the data file beside it"))) << printed;
        return job.Project.Read("Seismic/read.sgy");
    };

    std::mt19937 random(111);
    // Each append's shots come after all that the dataset holds, as a recorder's do, but those of shots
    // again.
    int readBeside = 0, readLive = 0, shot = 5, traces = 0;
    for (int round = 1; round <= 2; ++round) {
        for (const auto& [kind, flow] : appends) {
            SCOPED_TRACE(testing::Message() << kind << ", round " << round);
            for (const QString& name : QDir(Seismic("Field")).entryList(QDir::Files))
                QFile::remove(Seismic("Field/" + name));
            const bool isRealTime = kind == "real time", again = kind == "shots again";
            if (!isRealTime) {
                PutShots(Seismic("tape.sgy"), 5, again ? round : shot, TapeShots, Samples);
                shot += again ? 0 : TapeShots;
                ASSERT_EQ(Run(tapeImport, &said), 0) << said;
            }
            const QByteArray before = job.Project.Read("Seismic/grow.sgy");
            const QByteArray readBefore = read(said);
            QProcess appender;
            Start(appender, flow);
            QElapsedTimer sinceShot;
            sinceShot.start();
            const auto feed = [&] {
                if (isRealTime && sinceShot.elapsed() > 100) {
                    PutShots(Seismic(QString("Field/shot%1.sgy").arg(shot)), 5, shot, 1, Samples);
                    ++shot;
                    sinceShot.restart();
                }
            };
            // A real-time append commits what it has now and then, as it goes on.
            const QString journal = SegyIndex::JournalPath(Seismic("grow.sgy"));
            const auto committedSoFar = [&] {
                const std::optional<FileStamp> stamp = SegyIndex::ReadJournal(Seismic("grow.sgy"));
                return stamp && stamp->Size > before.size();
            };
            ASSERT_TRUE(WaitFor(appender, [&] {
                feed();
                return QFileInfo(Seismic("grow.sgy")).size() > before.size() &&
                       (!isRealTime || committedSoFar());
            })) << appender.readAllStandardOutput().toStdString();
            std::vector<QByteArray> reads;
            for (int reader = 0; reader < 3; ++reader) {
                QTest::qWait(std::uniform_int_distribution(0, 30)(random));
                feed();
                reads.push_back(read(said));
                // The append had not committed when the reader ended: its journal goes in its commit.
                if (QFile::exists(journal)) {
                    ++readBeside;
                    if (isRealTime)
                        readLive += reads.back().size() > readBefore.size();
                    else
                        EXPECT_TRUE(reads.back() == readBefore)
                            << "a reader beside the append reads what it began with";
                }
            }
            if (isRealTime)
                appender.terminate();
            ASSERT_TRUE(appender.state() == QProcess::NotRunning || appender.waitForFinished(PatienceMs));
            const std::string appended = appender.readAllStandardOutput().toStdString();
            EXPECT_EQ(appender.exitCode(), 0) << appended;
            const QByteArray after = job.Project.Read("Seismic/grow.sgy");
            EXPECT_GT(after.size(), before.size());
            EXPECT_TRUE(after.startsWith(before));
            const QByteArray readAfter = read(said);
            EXPECT_GT(readAfter.size(), readBefore.size());
            // Whole shots of three traces of the last commit before each reader, the records before them
            // byte for byte.
            constexpr int TraceBytes = 240 + 4 * Samples;
            for (const QByteArray& each : reads) {
                EXPECT_TRUE(each == readBefore || each == readAfter ||
                            (isRealTime && readAfter.startsWith(each)));
                EXPECT_EQ((each.size() - 3600) % (3 * TraceBytes), 0);
            }
            EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
            // What was appended follows what the index held, in runs that merge by tiers: no more than a
            // few of each.
            SegyIndexFile index;
            ASSERT_TRUE(index.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(Seismic("grow.sgy"))));
            EXPECT_GT(index.Properties.Description.TotalTraces, traces);
            EXPECT_LE(index.AppendedRunCount(), 3 * SegyIndexFile::MergeFanout);
            EXPECT_TRUE(!again || index.SortedRunCount() > 0);
            traces = index.Properties.Description.TotalTraces;
        }
    }
    EXPECT_GT(readBeside, 0);
    EXPECT_GT(readLive, 0) << "readers beside a real-time append read what it acquired until its last commit";

    // The dataset reads as it does through an index built whole from its data.
    const QByteArray appendedRead = read(said);
    QFile touched(Seismic("grow.sgy"));
    ASSERT_TRUE(
        touched.open(QIODevice::ReadWrite) &&
        touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_EQ(Run(reading, &said), 0) << said;
    EXPECT_THAT(said, HasSubstr("was not built from the data file beside it"));
    EXPECT_TRUE(job.Project.Read("Seismic/read.sgy") == appendedRead);
    SegyIndexFile whole;
    ASSERT_TRUE(whole.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(Seismic("grow.sgy"))));
    EXPECT_EQ(whole.AppendedRunCount(), 0);
}

// The first day of a survey: the real-time input makes its dataset, and readers started beside it at random
// moments each end well with a prefix of its shots, whole and byte for byte, holding every shot that the job
// had acquired 3 s before the reader began.
TEST_F(OutputSafety, AReaderBesideARealTimeInputThatMakesItsDatasetHoldsEveryShotOfThreeSecondsBefore)
{
    constexpr int Samples = 100, ShotBytes = 3 * (240 + 4 * Samples);
    QDir().mkpath(Seismic("Field"));
    job.NewFlow()
        .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
        .Then<SbSeismicFile>({{"FileName", "rt.sgy"}});
    const QString realTime = job.SaveFlow("watch.xml");
    const QString reading = Copying("rt.sgy", "read.sgy", "read.xml");
    const auto read = [&] { return ReadWholeShots(reading, ShotBytes); };
    const auto shotsIn = [&](const QByteArray& bytes) { return (bytes.size() - 3600) / ShotBytes; };

    std::mt19937 random(SeedOfTheRun());
    QProcess acquisition;
    auto stop = qScopeGuard([&] {
        acquisition.kill();
        acquisition.waitForFinished(PatienceMs);
    });
    Start(acquisition, realTime, "1");
    QElapsedTimer clock;
    clock.start();
    int put = 0;
    qint64 lastPut = -1000;
    std::vector<qint64> acquired; // When each shot's record reached the dataset, on the clock.
    const auto feed = [&](bool more) {
        if (more && clock.elapsed() - lastPut > 250) {
            ++put;
            PutShots(Seismic(QString("Field/shot%1.sgy").arg(put)), 5, put, 1, Samples);
            lastPut = clock.elapsed();
        }
        const qint64 size = QFileInfo(Seismic("rt.sgy")).size();
        while (size >= 3600 + (std::ssize(acquired) + 1) * ShotBytes)
            acquired.push_back(clock.elapsed());
    };
    ASSERT_TRUE(WaitFor(acquisition, [&] {
        feed(true);
        return !acquired.empty();
    })) << acquisition.readAllStandardOutput().toStdString();

    std::vector<QByteArray> reads;
    const qint64 first = acquired.front();
    while (clock.elapsed() - first < 7000) {
        const qint64 wait = clock.elapsed() + std::uniform_int_distribution(0, 700)(random);
        while (clock.elapsed() < wait) {
            feed(true);
            QTest::qWait(20);
        }
        feed(true);
        const qint64 began = clock.elapsed();
        const auto due = std::ranges::count_if(acquired, [&](qint64 at) { return at + 3000 <= began; });
        reads.push_back(read());
        EXPECT_GE(shotsIn(reads.back()), due) << began - first << " ms after the first shot";
    }
    // Every shot is committed as the job goes on.
    QByteArray whole;
    for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 30'000;) {
        if (!waited.isValid())
            waited.start();
        feed(false);
        if (shotsIn(whole = read()) == put)
            break;
        QTest::qWait(200);
    }
    EXPECT_EQ(shotsIn(whole), put);
    acquisition.terminate();
    ASSERT_TRUE(acquisition.state() == QProcess::NotRunning || acquisition.waitForFinished(PatienceMs));
    const std::string said = acquisition.readAllStandardOutput().toStdString();
    ASSERT_EQ(acquisition.exitCode(), 0) << said;
    EXPECT_THAT(said, HasSubstr(QString("rt.sgy holds %1 records.").arg(put).toStdString()));

    EXPECT_TRUE(read() == whole);
    for (const QByteArray& each : reads)
        EXPECT_TRUE(whole.mid(3600).startsWith(each.mid(3600))) << "a prefix of the records, byte for byte";
    EXPECT_GT(shotsIn(reads.back()), 0);
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    EXPECT_TRUE(IndexFits("rt.sgy"));
}

// A survey grown in rounds by every way of appending (the real-time input from nothing and onto the dataset,
// Seismic File appends, imports that append, reshoots), with readers started at random moments beside the
// appends and appends killed and stopped: every reader ends well with the records committed before it
// began, each a real-time reader with every shot committed before it; every kill and stop leaves the
// dataset as it was; and the grown survey reads byte for byte as one import of the same shots.
TEST_F(OutputSafety, ASurveyGrownByEveryAppendReadsBesideItAndAtLastAsOneImportOfItsShots)
{
    constexpr int Samples = 100, ShotBytes = 3 * (240 + 4 * Samples), TapeShots = 800, LiveShots = 12;
    QDir().mkpath(Seismic("Field"));
    const auto importing = [&](const QString& input, const QString& output, bool appends,
                               const QString& name) {
        Settings settings = ShotByShotImport(input);
        settings.push_back({"Dimension", 2});
        job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>(
            {{"FileName", output}, {"AppendOutput", appends}});
        return job.SaveFlow(name);
    };
    const auto watching = [&](bool appends, const QString& name) {
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", "grow.sgy"}, {"AppendOutput", appends}});
        return job.SaveFlow(name);
    };
    const QString tapeImport = importing("tape.sgy", "tape-set.sgy", false, "tape.xml");
    struct Append
    {
        std::string Kind;
        QString Flow;
        bool RealTime = false, Again = false;
    };
    const std::vector<Append> appends{
        {"real time from nothing", watching(false, "watch-new.xml"), true},
        {"seismic file", Copying("tape-set.sgy", "grow.sgy", "append.xml", {{"AppendOutput", true}})},
        {"import", importing("tape.sgy", "grow.sgy", true, "import-append.xml")},
        {"real time", watching(true, "watch.xml"), true},
        {"reshoot", Copying("tape-set.sgy", "grow.sgy", "reshoot.xml", {{"AppendOutput", true}}), false,
         true},
        {"import of a reshoot", importing("tape.sgy", "grow.sgy", true, "import-reshoot.xml"), false, true}};
    const QString reading = Copying("grow.sgy", "read.sgy", "read.xml");
    const auto read = [&] { return ReadWholeShots(reading, ShotBytes); };
    const auto shotsIn = [&](const QByteArray& bytes) { return (bytes.size() - 3600) / ShotBytes; };

    std::mt19937 random(SeedOfTheRun());
    // The shots in the order in which they were appended, for one import of them all: the traces of a tape,
    // or the field files that came in real time, as one real-time job gives them.
    QDir().mkpath(Seismic("Live"));
    std::vector<std::variant<QByteArray, int>> pieces;
    qint64 appendedShots = 0;
    const auto take = [&](const QString& path) {
        pieces.emplace_back(job.Project.Read("Seismic/" + path).mid(3600));
        appendedShots += std::get<QByteArray>(pieces.back()).size() / ShotBytes;
    };
    const auto takeLive = [&](int fieldFile) {
        ASSERT_TRUE(QFile::copy(Seismic(QString("Field/shot%1.sgy").arg(fieldFile)),
                                Seismic(QString("Live/shot%1.sgy").arg(fieldFile))));
        pieces.emplace_back(fieldFile);
        ++appendedShots;
    };
    int shot = 1, readBeside = 0, readLive = 0, stopped = 0;
    for (int round = 1; round <= 2; ++round) {
        for (const auto& [kind, flow, isRealTime, again] : appends) {
            if (kind == "real time from nothing" && round > 1)
                continue;
            SCOPED_TRACE(testing::Message() << kind << ", round " << round);
            for (const QString& name : QDir(Seismic("Field")).entryList(QDir::Files))
                QFile::remove(Seismic("Field/" + name));
            const int first = again ? 1 + (round - 1) * TapeShots / 2 : shot;
            if (!isRealTime) {
                PutShots(Seismic("tape.sgy"), 5, first, TapeShots, Samples);
                shot += again ? 0 : TapeShots;
                std::string said;
                ASSERT_EQ(Run(tapeImport, &said), 0) << said;
            }
            const bool exists = QFileInfo::exists(Seismic("grow.sgy"));
            const QByteArray readBefore = exists ? read() : QByteArray();
            const qint64 sizeBefore = QFileInfo(Seismic("grow.sgy")).size();

            // A kill or a stop before the append commits leaves the dataset as it was; it is appended again.
            if (!isRealTime && (round == 2 || again)) {
                for (const bool kills : {true, false}) {
                    QProcess appender;
                    Start(appender, flow);
                    const bool grew =
                        WaitFor(appender, [&] { return QFileInfo(Seismic("grow.sgy")).size() > sizeBefore; });
                    if (grew)
                        kills ? appender.kill() : appender.terminate();
                    ASSERT_TRUE(appender.state() == QProcess::NotRunning ||
                                appender.waitForFinished(PatienceMs));
                    if (appender.exitStatus() == QProcess::NormalExit && appender.exitCode() == 0)
                        FAIL() << "the append ended before its " << (kills ? "kill" : "stop");
                    ++stopped;
                    EXPECT_TRUE(read() == readBefore) << (kills ? "killed" : "stopped");
                }
            }

            QProcess appender;
            auto end = qScopeGuard([&] {
                appender.kill();
                appender.waitForFinished(PatienceMs);
            });
            Start(appender, flow, isRealTime ? "1" : "2");
            QElapsedTimer clock;
            clock.start();
            qint64 lastPut = -1000;
            int put = 0;
            std::vector<std::pair<qint64, qint64>> commits; // When a journal named more, and its size.
            const QString journal = SegyIndex::JournalPath(Seismic("grow.sgy"));
            const auto feed = [&] {
                if (isRealTime && put < LiveShots && clock.elapsed() - lastPut > 150) {
                    PutShots(Seismic(QString("Field/shot%1.sgy").arg(shot)), 5, shot, 1, Samples);
                    ++shot, ++put;
                    lastPut = clock.elapsed();
                }
                if (const std::optional<FileStamp> stamp = SegyIndex::ReadJournal(Seismic("grow.sgy"));
                    isRealTime && stamp && (commits.empty() || stamp->Size > commits.back().second))
                    commits.emplace_back(clock.elapsed(), stamp->Size);
            };
            ASSERT_TRUE(WaitFor(appender, [&] {
                feed();
                return QFileInfo(Seismic("grow.sgy")).size() > sizeBefore;
            })) << appender.readAllStandardOutput().toStdString();
            std::vector<QByteArray> reads;
            for (int reader = 0; reader < (isRealTime ? 5 : 3); ++reader) {
                const qint64 wait =
                    clock.elapsed() + std::uniform_int_distribution(0, isRealTime ? 600 : 40)(random);
                while (clock.elapsed() < wait) {
                    feed();
                    QTest::qWait(10);
                }
                feed();
                const qint64 committed = commits.empty() ? 0 : (commits.back().second - 3600) / ShotBytes;
                const bool beside = QFile::exists(journal);
                reads.push_back(read());
                if (!beside || !QFile::exists(journal))
                    continue;
                ++readBeside;
                if (isRealTime) {
                    EXPECT_GE(shotsIn(reads.back()), committed)
                        << "every shot committed before the reader began";
                    readLive += shotsIn(reads.back()) > shotsIn(readBefore);
                } else {
                    EXPECT_TRUE(reads.back() == readBefore)
                        << "a reader beside the append reads what it began with";
                }
            }
            if (isRealTime) {
                // Every shot is acquired and committed before the stop that ends the acquisition.
                for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 30'000;
                     QTest::qWait(100)) {
                    if (!waited.isValid())
                        waited.start();
                    feed();
                    if (put == LiveShots && !commits.empty() &&
                        commits.back().second >= (exists ? sizeBefore : 3600) + qint64{LiveShots} * ShotBytes)
                        break;
                }
                appender.terminate();
            }
            ASSERT_TRUE(appender.state() == QProcess::NotRunning || appender.waitForFinished(PatienceMs));
            const std::string appended = appender.readAllStandardOutput().toStdString();
            ASSERT_EQ(appender.exitCode(), 0) << appended;
            // What the dataset held already is named.
            EXPECT_EQ(again, appended.find("already holds field file") != std::string::npos) << appended;
            if (isRealTime)
                for (int each = shot - put; each < shot; ++each)
                    takeLive(each);
            else
                take("tape.sgy");

            const QByteArray readAfter = read();
            EXPECT_EQ(shotsIn(readAfter), appendedShots);
            for (const QByteArray& each : reads)
                EXPECT_TRUE(each == readBefore || each == readAfter ||
                            (isRealTime && readAfter.mid(3600).startsWith(each.mid(3600))));
            EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
        }
    }
    EXPECT_GT(readBeside, 0);
    EXPECT_GT(readLive, 0)
        << "readers beside the real-time input read what it acquired until its last commit";
    EXPECT_EQ(stopped, 12);

    // One import of the same shots in the same order reads byte for byte as the grown survey.
    const QByteArray grown = read();
    const int liveShots = static_cast<int>(
        std::ranges::count_if(pieces, [](const auto& piece) { return std::holds_alternative<int>(piece); }));
    {
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Live"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", "live.sgy"}});
        QProcess live;
        Start(live, job.SaveFlow("live.xml"), "1");
        ASSERT_TRUE(WaitFor(live, [&] {
            return QFileInfo(Seismic("live.sgy")).size() >= 3600 + qint64{liveShots} * ShotBytes;
        }));
        live.terminate();
        ASSERT_TRUE(live.waitForFinished(PatienceMs));
        ASSERT_EQ(live.exitCode(), 0);
    }
    std::map<int, QByteArray> acquired;
    const QByteArray liveBytes = job.Project.Read("Seismic/live.sgy");
    for (qint64 at = 3600; at + ShotBytes <= liveBytes.size(); at += ShotBytes)
        acquired[qFromBigEndian<qint32>(liveBytes.constData() + at + 8)] = liveBytes.mid(at, ShotBytes);
    QByteArray all = job.Project.Read("Seismic/tape.sgy").left(3600);
    for (const auto& piece : pieces)
        all +=
            std::holds_alternative<int>(piece) ? acquired[std::get<int>(piece)] : std::get<QByteArray>(piece);
    WriteFileBytes(Seismic("all.sgy"), all);
    std::string said;
    ASSERT_EQ(Run(importing("all.sgy", "whole.sgy", false, "whole.xml"), &said), 0) << said;
    ASSERT_EQ(Run(Copying("whole.sgy", "read.sgy", "read-whole.xml"), &said), 0) << said;
    EXPECT_TRUE(job.Project.Read("Seismic/read.sgy").mid(3600) == grown.mid(3600));
}

// Onto a dataset whose index lists six runs, a real-time append commits what it has acquired every 2
// seconds from its start, as onto one of none: six appends of a tape leave three runs once merged, and the
// commits do not wait for as many seconds as there were runs.
TEST_F(OutputSafety, ARealTimeAppendOntoAGrownDatasetCommitsEveryTwoSeconds)
{
    constexpr int Samples = 100;
    QDir().mkpath(Seismic("Field"));
    Settings settings = ShotByShotImport("day.sgy");
    settings.push_back({"Dimension", 2});
    job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>({{"FileName", "grow.sgy"}});
    const QString start = job.SaveFlow("start.xml");
    Settings tapeSettings = ShotByShotImport("tape.sgy");
    tapeSettings.push_back({"Dimension", 2});
    job.NewFlow()
        .Then<SbSegyImport>(tapeSettings)
        .Then<SbSeismicFile>({{"FileName", "grow.sgy"}, {"AppendOutput", true}});
    const QString tape = job.SaveFlow("tape.xml");
    job.NewFlow()
        .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
        .Then<SbSeismicFile>({{"FileName", "grow.sgy"}, {"AppendOutput", true}});
    const QString realTime = job.SaveFlow("watch.xml");
    std::string said;
    PutShots(Seismic("day.sgy"), 5, 1, 4, Samples);
    ASSERT_EQ(Run(start, &said), 0) << said;
    int shot = 5;
    for (int round = 0; round < 6; ++round, shot += 2) {
        PutShots(Seismic("tape.sgy"), 5, shot, 2, Samples);
        ASSERT_EQ(Run(tape, &said), 0) << said;
    }
    SegyIndexFile index;
    ASSERT_TRUE(index.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(Seismic("grow.sgy"))));
    EXPECT_EQ(index.AppendedRunCount(), 3);

    const qint64 before = QFileInfo(Seismic("grow.sgy")).size();
    QProcess appender;
    Start(appender, realTime);
    QElapsedTimer running, sinceShot;
    running.start();
    sinceShot.start();
    std::set<qint64> committed;
    while (running.elapsed() < 9000 && appender.state() == QProcess::Running) {
        if (sinceShot.elapsed() > 200) {
            PutShots(Seismic(QString("Field/shot%1.sgy").arg(shot)), 5, shot, 1, Samples);
            ++shot;
            sinceShot.restart();
        }
        if (const std::optional<FileStamp> stamp = SegyIndex::ReadJournal(Seismic("grow.sgy"));
            stamp && stamp->Size > before)
            committed.insert(stamp->Size);
        QTest::qWait(20);
    }
    appender.terminate();
    ASSERT_TRUE(appender.waitForFinished(PatienceMs));
    EXPECT_EQ(appender.exitCode(), 0) << appender.readAllStandardOutput().toStdString();
    // Every 2 seconds, from its start: not as many seconds apart as there are runs.
    EXPECT_GE(committed.size(), 3U);
}

TEST_F(OutputSafety, AnImportWritesTheDimensionItIsGivenWhateverTheInputsIndexSays)
{
    PutShots(Seismic("field.sgy"), 1, 1, 2, 40);
    for (const int dimension : {3, 2, 3}) {
        Settings settings = ShotByShotImport("field.sgy");
        settings.push_back({"Dimension", dimension});
        job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        std::string printed;
        ASSERT_EQ(Run(job.SaveFlow("import.xml"), &printed), 0) << printed;
        EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Description.Dimension, dimension);
    }
}

// What a killed writer left beside an output, however deep its temporary names, the next job that writes
// the output removes; what belongs to other outputs stays.
TEST_F(OutputSafety, TheNextJobRemovesEveryLeftoverOfItsOutputAtAnyDepthOfTemporaryNames)
{
    const QString append = Copying("small.sgy", "out.sgy", "append.xml", {{"AppendOutput", true}});
    const QStringList leftovers{"..out.indx.sbtmp-pw8ei8.part.sbtmp-1031wis.part",
                                "..out.sgy.appending.sbtmp-1mmkjtf.part", ".out.sgy.lock",
                                ".out.sgy.sbtmp-k1ll3d.part", ".out.indx.sbtmp-k1ll3d.part"};
    const QString others = ".other.sgy.sbtmp-k1ll3d.part";
    for (const QString& flow : {earlierFlow, append}) {
        SCOPED_TRACE(flow.toStdString());
        ASSERT_EQ(Run(earlierFlow), 0);
        for (const QString& name : leftovers + QStringList{others})
            WriteFileBytes(Seismic(name), QByteArray(29, 'x'));
        std::string printed;
        ASSERT_EQ(Run(flow, &printed), 0) << printed;
        EXPECT_EQ(JobFiles(Seismic()), QStringList{others});
        EXPECT_TRUE(IndexFits("out.sgy"));
    }
}

// The dataset that a link leads to, in another project's folder, keeps an index that its own readers find:
// the new one is written beside it, and one left beside the link from before goes.
TEST_F(OutputSafety, AnOutputThatIsASymlinkStaysOneAndItsIndexGoesBesideTheFileItLeadsTo)
{
    const QString elsewhere = job.Project.Path("Elsewhere/Seismic");
    QDir().mkpath(elsewhere);
    ASSERT_EQ(Run(Copying("small.sgy", elsewhere + "/target.sgy", "there.xml")), 0);
    ASSERT_TRUE(QFile::exists(elsewhere + "/target.indx"));
    ASSERT_TRUE(QFile::link(elsewhere + "/target.sgy", Seismic("link.sgy")));
    job.Project.Write("Seismic/link.indx", job.Project.Read("Seismic/small.indx"));

    std::string printed;
    ASSERT_EQ(Run(Copying("large.sgy", "link.sgy", "linked.xml"), &printed), 0) << printed;
    EXPECT_TRUE(QFileInfo(Seismic("link.sgy")).isSymLink());
    EXPECT_TRUE(ReadFileBytes(elsewhere + "/target.sgy") == job.Project.Read("Seismic/large.sgy"));
    EXPECT_FALSE(QFile::exists(Seismic("link.indx"))) << "an index beside the link describes earlier data";
    EXPECT_EQ(SegyIndex::Check(elsewhere + "/target.sgy").State, IndexState::Current);
    EXPECT_TRUE(IndexFits("link.sgy"));
    EXPECT_EQ(ReadDataset(job.Project, "link.sgy").Records.size(), 60U);
    EXPECT_THAT(JobFiles(elsewhere), testing::IsEmpty());
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    // Read where it lies, as its own project reads it, and through the link.
    for (const QString& input : {elsewhere + "/target.sgy", QString("link.sgy")}) {
        SCOPED_TRACE(input.toStdString());
        ASSERT_EQ(Run(Copying(input, "read-back.sgy", "read-back.xml"), &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("it is rebuilt")));
        EXPECT_THAT(printed, Not(HasSubstr("has no index")));
        EXPECT_TRUE(job.Project.Read("Seismic/read-back.sgy") == job.Project.Read("Seismic/large.sgy"));
    }
}

// Two datasets whose names differ only in their extension would have one index. A job that would write
// either, or build its index, while the other is there or being written, is refused naming it, and a reader
// leaves what a live writer of the other has written of the index.
TEST_F(OutputSafety, ADatasetThatWouldShareAnIndexIsRefusedNamingTheOtherAndAReaderLeavesTheOthersWriterAlone)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    std::string printed;
    EXPECT_EQ(Run(Copying("large.sgy", "out.segy", "segy.xml"), &printed), 1);
    EXPECT_THAT(printed,
                HasSubstr(QString("output file %1 cannot be written: its index %2 is also that of %3")
                              .arg(Seismic("out.segy"), Seismic("out.indx"), Seismic("out.sgy"))
                              .toStdString()));
    EXPECT_FALSE(QFile::exists(Seismic("out.segy")));
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);

    // A pair made outside: reading the one that the index does not describe would take the other's index.
    job.Project.Write("Seismic/out.segy", job.Project.Read("Seismic/large.sgy"));
    EXPECT_EQ(Run(Copying("out.segy", "copy.sgy", "read-segy.xml"), &printed), 1);
    EXPECT_THAT(
        printed,
        HasSubstr(
            QString("%1 is also that of %2").arg(Seismic("out.indx"), Seismic("out.sgy")).toStdString()));
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);
    ExpectReadWithoutRebuilding("out.sgy");
    QFile::remove(Seismic("out.segy"));

    // A live writer of out.segy, before its index is in place: its part of the index stays.
    const QString part = ".out.indx.sbtmp-l1ve.part";
    job.Project.Write("Seismic/" + part, QByteArray(earlier.Index.size(), '\0'));
    {
        const OutputLock live(Seismic("out.segy"));
        ASSERT_TRUE(live.IsHeld()) << live.Reason().toStdString();
        ASSERT_EQ(Run(Copying("out.sgy", "copy.sgy", "copy.xml"), &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("ended before it was whole")));
        EXPECT_TRUE(QFile::exists(Seismic(part)));
        EXPECT_EQ(Run(Copying("small.sgy", "out.sgy", "over.xml"), &printed), 1);
        EXPECT_THAT(printed, HasSubstr("is also that of " + Seismic("out.segy").toStdString()));
        EXPECT_TRUE(QFile::exists(Seismic(part)));
    }
    // Once no job holds either, it is a leftover.
    ASSERT_EQ(Run(Copying("out.sgy", "copy.sgy", "copy.xml"), &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("ended before it was whole"));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);
}

namespace {

/// A small file system of its own, mounted on a folder, with as much room left as a filler file leaves.
/// Where the machine lets no test mount one, it is not mounted, and says why.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, const char* size) : m_folder(folder)
    {
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, size) == 0)
            m_mounted = true;
        else
            m_reason = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsMounted() const { return m_mounted; }
    const char* Reason() const { return m_reason.c_str(); }

    /// Fills the disk but for about `bytes` (in whole pages).
    void LeaveRoom(qint64 bytes) const
    {
        const QString filler = m_folder + "/filler";
        QFile::remove(filler);
        struct statvfs room = {};
        ASSERT_EQ(::statvfs(QFile::encodeName(m_folder).constData(), &room), 0);
        const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
        ASSERT_GE(free, bytes);
        WriteFileBytes(filler, QByteArray(free - bytes, '\0'));
    }

private:
    QString m_folder;
    bool m_mounted = false;
    std::string m_reason;
};

} // namespace

// A real small disk needs the right to mount one; without it, FailingDisk's tests fail every write of a
// job in-process instead (tests/steps/catalogue/FailingDiskTest.cpp).
TEST_F(OutputSafety, AFullDiskFailsTheJobAndLeavesTheEarlierOutputBehindItsSymlink)
{
    const QString disk = job.Project.Path("SmallDisk");
    const SmallDisk small(disk, "size=2m");
    if (!small.IsMounted())
        GTEST_SKIP() << "no small tmpfs can be mounted here (" << small.Reason()
                     << "); FailingDiskTest fails every write of a job instead";

    WriteFileBytes(disk + "/out.sgy", {});
    ASSERT_TRUE(QFile::link(disk + "/out.sgy", Seismic("full.sgy")));
    ASSERT_EQ(Run(Copying("small.sgy", "full.sgy", "small-full.xml")), 0);
    const Held earlier{job.Project.Read("Seismic/full.sgy"), ReadFileBytes(disk + "/out.indx")};
    ASSERT_FALSE(earlier.Data.isEmpty());

    std::string printed;
    EXPECT_EQ(Run(Copying("large.sgy", "full.sgy", "large-full.xml"), &printed), 1);
    EXPECT_THAT(printed, HasSubstr("No space left on device"));
    EXPECT_THAT(printed, HasSubstr("Write failure occured for file : full.sgy"));
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));
    EXPECT_TRUE(QFileInfo(Seismic("full.sgy")).isSymLink());
    EXPECT_TRUE((Held{job.Project.Read("Seismic/full.sgy"), ReadFileBytes(disk + "/out.indx")} == earlier));
    EXPECT_THAT(JobFiles(disk), testing::IsEmpty());
}

namespace {

/// A process that may write files of at most `limit` bytes, as a batch system sets with ulimit -f, and that
/// a write beyond would end by its signal unless it ignores it.
class SizeLimitedProcess : public QProcess
{
public:
    explicit SizeLimitedProcess(rlim_t limit) : m_limit(limit) {}

protected:
    // Between the fork and the exec of a threaded test, straight to the kernel: a call that the thread
    // checker intercepts may wait there for a lock that another thread of the test held at the fork.
    void setupChildProcess() override
    {
        const struct rlimit limit = {m_limit, m_limit};
        ::syscall(SYS_prlimit64, 0, RLIMIT_FSIZE, &limit, nullptr);
        // The kernel's own layout of an action: handler, flags, restorer and mask.
        const struct
        {
            void (*Handler)(int);
            unsigned long Flags;
            void (*Restorer)();
            std::uint64_t Mask;
        } byDefault = {SIG_DFL, 0, nullptr, 0};
        ::syscall(SYS_rt_sigaction, SIGXFSZ, &byDefault, nullptr, sizeof byDefault.Mask);
    }

private:
    rlim_t m_limit;
};

} // namespace

// A write beyond the limit fails as on a full disk: the job says which file and what the limit is, the
// append is cut back to the earlier dataset, and what the first segment put in place stands.
// An input cut short while a job reads it, after its index was read, does not read where its traces were:
// the job fails naming the file, and the earlier output stays as it was.
TEST_F(OutputSafety, AnInputCutShortAfterItWasIndexedFailsTheJobNamingItAndLeavesTheEarlierOutput)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    const QString input = Seismic("large.sgy");
    const qint64 size = QFileInfo(input).size();
    const QByteArray inputIndex = job.Project.Read("Seismic/large.indx");

    QProcess process;
    Start(process, newFlow, "1");
    ASSERT_TRUE(WaitFor(process, [&] { return Written(Seismic(), "out.sgy") > 500'000; }));
    const auto pid = static_cast<pid_t>(process.processId());
    ::kill(pid, SIGSTOP);
    ASSERT_TRUE(QFile::resize(input, size * 3 / 4));
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    const std::string printed = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << printed;
    EXPECT_THAT(printed,
                HasSubstr("Error occurred reading from file: large.sgy - the file ends before byte "));
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Processing complete")));
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);
    // A reader leaves the index as it found it: the next job finds it stale and rebuilds it.
    EXPECT_EQ(job.Project.Read("Seismic/large.indx"), inputIndex);
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
}

TEST_F(OutputSafety, AJobUnderAFileSizeLimitFailsInTheMiddleOfAnAppendAndLeavesEveryOutput)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    const QByteArray earlierIndex = job.Project.Read("Seismic/out.indx");
    const qint64 earlierSize = earlier.Data.size();
    const QString flow = job.Project.Write("Flows/Jobs/limited.xml",
                                           SegmentedFlow(job, {{"small.sgy", {}, {"s1.sgy", "x1.sgy"}},
                                                               {"s1.sgy", {}, {"out.sgy"}, false, true}}));
    // Past the earlier dataset, halfway through what the append adds.
    const qint64 limit = earlierSize + (earlierSize - 3600) / 2;

    SizeLimitedProcess process(static_cast<rlim_t>(limit));
    Start(process, flow);
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    const std::string printed = process.readAllStandardOutput().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << printed;
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(printed, HasSubstr("Error occurred writing to file: "));
    EXPECT_THAT(printed, HasSubstr(QString("File too large (the files that this job writes are limited to %1 "
                                           "bytes)")
                                       .arg(limit)
                                       .toStdString()));
    EXPECT_THAT(printed, HasSubstr("Segment 1 had put its outputs in place, and they stand"));
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);
    EXPECT_EQ(job.Project.Read("Seismic/out.indx"), earlierIndex) << "the index, its record of the data too";
    ExpectReadWithoutRebuilding("out.sgy");
    for (const char* output : {"s1.sgy", "x1.sgy"}) {
        EXPECT_TRUE(job.Project.Read(QString("Seismic/") + output) == job.Project.Read("Seismic/small.sgy"))
            << output;
        EXPECT_TRUE(IndexFits(output)) << output;
    }
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
}

// Two jobs started at one moment on one output, again and again: one writes it, and the other is refused,
// naming the process of the one that holds it.
TEST_F(OutputSafety, OfTwoJobsStartedAtOnceOnOneOutputTheRefusedOneNamesTheHolder)
{
    const QString other = Copying("large.sgy", "out.sgy", "other.xml");
    int refusals = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QProcess jobs[2];
        Start(jobs[0], newFlow);
        Start(jobs[1], other);
        const qint64 processes[2] = {jobs[0].processId(), jobs[1].processId()};
        std::string printed[2];
        for (int index = 0; index < 2; ++index) {
            ASSERT_TRUE(jobs[index].waitForFinished(PatienceMs));
            printed[index] = jobs[index].readAllStandardOutput().toStdString();
        }
        for (int index = 0; index < 2; ++index) {
            if (jobs[index].exitCode() == 0)
                continue;
            ++refusals;
            EXPECT_EQ(jobs[1 - index].exitCode(), 0) << printed[1 - index];
            EXPECT_THAT(printed[index], HasSubstr(QString("another job (process %1) is writing output %2")
                                                      .arg(processes[1 - index])
                                                      .arg(Seismic("out.sgy"))
                                                      .toStdString()));
        }
        EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == job.Project.Read("Seismic/large.sgy"));
        EXPECT_TRUE(IndexFits("out.sgy"));
    }
    EXPECT_GT(refusals, 0) << "the two jobs never overlapped";
}

TEST_F(OutputSafety, AnAppendThatIsKilledOrStoppedEndsTheDatasetAtItsEarlierLastRecord)
{
    const QString append = Copying("large.sgy", "out.sgy", "append.xml", {{"AppendOutput", true}});
    const QString readBack = Copying("out.sgy", "copy.sgy", "read.xml");

    ASSERT_EQ(Run(earlierFlow), 0);
    std::string printed;
    ASSERT_EQ(Run(append, &printed), 0) << printed;
    // The records of the two share their field file numbers, and are read as one each.
    EXPECT_EQ(QFileInfo(Seismic("out.sgy")).size(),
              QFileInfo(Seismic("small.sgy")).size() + QFileInfo(Seismic("large.sgy")).size() - 3600);
    EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Records.size(), 60U);
    EXPECT_TRUE(IndexFits("out.sgy"));

    for (const bool kills : {true, false}) {
        SCOPED_TRACE(kills ? "killed" : "stopped");
        ASSERT_EQ(Run(earlierFlow), 0);
        const Held earlier{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")};
        const qint64 earlierSize = earlier.Data.size();

        QProcess process;
        Start(process, append, "1");
        ASSERT_TRUE(
            WaitFor(process, [&] { return QFileInfo(Seismic("out.sgy")).size() > earlierSize + 1'000'000; }));
        ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
        kills ? process.kill() : process.terminate();
        ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
        ASSERT_TRUE(process.waitForFinished(PatienceMs));
        if (kills) {
            // The appended records are still there, past the journal of the earlier length.
            EXPECT_GT(QFileInfo(Seismic("out.sgy")).size(), earlierSize);
            EXPECT_TRUE(QFile::exists(SegyIndex::JournalPath(Seismic("out.sgy"))));
            EXPECT_EQ(SegyIndex::Check(Seismic("out.sgy")).EarlierData->Size, earlierSize);
        } else {
            EXPECT_NE(process.exitCode(), 0);
            EXPECT_THAT(process.readAllStandardOutput().toStdString(), EndsWith("Processing stopped\n"));
            EXPECT_TRUE(
                (Held{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")} == earlier));
        }

        // A reader honours the journal: the file is cut back, and nothing past the earlier records is read.
        ASSERT_EQ(Run(readBack, &printed), 0) << printed;
        if (kills) {
            EXPECT_THAT(printed, HasSubstr("did not finish: the file is cut back"));
        }
        EXPECT_EQ(ReadDataset(job.Project, "copy.sgy").Records.size(), 6U);
        EXPECT_TRUE(
            (Held{job.Project.Read("Seismic/out.sgy"), job.Project.Read("Seismic/out.indx")} == earlier));
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    }
}

namespace {

/// Shots of field files `first` on, of 4 channels, on one line of bins that advance a bin a shot, so that
/// each shot's bins meet the bins of the three before it.
void PutBinShots(const QString& path, int first, int shots)
{
    LaidOutSegy file;
    for (int fieldFile = first; fieldFile < first + shots; ++fieldFile)
        for (LaidOutTrace& trace : RisingTraces(4, 50, fieldFile, 100, fieldFile)) {
            trace.CmpLine = 1;
            trace.CmpLocation = fieldFile + trace.Channel;
            file.Traces.push_back(std::move(trace));
        }
    const QByteArray bytes = file.Bytes();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

// An import that appends a tape to a dataset indexed by bin, whose bins meet the dataset's, killed at every
// call that it makes on the dataset's files from its first on the index to its last: the next reader reads
// the dataset as it was, or with the whole tape, as through an index built whole from its data.
// Once onto the recorder's file alone, and once onto it grown by three tapes, where the append's run is the
// fourth of its tier and the append merges the four.
TEST_F(OutputSafety, AnAppendByBinKilledAtAnyCallOnItsIndexLeavesTheDatasetAsItWasOrWithTheWholeTape)
{
    if (const char* why = WhyTheKillToolCannotRun())
        GTEST_SKIP() << why;
    const Settings byBin{{"PrimarySortKey", TraceHeaderKey::CmpLine},
                         {"SecondarySortKey", TraceHeaderKey::CmpLocation},
                         {"RecordKey", RecordFlag::OnSecondary}};
    const auto importing = [&](const QString& input) {
        Settings settings = byBin;
        settings.push_back({"FileName", input});
        return settings;
    };
    PutBinShots(Seismic("tape.sgy"), 13, 6);
    job.NewFlow().Then<SbSegyImport>(importing("bins.sgy"));
    const QString start = job.SaveFlow("start.xml");
    job.NewFlow()
        .Then<SbSegyImport>(importing("tape.sgy"))
        .Then<SbSeismicFile>({{"FileName", "bins.sgy"}, {"AppendOutput", true}});
    const QString append = job.SaveFlow("append.xml");
    const QString reading = Copying("bins.sgy", "copy.sgy", "read.xml");
    for (const int earlierTapes : {0, SegyIndexFile::MergeFanout - 1}) {
        SCOPED_TRACE(testing::Message() << "onto " << earlierTapes << " tapes");
        // The recorder's file itself, indexed by bin: its index holds the order after the rows.
        SegyIndex::RemoveFiles(Seismic("bins.sgy"));
        PutBinShots(Seismic("bins.sgy"), 1, 12);
        std::string said;
        ASSERT_EQ(Run(start, &said), 0) << said;
        for (int tape = 0; tape < earlierTapes; ++tape)
            ASSERT_EQ(Run(append, &said), 0) << said;
        const Held earlier = HeldBy("bins.sgy");
        // With the data file's time of change, which its index records.
        const QTemporaryDir kept;
        const auto copyDataset = [](const QString& from, const QString& to) {
            return QProcess::execute("cp", {"-p", from + "/bins.sgy", from + "/bins.indx", to}) == 0;
        };
        ASSERT_TRUE(copyDataset(Seismic(), kept.path()));
        ASSERT_EQ(Run(reading, &said), 0) << said;
        const QByteArray earlierRead = job.Project.Read("Seismic/copy.sgy");

        // Run whole, the append adds a run with an order of its own, and the dataset reads as through an
        // index built from its data.
        const QTemporaryDir logs;
        const QString log = logs.filePath("calls.txt");
        QProcess counted;
        counted.setProcessEnvironment(KillingEnvironment(Seismic(), 0, log));
        Start(counted, append, "1");
        ASSERT_TRUE(counted.waitForFinished(PatienceMs));
        ASSERT_EQ(counted.exitCode(), 0) << counted.readAllStandardOutput().toStdString();
        const Held appended = HeldBy("bins.sgy");
        SegyIndexFile index;
        ASSERT_TRUE(index.ReadHeader(VokConsole::Silent(), Seismic("bins.indx")));
        EXPECT_TRUE(index.OrderStored);
        EXPECT_EQ(std::pair(index.AppendedRunCount(), index.SortedRunCount()), std::pair(1, 1));
        const int appendedTraces = index.Properties.Description.TotalTraces;
        ASSERT_EQ(Run(reading, &said), 0) << said;
        const QByteArray wholeRead = job.Project.Read("Seismic/copy.sgy");
        EXPECT_EQ(ReadDataset(job.Project, "copy.sgy").Records.size(), 12U + 6 + 3);
        {
            QFile touched(Seismic("bins.sgy"));
            ASSERT_TRUE(touched.open(QIODevice::ReadWrite) &&
                        touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                            QFileDevice::FileModificationTime));
        }
        ASSERT_EQ(Run(reading, &said), 0) << said;
        EXPECT_THAT(said, HasSubstr("was not built from the data file beside it"));
        EXPECT_TRUE(job.Project.Read("Seismic/copy.sgy") == wholeRead);

        const QStringList calls = QString::fromUtf8(ReadFileBytes(log)).split('\n', Qt::SkipEmptyParts);
        const auto onIndex = [](const QString& call) { return call.contains("bins.indx"); };
        const auto first = std::find_if(calls.begin(), calls.end(), onIndex);
        ASSERT_NE(first, calls.end()) << calls.join('\n').toStdString();
        int killed = 0, keptEarlier = 0, keptWhole = 0, killedInMerge = 0;
        for (auto call = first; call != calls.end(); ++call) {
            const int killAt = static_cast<int>(call - calls.begin()) + 1;
            SCOPED_TRACE(testing::Message() << "killed at call " << killAt << ", " << call->toStdString());
            ASSERT_TRUE(copyDataset(kept.path(), Seismic()));
            QProcess process;
            process.setProcessEnvironment(KillingEnvironment(Seismic(), killAt));
            Start(process, append, "1");
            ASSERT_TRUE(process.waitForFinished(PatienceMs));
            killed += process.exitStatus() == QProcess::CrashExit;
            // Killed once the tape's run stood, before the merge took it: the runs as they were with it.
            SegyIndexFile left;
            killedInMerge += left.ReadHeader(VokConsole::Silent(), Seismic("bins.indx")) &&
                             left.Properties.Description.TotalTraces == appendedTraces &&
                             left.SortedRunCount() > 1;
            ASSERT_EQ(Run(reading, &said), 0) << said;
            const QByteArray read = job.Project.Read("Seismic/copy.sgy");
            EXPECT_TRUE(read == earlierRead || read == wholeRead);
            (read == earlierRead ? keptEarlier : keptWhole) += 1;
            EXPECT_TRUE(HeldBy("bins.sgy") == (read == earlierRead ? earlier : appended));
            EXPECT_EQ(SegyIndex::Check(Seismic("bins.sgy")).State, IndexState::Current);
            EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
        }
        EXPECT_GT(killed, 0);
        EXPECT_GT(keptEarlier, 0);
        EXPECT_GT(keptWhole, 0);
        EXPECT_EQ(killedInMerge > 0, earlierTapes > 0);
    }
}

TEST_F(OutputSafety, AnIndexCutShortIsRebuiltFromItsDataAndTheJobReadsAsFromTheWholeOne)
{
    ASSERT_EQ(Run(newFlow), 0);
    const Held fromWholeIndex = HeldBy("out.sgy");
    const QByteArray index = job.Project.Read("Seismic/large.indx");
    WriteFileBytes(Seismic("large.indx"), index.left(index.size() / 2));

    std::string printed;
    ASSERT_EQ(Run(newFlow, &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("large.sgy is cut short or damaged (it holds " +
                                   std::to_string(index.size() / 2) + " bytes"));
    EXPECT_THAT(printed, HasSubstr("its rows are read again from the data file"));
    EXPECT_TRUE(HeldBy("out.sgy") == fromWholeIndex);
    EXPECT_EQ(ComparableIndex(job.Project.Read("Seismic/large.indx")), ComparableIndex(index));
    EXPECT_TRUE(IndexFits("large.sgy"));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
}

namespace {

/// Whether the process catches SIGTERM, by its status in /proc; false once it is gone.
bool CatchesTermination(qint64 process)
{
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
    return false;
}

/// A moment of a job's run, as seen from outside: from what it printed so far, and its files.
struct Moment
{
    const char* Name;
    std::function<bool(const std::string& printed, qint64 process)> Reached;
    bool operator==(std::string_view name) const { return name == Name; }
};

bool Holds(const std::string& printed, const char* text) { return printed.find(text) != std::string::npos; }

} // namespace

class StopAcrossTheEnd : public OutputSafety
{
protected:
    /// How a job that was stopped at a moment ended.
    struct Ending
    {
        int Code = -1; ///< -1 when a signal ended it.
        std::string Printed;
    };

    /// Runs `flow`, and once `moment` is reached stops it as a user does. The process is held by SIGSTOP
    /// where it is, so that SIGTERM lands there however fast the job goes on.
    Ending StopAt(const QString& flow, const Moment& moment)
    {
        QProcess process;
        // One worker writes each record as it has it, so that what the file holds tells how far the job is.
        Start(process, flow, "1");
        const qint64 id = process.processId();
        std::string printed;
        WaitFor(process, [&] {
            process.waitForReadyRead(0);
            printed += process.readAllStandardOutput().toStdString();
            return moment.Reached(printed, id);
        });
        if (process.state() == QProcess::Running && ::kill(pid_t(id), SIGSTOP) == 0) {
            ::kill(pid_t(id), SIGTERM);
            ::kill(pid_t(id), SIGCONT);
        }
        EXPECT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(PatienceMs));
        printed += process.readAllStandardOutput().toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, printed};
    }

    /// Stops `flow` two seconds after its console says "Processing record 1 of", inside a record that takes
    /// longer; gives how the job ended and the milliseconds from the signal to its end.
    std::pair<Ending, qint64> StopTwoSecondsIntoTheFirstRecord(const QString& flow)
    {
        QElapsedTimer sinceSignal;
        QElapsedTimer inRecord;
        const Ending ending =
            StopAt(flow, {"two seconds into the record", [&](const std::string& printed, qint64) {
                              if (!inRecord.isValid() && Holds(printed, "Processing record 1 of"))
                                  inRecord.start();
                              const bool reached = inRecord.isValid() && inRecord.elapsed() > 2000;
                              if (reached)
                                  sinceSignal.start();
                              return reached;
                          }});
        return {ending, sinceSignal.elapsed()};
    }

    /// Stops `flow` two seconds into its first record, which takes far longer alone: the job ends stopped
    /// within seconds of the signal, says so and nothing else, and leaves out.sgy as `earlier` held it.
    void StopsWithinSecondsInsideItsFirstRecord(const QString& flow, const Held& earlier,
                                                const std::string& name)
    {
        const auto [ending, stoppedAfter] = StopTwoSecondsIntoTheFirstRecord(flow);
        RecordProperty(name + " stopped after, ms", static_cast<int>(stoppedAfter));
        EXPECT_EQ(ending.Code, 1) << ending.Printed;
        EXPECT_THAT(ending.Printed,
                    HasSubstr("Execution of segment 1 stopped.  Its outputs were left as they were."));
        EXPECT_THAT(ending.Printed, EndsWith("Processing stopped\n"));
        EXPECT_THAT(ending.Printed, Not(HasSubstr("Error")));
        EXPECT_THAT(ending.Printed, Not(HasSubstr("complete.")));
        EXPECT_LT(stoppedAfter, StopWithinMs) << ending.Printed;
        EXPECT_TRUE(HeldBy("out.sgy") == earlier);
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    }

    /// From records still to come to the process's exit: `written` is what the file being written holds,
    /// `whole` what it holds at the end, `putInPlace` that the data stand at the output's name.
    static std::vector<Moment> AcrossTheEnd(const std::function<qint64()>& written, qint64 whole,
                                            const std::function<bool()>& putInPlace,
                                            const std::function<bool()>& indexing)
    {
        constexpr qint64 record = 48 * (240 + 4 * 500);
        return {
            {"half written", [=](const auto&, qint64) { return written() >= whole / 2; }},
            {"two records to go", [=](const auto&, qint64) { return written() >= whole - 2 * record; }},
            {"the last record begun", [=](const auto&, qint64) { return written() > whole - record; }},
            {"all written", [=](const auto&, qint64) { return written() >= whole; }},
            {"the index being made", [=](const auto&, qint64) { return indexing(); }},
            {"put in place", [=](const auto&, qint64) { return putInPlace(); }},
            {"the closing line",
             [](const std::string& printed, qint64) { return Holds(printed, "Processing complete"); }},
            {"the process ending",
             [](const std::string& printed, qint64 process) {
                 return Holds(printed, "Processing complete") && !CatchesTermination(process);
             }},
        };
    }

    /// Each outcome is the earlier output with a nonzero exit and the words for it, or the whole new one
    /// with exit 0 and no word of a stop that left the outputs as they were. True for the second.
    bool EarlierOrWhole(const Ending& ending, const Held& earlier, const Held& whole) const
    {
        EXPECT_NE(ending.Code, -1) << "ended by the signal\n" << ending.Printed;
        if (ending.Code != 0) {
            EXPECT_EQ(ending.Code, 1);
            EXPECT_TRUE(HeldBy("out.sgy") == earlier) << "a job that says it stopped changed its output";
            EXPECT_THAT(ending.Printed, HasSubstr("Its outputs were left as they were."));
            EXPECT_THAT(ending.Printed, EndsWith("Processing stopped\n"));
            return false;
        }
        EXPECT_TRUE(HeldBy("out.sgy") == whole) << "a job that completed left no whole output";
        EXPECT_TRUE(IndexFits("out.sgy"));
        EXPECT_THAT(ending.Printed, Not(HasSubstr("left as they were")));
        EXPECT_THAT(ending.Printed, EndsWith("Processing complete\n"));
        return true;
    }

    /// A stop while records are to come stops the job; one after its closing line is too late.
    static void ExpectAtMoment(const Moment& moment, const Ending& ending)
    {
        if (moment == "half written") {
            EXPECT_NE(ending.Code, 0) << "a stop while records were to come did not stop the job";
        }
        if (moment == "the closing line" || moment == "the process ending" ||
            Holds(ending.Printed, "The stop came too late")) {
            EXPECT_EQ(ending.Code, 0);
        }
    }

    /// Stops `flow` twice at each moment, each time over the earlier output that `earlierFlow` writes, which
    /// must then be `earlier`. `endedWell` checks an ending and says whether the new output stands.
    void StopTwiceAtEach(const std::vector<Moment>& moments, const QString& flow, const Held& earlier,
                         const std::function<bool(const Ending&)>& endedWell)
    {
        int earlierSeen = 0, wholeSeen = 0;
        for (int round = 0; round < 2; ++round) {
            for (const Moment& moment : moments) {
                SCOPED_TRACE(moment.Name);
                ASSERT_EQ(Run(earlierFlow), 0);
                ASSERT_TRUE(HeldBy("out.sgy") == earlier);
                const Ending ending = StopAt(flow, moment);
                ++(endedWell(ending) ? wholeSeen : earlierSeen);
                EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
                ExpectAtMoment(moment, ending);
            }
        }
        RecordProperty("earlier", earlierSeen);
        RecordProperty("whole", wholeSeen);
    }

    bool TemporaryIndexExists() const
    {
        return std::ranges::any_of(JobFiles(Seismic()), [](const QString& name) {
            return SavingFile::IsTemporaryName(name, "out.indx");
        });
    }
};

TEST_F(StopAcrossTheEnd, AnOverwriteStoppedAtAnyMomentLeavesTheEarlierOutputOrEndsWellWithTheNewOne)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    ASSERT_EQ(Run(newFlow), 0);
    const Held whole = HeldBy("out.sgy");
    const qint64 wholeSize = whole.Data.size();
    const std::vector<Moment> moments =
        AcrossTheEnd([&] { return Written(Seismic(), "out.sgy"); }, wholeSize,
                     [&] { return QFileInfo(Seismic("out.sgy")).size() == wholeSize; },
                     [&] { return TemporaryIndexExists(); });
    StopTwiceAtEach(moments, newFlow, earlier,
                    [&](const Ending& ending) { return EarlierOrWhole(ending, earlier, whole); });
}

// An append that said it stopped has appended nothing, so that running it again appends its records once.
TEST_F(StopAcrossTheEnd, AnAppendStoppedAtAnyMomentAndRunAgainIfItSaidSoAppendsOnce)
{
    const QString append = Copying("large.sgy", "out.sgy", "append.xml", {{"AppendOutput", true}});
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    ASSERT_EQ(Run(append), 0);
    const Held appended = HeldBy("out.sgy");
    const qint64 earlierSize = earlier.Data.size(), wholeSize = appended.Data.size();
    const std::vector<Moment> moments = AcrossTheEnd(
        [&] { return QFileInfo(Seismic("out.sgy")).size() - earlierSize; }, wholeSize - earlierSize,
        // The journal of the earlier length is written before the first appended byte, and goes at the end.
        [&] {
            return QFileInfo(Seismic("out.sgy")).size() > earlierSize &&
                   !QFile::exists(SegyIndex::JournalPath(Seismic("out.sgy")));
        },
        [&] { return TemporaryIndexExists(); });

    StopTwiceAtEach(moments, append, earlier, [&](const Ending& ending) {
        const bool endedWell = EarlierOrWhole(ending, earlier, appended);
        if (!endedWell) {
            std::string printed;
            EXPECT_EQ(Run(append, &printed), 0) << printed;
            EXPECT_TRUE(HeldBy("out.sgy") == appended);
        }
        EXPECT_EQ(QFileInfo(Seismic("out.sgy")).size(), wholeSize) << "appended twice, or not at all";
        return endedWell;
    });
}

// A later segment may read what an earlier one wrote, so a segment's outputs take their places when it ends
// well; a job stopped in a later segment says which outputs stand.
TEST_F(StopAcrossTheEnd, AJobStoppedInItsSecondSegmentNamesTheOutputsOfTheFirst)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    // Segment 1 copies the large dataset to middle.sgy and side.sgy; segment 2, which follows middle.sgy,
    // writes records of its own to out.sgy.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "large.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "middle.sgy"}});
    job.Flow.From(0).Then<SbSeismicFile>({{"FileName", "side.sgy"}});
    job.Flow.From(1)
        .ThenPlugin(Built("libcounting_step"), {{"Records", 20'000}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = job.Project.Write(
        "Flows/Jobs/segments.xml", job.Flow.Xml().replace(R"(FromIndex="1")", R"(FromIndex="HeadNode")"));

    const Ending ending = StopAt(flow, {"the second segment writing", [&](const std::string&, qint64) {
                                            return Written(Seismic(), "out.sgy") > 1'000'000;
                                        }});
    EXPECT_EQ(ending.Code, 1);
    EXPECT_THAT(ending.Printed, HasSubstr("Execution of segment 1 complete."));
    EXPECT_THAT(ending.Printed,
                HasSubstr("Execution of segment 2 stopped.  Its outputs were left as they were."));
    EXPECT_THAT(ending.Printed,
                HasSubstr(QString("Segment 1 had put its outputs in place, and they stand: %1, %2\n")
                              .arg(Seismic("side.sgy"), Seismic("middle.sgy"))
                              .toStdString()));
    EXPECT_THAT(ending.Printed, EndsWith("Processing stopped\n"));
    EXPECT_TRUE(job.Project.Read("Seismic/middle.sgy") == job.Project.Read("Seismic/large.sgy"));
    EXPECT_TRUE(job.Project.Read("Seismic/side.sgy") == job.Project.Read("Seismic/large.sgy"));
    EXPECT_TRUE(IndexFits("middle.sgy"));
    EXPECT_TRUE(HeldBy("out.sgy") == earlier);
}

// A stop inside a long record gives it up between the pieces of its work: a one-record migration that takes
// far longer alone ends stopped within seconds of the signal, and leaves the earlier output as it was.
TEST_F(StopAcrossTheEnd, AStopInsideALongRecordEndsTheJobWithinSecondsAndLeavesTheEarlierOutput)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const Held earlier = HeldBy("out.sgy");
    // One stacked line of 1,400 traces of 16 s, which the migration takes as one record.
    SaveDataset(job.Project, "line.sgy",
                MakeGathers({.Traces = 1400, .Samples = 4000, .SampleInterval = 4},
                            [](const TraceHeaderValues& header, double time) {
                                return Ricker(time - 2000 - header.Channel);
                            }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "line.sgy"}})
        .Then<SbPhaseShftMig>(
            {{"ConstantVelocity", 2000}, {"ItSpecifiesSpacing", true}, {"TraceSpacing", 12.5}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = job.SaveFlow("migration.xml");

    // Alone, the record takes some fifteen seconds at one worker, far more under a sanitizer.
    StopsWithinSecondsInsideItsFirstRecord(flow, earlier, "migration");
}

// The same of other steps whose one record takes long on one thread: a semblance of a wide gather over
// thousands of trial velocities, a fan of many rays and an F-X interpolation of a wide record, and of one
// whose frequencies each take long. Each record
// alone takes far longer than the bound, at one worker some half a minute or more.
TEST_F(StopAcrossTheEnd, AStopInsideALongRecordOfAScanARayFanOrAnInterpolationEndsTheJobWithinSeconds)
{
    // One CMP gather of 2,400 traces, and 6,001 trial velocities.
    SaveDataset(job.Project, "gather.sgy",
                MakeGathers({.Traces = 2400, .Samples = 1000, .SampleInterval = 4, .OffsetInterval = 2},
                            [](const TraceHeaderValues& header, double time) {
                                return Ricker(time - 1000 - header.Offset / 4);
                            }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "gather.sgy"}})
        .Then<SbSemblance>({{"FirstVelocity", 1500}, {"LastVelocity", 7500}, {"VelocityIncrement", 1}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString semblance = job.SaveFlow("semblance.xml");

    // A velocity field of a kilometre, 5 m between traces and depths, and a fan of a half circle of rays from
    // each of 400 stations of one record.
    TestData field = MakeGathers({.Traces = 201, .Samples = 201, .SampleInterval = 5},
                                 [](const TraceHeaderValues&, double depth) { return 2000 + depth / 2; });
    for (int k = 0; SeismicTrace & trace : field.Records[0]) {
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(k + 1);
        trace.Header.CmpEasting = k++ * 5.0;
    }
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = 5;
    field.UpdateDescription();
    SaveDataset(job.Project, "field.sgy", field);
    TestData station = MakeGathers({.Traces = 400, .Samples = 10}, [](auto&, double) { return 1.0; });
    for (int k = 0; SeismicTrace & trace : station.Records[0]) {
        TraceHeaderValues& place = trace.Header;
        place.SourceLine = place.ReceiverLine = 1;
        place.SourceLocation = place.ReceiverLocation = static_cast<float>(k + 1);
        place.SourceEasting = place.ReceiverEasting = 100 + 2.0 * k++;
    }
    DeclareStations(station, 5);
    station.UpdateDescription();
    SaveDataset(job.Project, "station.sgy", station);
    job.NewFlow().Then<Sb2DParaxialRayTracing>({{"NumberOfTimeSamples", 1000},
                                                {"TimeSampleInterval", 0.001},
                                                {"NbrOfRays", 1800},
                                                {"FirstTakeOffAngle", -89},
                                                {"IncTakeOffAngle", 0.1},
                                                {"RayTraceSources", false}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "station.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString rays = job.SaveFlow("rays.xml");

    // One record of 1,200 traces of 12 s, interpolated in one window across.
    SaveDataset(job.Project, "wide.sgy",
                MakeGathers({.Traces = 1200, .Samples = 3000, .SampleInterval = 4},
                            [](const TraceHeaderValues& header, double time) {
                                return Ricker(time - 2000 - 2 * header.Channel);
                            }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "wide.sgy"}})
        .Then<SbFXTraceInterp>({{"WindowLength", 12000}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString interpolation = job.SaveFlow("interpolation.xml");

    // A window of 4,096 frequencies, whose long filter takes a second or more at each of them.
    SaveDataset(job.Project, "frequencies.sgy",
                MakeGathers({.Traces = 1000, .Samples = 8192, .SampleInterval = 1},
                            [](const TraceHeaderValues& header, double time) {
                                return Ricker(time - 2000 - 2 * header.Channel);
                            }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "frequencies.sgy"}})
        .Then<SbFXTraceInterp>({{"WindowLength", 8192}, {"FilterOrder", 800}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString frequencies = job.SaveFlow("frequencies.xml");

    for (const auto& [name, flow] : {std::pair{"semblance", semblance}, std::pair{"rays", rays},
                                     std::pair{"interpolation", interpolation},
                                     std::pair{"interpolation of many frequencies", frequencies}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run(earlierFlow), 0);
        const Held earlier = HeldBy("out.sgy");
        StopsWithinSecondsInsideItsFirstRecord(flow, earlier, name);
    }
}

// Processors keep their data on other disks, behind links: a folder in the project's Seismic folder, or that
// folder itself. Every dataset written or indexed there gets its index beside it, and is read and appended
// to as one written by its real path.
TEST_F(OutputSafety, EveryDatasetWrittenThroughALinkedFolderGetsItsIndexAndIsReadAndAppendedTo)
{
    const QString disk = job.Project.Path("OtherDisk");
    QDir().mkpath(disk + "/lines");
    ASSERT_TRUE(QFile::link(disk + "/lines", Seismic("lines")));
    const int smallTraces = 6 * 12;
    std::string printed;
    const auto runs = [&](const QString& flow) {
        const int code = Run(flow, &printed);
        EXPECT_THAT(printed, EndsWith("Processing complete\n"));
        return code;
    };
    // Written, read back, appended to the next day, and read back again.
    const auto writtenAndAppended = [&](const QString& output, bool exports) {
        SCOPED_TRACE(output.toStdString());
        if (exports) {
            job.NewFlow()
                .Then<SbSeismicFile>({{"FileName", "small.sgy"}})
                .Then<SbSegyExport>({{"FileName", output}});
            ASSERT_EQ(runs(job.SaveFlow("export.xml")), 0) << printed;
        } else {
            ASSERT_EQ(runs(Copying("small.sgy", output, "write.xml")), 0) << printed;
        }
        EXPECT_TRUE(IndexFits(output));
        ASSERT_EQ(runs(Copying(output, "copy.sgy", "read.xml")), 0) << printed;
        EXPECT_EQ(TraceCount(ReadDataset(job.Project, "copy.sgy")), smallTraces);
        ASSERT_EQ(runs(Copying("small.sgy", output, "append.xml", {{"AppendOutput", true}})), 0) << printed;
        EXPECT_TRUE(IndexFits(output));
        ASSERT_EQ(runs(Copying(output, "copy.sgy", "read.xml")), 0) << printed;
        EXPECT_EQ(TraceCount(ReadDataset(job.Project, "copy.sgy")), 2 * smallTraces);
    };
    writtenAndAppended("lines/out.sgy", false);
    writtenAndAppended("lines/export.sgy", true);
    EXPECT_TRUE(QFileInfo::exists(disk + "/lines/out.indx"));
    EXPECT_THAT(JobFiles(disk + "/lines"), testing::IsEmpty());

    // A file from outside is indexed where it lies by the import that first reads it.
    WriteFileBytes(disk + "/lines/foreign.sgy", job.Project.Read("Seismic/small.sgy"));
    job.NewFlow()
        .Then<SbSegyImport>(ShotByShotImport("lines/foreign.sgy"))
        .Then<SbSeismicFile>({{"FileName", "imported.sgy"}});
    ASSERT_EQ(runs(job.SaveFlow("import.xml")), 0) << printed;
    EXPECT_TRUE(IndexFits("lines/foreign.sgy"));
    EXPECT_EQ(TraceCount(ReadDataset(job.Project, "imported.sgy")), smallTraces);

    // The Seismic folder itself on the other disk.
    ASSERT_TRUE(QDir().rename(Seismic(), disk + "/Seismic"));
    ASSERT_TRUE(QFile::link(disk + "/Seismic", job.Project.Path("Seismic")));
    writtenAndAppended("out.sgy", false);
    EXPECT_TRUE(QFileInfo::exists(disk + "/Seismic/out.indx"));
    EXPECT_THAT(JobFiles(disk + "/Seismic"), testing::IsEmpty());
}

// The system takes a ".." after a link to the parent of the link's target; a name that climbs out of a
// linked folder and back names that folder all the same, for the data, their index and every later reader.
TEST_F(OutputSafety, ANameThatClimbsOutOfALinkedFolderAndBackIsWrittenIndexedAndReadInThatFolder)
{
    const QString store = job.Project.Path("OtherDisk/store");
    QDir().mkpath(store);
    ASSERT_TRUE(QFile::link(store, Seismic("lines")));
    const QString climbing = "lines/../lines/out.sgy";
    const int smallTraces = 6 * 12, largeTraces = 60 * 48;
    std::string printed;
    ASSERT_EQ(Run(Copying("small.sgy", "lines/out.sgy", "earlier.xml"), &printed), 0) << printed;

    EXPECT_EQ(Run(Copying("large.sgy", climbing, "overwrite.xml"), &printed), 0) << printed;
    EXPECT_TRUE(IndexFits("lines/out.sgy"));
    ASSERT_EQ(Run(Copying(climbing, "copy.sgy", "read.xml"), &printed), 0) << printed;
    EXPECT_EQ(TraceCount(ReadDataset(job.Project, "copy.sgy")), largeTraces);

    EXPECT_EQ(Run(Copying("small.sgy", climbing, "append.xml", {{"AppendOutput", true}}), &printed), 0)
        << printed;
    ASSERT_EQ(Run(Copying("lines/out.sgy", "copy.sgy", "read.xml"), &printed), 0) << printed;
    EXPECT_EQ(TraceCount(ReadDataset(job.Project, "copy.sgy")), largeTraces + smallTraces);
    EXPECT_THAT(QDir(store).entryList(QDir::Files | QDir::Hidden),
                testing::UnorderedElementsAre("out.sgy", "out.indx"));
    EXPECT_FALSE(QFileInfo::exists(job.Project.Path("OtherDisk/lines")));
}

namespace {

/// Makes the data file newer than its index, as a copy of the project that keeps no file times does.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
}

} // namespace

// A dataset copied without its file times is re-indexed by the next reader or append. Where the new index
// does not fit, under a file-size limit or on a full disk, the job fails naming the index file and why,
// and the old index stays as it was, byte for byte, until a job with room replaces it.
TEST_F(OutputSafety, AnIndexRebuiltBeyondTheFileSizeLimitLeavesTheOldOneUntilAJobWithRoomReplacesIt)
{
    const QByteArray index = job.Project.Read("Seismic/large.indx");
    const qint64 limit = index.size() / 2;
    const QByteArray backup = "the backup of the rows before";
    WriteFileBytes(Seismic("large.indxbak"), backup);
    const QString read = Copying("large.sgy", "out.sgy", "read.xml");
    const QString append = Copying("small.sgy", "large.sgy", "append.xml", {{"AppendOutput", true}});
    // Fails naming the index and the limit, and leaves the dataset as it was.
    const auto failsUnderTheLimit = [&](const QString& flow) {
        SCOPED_TRACE(flow.toStdString());
        const Held before{job.Project.Read("Seismic/large.sgy"), job.Project.Read("Seismic/large.indx")};
        SizeLimitedProcess process(static_cast<rlim_t>(limit));
        Start(process, flow);
        ASSERT_TRUE(process.waitForFinished(PatienceMs));
        const std::string printed = process.readAllStandardOutput().toStdString();
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << printed;
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_THAT(printed,
                    HasSubstr(QString("error writing index file: %1 - File too large (the files that "
                                      "this job writes are limited to %2 bytes)")
                                  .arg(Seismic("large.indx"))
                                  .arg(limit)
                                  .toStdString()));
        EXPECT_THAT(printed, Not(HasSubstr("it was not indexed")));
        EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        EXPECT_TRUE(
            (Held{job.Project.Read("Seismic/large.sgy"), job.Project.Read("Seismic/large.indx")} == before));
        EXPECT_TRUE(job.Project.Read("Seismic/large.indxbak") == backup);
        EXPECT_FALSE(QFileInfo::exists(Seismic("out.sgy")));
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    };
    for (const QString& flow : {read, append}) {
        Touch(Seismic("large.sgy"));
        failsUnderTheLimit(flow);
    }
    std::string printed;
    ASSERT_EQ(Run(read, &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("was not built from the data file beside it"));
    EXPECT_TRUE(IndexFits("large.sgy"));
    EXPECT_EQ(ComparableIndex(job.Project.Read("Seismic/large.indx")), ComparableIndex(index));
    EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Records.size(), 60U);

    // A data file that has grown since is indexed anew, by its index's keys and order: alike.
    const QByteArray data = job.Project.Read("Seismic/large.sgy");
    WriteFileBytes(Seismic("large.sgy"), data + data.right(240 + 4 * 500));
    QFile::remove(Seismic("out.sgy"));
    failsUnderTheLimit(read);
    ASSERT_EQ(Run(read, &printed), 0) << printed;
    EXPECT_TRUE(IndexFits("large.sgy"));
    EXPECT_EQ(TraceCount(ReadDataset(job.Project, "out.sgy")), 60 * 48 + 1);
}

TEST_F(OutputSafety, AnIndexRebuiltOnAFullDiskLeavesTheOldOneUntilAJobWithRoomReplacesIt)
{
    const SmallDisk disk(job.Project.Path("SmallDisk"), "size=8m");
    if (!disk.IsMounted())
        GTEST_SKIP() << "no small tmpfs can be mounted here (" << disk.Reason()
                     << "); the file-size limit stands in for a full disk in the test before";
    ASSERT_TRUE(QFile::link(job.Project.Path("SmallDisk"), Seismic("disk")));
    WriteFileBytes(Seismic("disk/large.sgy"), job.Project.Read("Seismic/large.sgy"));
    const QByteArray index = job.Project.Read("Seismic/large.indx");
    WriteFileBytes(Seismic("disk/large.indx"), index);
    const QString read = Copying("disk/large.sgy", "out.sgy", "read.xml");

    const qint64 indexSize = index.size();
    for (const qint64 room : {qint64{0}, qint64{64} << 10, indexSize / 2, indexSize - 4096}) {
        SCOPED_TRACE(testing::Message() << room << " bytes free");
        Touch(Seismic("disk/large.sgy"));
        disk.LeaveRoom(room);
        std::string printed;
        EXPECT_EQ(Run(read, &printed), 1);
        EXPECT_THAT(printed, HasSubstr(QString("error writing index file: %1 - No space left on device")
                                           .arg(Seismic("disk/large.indx"))
                                           .toStdString()));
        EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        EXPECT_TRUE(job.Project.Read("Seismic/disk/large.indx") == index);
        EXPECT_THAT(JobFiles(Seismic("disk")), testing::IsEmpty());
    }

    QFile::remove(job.Project.Path("SmallDisk/filler"));
    std::string printed;
    ASSERT_EQ(Run(read, &printed), 0) << printed;
    EXPECT_TRUE(IndexFits("disk/large.sgy"));
    EXPECT_EQ(ComparableIndex(job.Project.Read("Seismic/disk/large.indx")), ComparableIndex(index));
    EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Records.size(), 60U);
}

// An append on a disk that fills up, wherever it fills: in the data or in the index, the job fails naming
// the full disk and the file, and the earlier dataset reads as before.
TEST_F(OutputSafety, AnAppendOnAFullDiskOfAnySizeNamesItAndLeavesTheEarlierDataset)
{
    const SmallDisk disk(job.Project.Path("SmallDisk"), "size=2m");
    if (!disk.IsMounted())
        GTEST_SKIP() << "no small tmpfs can be mounted here (" << disk.Reason()
                     << "); the file-size limit stands in for a full disk in the tests before";
    ASSERT_TRUE(QFile::link(job.Project.Path("SmallDisk"), Seismic("disk")));
    ASSERT_EQ(Run(Copying("small.sgy", "disk/out.sgy", "earlier.xml")), 0);
    const Held earlier = HeldBy("disk/out.sgy");
    const QByteArray earlierIndex = job.Project.Read("Seismic/disk/out.indx");
    const QString append = Copying("small.sgy", "disk/out.sgy", "append.xml", {{"AppendOutput", true}});
    const qint64 appended = earlier.Data.size() - 3600;

    int fullInData = 0, fullInIndex = 0;
    bool appendedWhole = false;
    for (qint64 room = 0; !appendedWhole && room < 2 * appended; room += 8192) {
        SCOPED_TRACE(testing::Message() << room << " bytes free");
        disk.LeaveRoom(room);
        std::string printed;
        const int code = Run(append, &printed);
        if (code == 0) {
            appendedWhole = true;
            EXPECT_TRUE(IndexFits("disk/out.sgy"));
            EXPECT_EQ(TraceCount(ReadDataset(job.Project, "disk/out.sgy")), 2 * 6 * 12);
            break;
        }
        EXPECT_EQ(code, 1);
        EXPECT_THAT(printed, HasSubstr("No space left on device"));
        EXPECT_THAT(printed, Not(HasSubstr("it was not indexed")));
        EXPECT_THAT(printed, Not(HasSubstr("the contents could not be written")));
        EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        // With no room at all, the journal of the earlier length is not written, and nothing is appended.
        if (Holds(printed, ("cannot append to file: " + Seismic("disk/out.sgy") + ": No space left on device")
                               .toUtf8()
                               .constData()))
            EXPECT_EQ(room, 0);
        else if (Holds(printed, "Error occurred writing to file: out.sgy"))
            ++fullInData;
        else if (Holds(printed,
                       ("error writing index file: " + Seismic("disk/out.indx")).toUtf8().constData()))
            ++fullInIndex;
        else
            ADD_FAILURE() << "neither the data file nor the index named:\n" << printed;
        EXPECT_TRUE(HeldBy("disk/out.sgy") == earlier);
        EXPECT_EQ(job.Project.Read("Seismic/disk/out.indx"), earlierIndex)
            << "the index, its record of the data too";
        EXPECT_THAT(JobFiles(Seismic("disk")), testing::IsEmpty());
        // On the disk that the append just filled: a stale index could not be rebuilt there.
        ExpectReadWithoutRebuilding("disk/out.sgy");
    }
    EXPECT_TRUE(appendedWhole);
    EXPECT_GT(fullInData, 0);
    EXPECT_GT(fullInIndex, 0);
    RecordProperty("full in the data", fullInData);
    RecordProperty("full in the index", fullInIndex);
}

// A reader killed while it rebuilt an index leaves the new index, of its full size, under a temporary name,
// and a lock file. The next job that reads the dataset, through its index as it stands or rebuilding it,
// removes them, and reads the data as they are.
TEST_F(OutputSafety, WhatAKilledRebuildOfAnIndexLeftGoesWithTheNextReader)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const QByteArray data = job.Project.Read("Seismic/out.sgy");
    const QByteArray index = job.Project.Read("Seismic/out.indx");
    const auto leaveKilledRebuild = [&] {
        // What a rebuild has written but its header, which is written last.
        job.Project.Write("Seismic/.out.indx.sbtmp-k1lled.part", QByteArray(index.size(), '\0'));
        job.Project.Write("Seismic/.out.sgy.lock", "12345\n");
    };
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "the index must be rebuilt" : "the index is current");
        if (stale)
            Touch(Seismic("out.sgy"));
        leaveKilledRebuild();
        std::string printed;
        ASSERT_EQ(Run(Copying("out.sgy", "copy.sgy", "copy.xml"), &printed), 0) << printed;
        EXPECT_THAT(printed,
                    HasSubstr("A job that was writing the index of " + Seismic("out.sgy").toStdString() +
                              " ended before it was whole: what it left is removed ("));
        EXPECT_THAT(printed, HasSubstr(stale ? "it is rebuilt" : "Processing complete"));
        EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
        EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == data);
        EXPECT_TRUE(job.Project.Read("Seismic/copy.sgy") == data);
        EXPECT_TRUE(IndexFits("out.sgy"));
        if (!stale) {
            EXPECT_TRUE(job.Project.Read("Seismic/out.indx") == index) << "a current index stays as it was";
        }
    }
    // Killed after the new index was in place: the lock file alone is left.
    job.Project.Write("Seismic/.out.sgy.lock", "12345\n");
    std::string printed;
    ASSERT_EQ(Run(Copying("out.sgy", "copy.sgy", "copy.xml"), &printed), 0) << printed;
    EXPECT_THAT(printed, Not(HasSubstr("it is rebuilt")));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    EXPECT_TRUE(job.Project.Read("Seismic/copy.sgy") == data);
}

// A writer killed while it wrote leaves its new data and index, each as large as the dataset, and its lock
// file. The next job that reads the dataset removes them, under the dataset's lock, and reads the dataset as
// it was; while a live job holds that lock, they are that job's, and stay.
TEST_F(OutputSafety, WhatAKilledWriterLeftGoesWithTheNextReaderOnceNoLiveJobHoldsTheOutput)
{
    ASSERT_EQ(Run(earlierFlow), 0);
    const QByteArray data = job.Project.Read("Seismic/out.sgy");
    const QByteArray index = job.Project.Read("Seismic/out.indx");
    const QStringList written{".out.sgy.sbtmp-k1lled.part", ".out.sgy.sbtmp-k1lled.indx"};
    const auto leaveKilledWriter = [&] {
        job.Project.Write("Seismic/" + written[0], QByteArray(data.size(), 'x'));
        job.Project.Write("Seismic/" + written[1], QByteArray(index.size(), '\0'));
        job.Project.Write("Seismic/.out.sgy.lock", "12345\n");
    };
    const QString copy = Copying("out.sgy", "copy.sgy", "copy.xml");
    {
        leaveKilledWriter();
        const OutputLock live(Seismic("out.sgy"));
        ASSERT_TRUE(live.IsHeld()) << live.Reason().toStdString();
        std::string printed;
        ASSERT_EQ(Run(copy, &printed), 0) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("ended before it had finished")));
        EXPECT_EQ(JobFiles(Seismic()), QStringList({".out.sgy.lock", written[1], written[0]}));
        EXPECT_TRUE(job.Project.Read("Seismic/copy.sgy") == data);
    }
    leaveKilledWriter();
    std::string printed;
    ASSERT_EQ(Run(copy, &printed), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("A job that was writing " + Seismic("out.sgy").toStdString() +
                                   " ended before it had finished: what it left is removed ("));
    EXPECT_THAT(JobFiles(Seismic()), testing::IsEmpty());
    EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == data);
    EXPECT_TRUE(job.Project.Read("Seismic/out.indx") == index);
    EXPECT_TRUE(job.Project.Read("Seismic/copy.sgy") == data);
}

namespace {

/// What is done to a job of a round while it runs.
enum class Fate { RunsOut, Stopped, Killed };

/// A job of a round: its flow, what it must end as when nothing is done to it, and its process.
struct RoundJob
{
    const char* Name;
    QString Flow;
    bool MayBeCut = false;         ///< Stopped or killed at random in some rounds.
    const char* MustSay = nullptr; ///< A refusal that it must end with, naming the holder.
    Fate Done = Fate::RunsOut;
    int AfterMs = 0; ///< From its first line.
    QString Written; ///< The folder of what it writes at its end: a kill falls among those writes.
    int Calls = 0;   ///< That it makes on the files of that folder, when run alone.
    std::unique_ptr<QProcess> Process = std::make_unique<QProcess>();
    std::string Printed;
    qint64 CatchingAt = -1; ///< On the round's clock: when it said that it runs, catching the signals.
    qint64 StoppedAt = -1;
    int KillAtCall = 0;     ///< Killed by the tool at this call on them, rather than at a moment.
    bool Signalled = false; ///< Still running at its moment.
    qint64 EndedAt = -1;    ///< Once stopped or killed.
};

/// A report without its first line, which holds the time at which its job began.
QByteArray Unstamped(const QByteArray& report)
{
    return report.startsWith("Time stamp :") ? report.mid(report.indexOf('\n') + 1) : QByteArray();
}

} // namespace

// Jobs of every kind that writes, at once on one project with readers of what they write, in rounds in
// which some are stopped or killed at random moments: an overwrite, an append, a dataset reached by a link
// from another project's folder, a second dataset of a stem that another has, an index rebuilt by its
// reader, a real-time append that waits for its first shot, two writers of one card, a report, and two
// geometry definitions that describe the survey. Where the kill tool runs, the card, report and geometry
// jobs that are killed are killed among their writes. Each job completes, is refused naming the holder, or
// obeys its stop within a second; after each round the card and the report are byte for byte as they were
// or as a whole new one, the survey description is one that a job wrote, and once a reader has run, each
// dataset is as it was or whole and new, its index fits, no job found a file of its own gone, and nothing
// is left.
TEST_F(OutputSafety, JobsOfEveryKindAtOnceLeaveEachOutputOldOrWholeNewAndObeyEveryStop)
{
    const QString elsewhere = job.Project.Path("Elsewhere/Seismic");
    QDir().mkpath(elsewhere);
    const QString target = elsewhere + "/target.sgy";
    ASSERT_EQ(Run(Copying("small.sgy", target, "there.xml")), 0);
    ASSERT_TRUE(QFile::link(target, Seismic("link.sgy")));
    for (const char* name : {"out.sgy", "grow.sgy", "dup.sgy", "stale.sgy"})
        ASSERT_EQ(Run(Copying("small.sgy", name, QString("earlier-%1.xml").arg(name))), 0);
    const Held dup = HeldBy("dup.sgy");
    // Long enough that a stop or a kill lands while it is written.
    SaveDataset(job.Project, "huge.sgy",
                MakeGathers({.Records = 120, .Traces = 48, .Samples = 3000}, [](auto& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    const QByteArray large = job.Project.Read("Seismic/huge.sgy");
    const QByteArray smallTraces = job.Project.Read("Seismic/small.sgy").mid(3600);
    QDir().mkpath(Seismic("Field"));
    job.NewFlow()
        .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
        .Then<SbSeismicFile>({{"FileName", "rt.sgy"}});
    const QString realTime = job.SaveFlow("watch.xml");
    const QString overwrite = Copying("huge.sgy", "out.sgy", "overwrite.xml");
    const QString throughLink = Copying("huge.sgy", "link.sgy", "through-link.xml");
    const QString append = Copying("small.sgy", "grow.sgy", "append.xml", {{"AppendOutput", true}});
    const QString sharedStem = Copying("large.sgy", "dup.segy", "dup-segy.xml");
    const QString readOut = Copying("out.sgy", "read-out.sgy", "read-out.xml");
    const QString readTarget = Copying(target, "read-target.sgy", "read-target.xml");
    const QString rebuild = Copying("stale.sgy", "read-stale.sgy", "read-stale.xml");

    // A card of gains by offset, written from the traces of a dataset; and a reader of the card.
    const auto writingTheCard = [&](const QString& input, const QString& name) {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", input}})
            .Then<SbOffsetAmplitudeCorrections>({{"MinimumHitCount", 1}, {"OffsetBinSize", 100}})
            .Link<SbOffsetGainCorrection>({{"FileName", "offsets.txt"}});
        return job.SaveFlow(name);
    };
    // The calls that a job makes on the files of a folder, run alone, as the kill tool counts them.
    const bool killsAtCalls = WhyTheKillToolCannotRun() == nullptr;
    const auto callsBelow = [&](const QString& flow, const QString& folder) {
        QProcess process;
        const QString log = job.Project.Path("Flows/calls.log");
        QFile::remove(log);
        process.setProcessEnvironment(killsAtCalls ? KillingEnvironment(folder, 0, log)
                                                   : QProcessEnvironment::systemEnvironment());
        Start(process, flow);
        EXPECT_TRUE(process.waitForFinished(PatienceMs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
        return int(ReadFileBytes(log).count('\n'));
    };
    const QString card = job.Project.Path("Auxiliary/offsets.txt");
    const QString cardWriter = writingTheCard("huge.sgy", "card.xml");
    const int cardCalls = callsBelow(cardWriter, job.Project.Path("Auxiliary"));
    const QByteArray newCard = ReadFileBytes(card);
    const QString earlierCardWriter = writingTheCard("small.sgy", "earlier-card.xml");
    ASSERT_EQ(Run(earlierCardWriter), 0);
    const QByteArray earlierCard = ReadFileBytes(card);
    ASSERT_NE(earlierCard, newCard);
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "small.sgy"}})
        .Then<SbApplyGain>({{"UseOffsetGains", true}})
        .Link<SbOffsetGainCorrection>({{"FileName", "offsets.txt"}})
        .Then<SbSeismicFile>({{"FileName", "read-card.sgy"}});
    const QString cardReader = job.SaveFlow("read-card.xml");

    // A report of the dead traces, written whole at the job's end.
    const auto reporting = [&](const QString& input, const QString& name) {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", input}})
            .Then<SbTraceAnalysisReport>(
                {{"FileName", "dead.txt"}, {"AppendToReport", false}, {"SendReportViaFtp", false}});
        return job.SaveFlow(name);
    };
    const QString report = job.Project.Path("Report/dead.txt");
    const QString reporter = reporting("huge.sgy", "report.xml");
    const int reportCalls = callsBelow(reporter, job.Project.Path("Report"));
    const QByteArray newReport = Unstamped(ReadFileBytes(report));
    ASSERT_FALSE(newReport.isEmpty());
    const QString earlierReporter = reporting("small.sgy", "earlier-report.xml");
    ASSERT_EQ(Run(earlierReporter), 0);
    ASSERT_NE(Unstamped(ReadFileBytes(report)), newReport);

    // Two geometry definitions of one line, each describing the survey by its own group interval, and a job
    // that reads the project's survey. The survey as each leaves it, when run alone on the first.
    const SpsLine line{.Shots = 20};
    SaveDataset(job.Project, "line.sgy", line.Records(200));
    const QString survey = job.Project->Survey().FilePath;
    const QByteArray firstSurvey = ReadFileBytes(survey);
    const auto definingGeometry = [&](int interval, const QString& output) {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "line.sgy"}})
            .Then<SbGeometry>({{"GroupInterval", interval}});
        line.Link(job);
        job.Flow.Then<SbSeismicFile>({{"FileName", output}});
        return job.SaveFlow(output + ".xml");
    };
    const std::map<int, QString> geometry{{25, definingGeometry(25, "geometry-25.sgy")},
                                          {50, definingGeometry(50, "geometry-50.sgy")}};
    std::vector<QByteArray> surveys{firstSurvey};
    std::map<int, int> geometryCalls;
    for (const auto& [interval, flow] : geometry) {
        geometryCalls[interval] = callsBelow(flow, job.Project.Path("Survey"));
        surveys.push_back(ReadFileBytes(survey));
        job.Project.Write("Survey/Survey.xml", firstSurvey);
    }
    ASSERT_NE(surveys[1], surveys[2]);
    const QString surveyReader = Copying("small.sgy", "read-survey.sgy", "read-survey.xml");
    // Whether the survey is one that a geometry job writes: whole, and of one of the two intervals. Besides
    // the versions above, a job writes the line's numbering and midpoint interval as it starts, over the
    // survey that it found.
    const auto isWritten = [&](const QByteArray& held) {
        if (std::ranges::find(surveys, held) != surveys.end())
            return true;
        SurveyRecord written(job.Project.Write("Flows/held-survey.xml", held));
        return written.Load().Succeeded &&
               (written.MidpointDimension == 12.5 || written.MidpointDimension == 25);
    };

    std::mt19937 random(105);
    // The rounds are of use only where stops and kills land while the jobs run.
    int stoppedMidway = 0, killedMidway = 0, killedAtAWrite = 0;
    qint64 slowestStop = 0, slowestRealTimeStop = 0;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const std::map<QString, QByteArray> before{{"out", job.Project.Read("Seismic/out.sgy")},
                                                   {"target", ReadFileBytes(target)},
                                                   {"grow", job.Project.Read("Seismic/grow.sgy")},
                                                   {"card", ReadFileBytes(card)},
                                                   {"report", ReadFileBytes(report)}};
        Touch(Seismic("stale.sgy"));
        std::vector<RoundJob> jobs;
        jobs.push_back({"overwrite", overwrite, true});
        jobs.push_back({"through the link", throughLink, true});
        jobs.push_back({"append", append, true});
        jobs.push_back({"shared stem", sharedStem, false, "is also that of"});
        jobs.push_back({"reader of the overwritten", readOut});
        jobs.push_back({"reader of the link's target", readTarget});
        jobs.push_back({"index rebuild", rebuild});
        const QString cards = job.Project.Path("Auxiliary"), reports = job.Project.Path("Report"),
                      surveyFolder = job.Project.Path("Survey");
        jobs.push_back({"card", cardWriter, true, nullptr, Fate::RunsOut, 0, cards, cardCalls});
        jobs.push_back({"card again", cardWriter, true, nullptr, Fate::RunsOut, 0, cards, cardCalls});
        jobs.push_back({"reader of the card", cardReader});
        jobs.push_back({"report", reporter, true, nullptr, Fate::RunsOut, 0, reports, reportCalls});
        jobs.push_back({"geometry of 25 m", geometry.at(25), true, nullptr, Fate::RunsOut, 0, surveyFolder,
                        geometryCalls.at(25)});
        jobs.push_back({"geometry of 50 m", geometry.at(50), true, nullptr, Fate::RunsOut, 0, surveyFolder,
                        geometryCalls.at(50)});
        jobs.push_back({"reader of the survey", surveyReader});
        jobs.push_back({"real time", realTime});
        for (RoundJob& each : jobs) {
            if (each.MayBeCut && round > 1) {
                each.Done = Fate(std::uniform_int_distribution(0, 2)(random));
                each.AfterMs = std::uniform_int_distribution(0, 80)(random);
                // A job that writes its file at its end is killed among those writes, where the tool runs.
                if (each.Done == Fate::Killed && each.Calls > 0 && killsAtCalls) {
                    each.KillAtCall = std::uniform_int_distribution(1, each.Calls)(random);
                    each.Process->setProcessEnvironment(KillingEnvironment(each.Written, each.KillAtCall));
                }
            }
        }
        QElapsedTimer clock;
        clock.start();
        // Those to be cut last, so that their moments come while they run.
        for (const bool cut : {false, true}) {
            for (RoundJob& each : jobs) {
                if ((each.Done != Fate::RunsOut) == cut)
                    Start(*each.Process, each.Flow, "2");
            }
        }
        // Stops and kills at their moments, while the others run on.
        for (bool pending = true; pending;) {
            pending = false;
            for (RoundJob& each : jobs) {
                if (each.Done == Fate::RunsOut || each.KillAtCall > 0)
                    continue;
                if (each.StoppedAt >= 0) {
                    if (each.EndedAt < 0 && each.Process->state() == QProcess::Running)
                        pending = true;
                    else if (each.EndedAt < 0)
                        each.EndedAt = clock.elapsed();
                    continue;
                }
                // Its moment counts from its first line, once the program catches the signals: one that
                // came before would end it by the signal.
                each.Printed += each.Process->readAllStandardOutput().toStdString();
                if (each.CatchingAt < 0 && Holds(each.Printed, "SbExec started"))
                    each.CatchingAt = clock.elapsed();
                if (each.Process->state() == QProcess::Running &&
                    (each.CatchingAt < 0 || clock.elapsed() < each.CatchingAt + each.AfterMs)) {
                    pending = true;
                    continue;
                }
                each.StoppedAt = clock.elapsed();
                if (each.Process->state() == QProcess::Running) {
                    ::kill(pid_t(each.Process->processId()), each.Done == Fate::Killed ? SIGKILL : SIGTERM);
                    each.Signalled = true;
                }
            }
            QTest::qWait(5);
        }
        for (RoundJob& each : jobs) {
            if (&each == &jobs.back())
                continue;
            SCOPED_TRACE(each.Name);
            ASSERT_TRUE(each.Process->state() == QProcess::NotRunning ||
                        each.Process->waitForFinished(PatienceMs));
            const std::string printed = each.Printed + each.Process->readAllStandardOutput().toStdString();
            EXPECT_THAT(printed, Not(HasSubstr("No such file or directory"))) << printed;
            if (each.Done == Fate::Killed) {
                killedMidway += each.Process->exitStatus() == QProcess::CrashExit;
                killedAtAWrite += each.KillAtCall > 0 && each.Process->exitStatus() == QProcess::CrashExit;
                continue;
            }
            stoppedMidway += each.Done == Fate::Stopped && Holds(printed, "Processing stopped");
            if (each.Done == Fate::Stopped && each.Signalled)
                slowestStop = std::max(slowestStop, each.EndedAt - each.StoppedAt);
            const int code =
                each.Process->exitStatus() == QProcess::NormalExit ? each.Process->exitCode() : -1;
            if (each.MustSay) {
                EXPECT_EQ(code, 1) << printed;
                EXPECT_THAT(printed, HasSubstr(each.MustSay)) << printed;
            } else if (code != 0) {
                // Refused as another holds what it would write, or stopped as asked.
                EXPECT_EQ(code, 1) << printed;
                EXPECT_TRUE(Holds(printed, "another job (process") ||
                            (each.Done == Fate::Stopped && Holds(printed, "Processing stopped")))
                    << printed;
            }
        }
        // The real-time job still waits for its first shot, which nothing but its stop ends: it ends by
        // its own status, stopped.
        RoundJob& waiting = jobs.back();
        ASSERT_EQ(waiting.Process->state(), QProcess::Running);
        QElapsedTimer sinceStop;
        sinceStop.start();
        waiting.Process->terminate();
        ASSERT_TRUE(waiting.Process->waitForFinished(PatienceMs)) << "the wait outlived its stop";
        slowestRealTimeStop = std::max(slowestRealTimeStop, sinceStop.elapsed());
        const std::string waited = waiting.Printed + waiting.Process->readAllStandardOutput().toStdString();
        EXPECT_EQ(waiting.Process->exitStatus(), QProcess::NormalExit) << "ended by the signal";
        EXPECT_EQ(waiting.Process->exitCode(), 1) << waited;
        EXPECT_THAT(waited, EndsWith("Processing stopped\n"));
        EXPECT_THAT(waited, Not(HasSubstr(" Processing record "))) << waited;

        const QByteArray cardHeld = ReadFileBytes(card);
        EXPECT_TRUE(cardHeld == before.at("card") || cardHeld == newCard) << cardHeld.toStdString();
        const QByteArray reportHeld = ReadFileBytes(report);
        EXPECT_TRUE(reportHeld == before.at("report") || Unstamped(reportHeld) == newReport)
            << reportHeld.toStdString();
        EXPECT_TRUE(isWritten(ReadFileBytes(survey))) << ReadFileBytes(survey).toStdString();
        // The next readers and writers settle what the killed jobs left: each output is as it was or whole
        // and new. The card, the report and the survey are written again, the card and the report as they
        // were before the rounds.
        for (const char* name : {"out.sgy", "link.sgy", "grow.sgy", "geometry-25.sgy", "geometry-50.sgy"}) {
            std::string printed;
            EXPECT_EQ(Run(Copying(name, "settle.sgy", "settle.xml"), &printed), 0) << printed;
        }
        for (const QString& flow : {earlierCardWriter, earlierReporter, geometry.at(25)}) {
            std::string printed;
            EXPECT_EQ(Run(flow, &printed), 0) << printed;
        }
        const QByteArray out = job.Project.Read("Seismic/out.sgy");
        EXPECT_TRUE(out == before.at("out") || out == large);
        const QByteArray linked = ReadFileBytes(target);
        EXPECT_TRUE(linked == before.at("target") || linked == large);
        const QByteArray grown = job.Project.Read("Seismic/grow.sgy");
        EXPECT_TRUE(grown == before.at("grow") || grown == before.at("grow") + smallTraces);
        EXPECT_TRUE(IndexFits("out.sgy"));
        EXPECT_TRUE(IndexFits("grow.sgy"));
        EXPECT_EQ(SegyIndex::Check(target).State, IndexState::Current);
        EXPECT_TRUE(QFileInfo(Seismic("link.sgy")).isSymLink());
        EXPECT_FALSE(QFile::exists(Seismic("link.indx")));
        EXPECT_TRUE(HeldBy("dup.sgy") == dup);
        EXPECT_FALSE(QFile::exists(Seismic("dup.segy")));
        for (const QString& folder : {Seismic(), elsewhere, job.Project.Path("Auxiliary"),
                                      job.Project.Path("Report"), job.Project.Path("Survey")})
            EXPECT_THAT(JobFiles(folder), testing::IsEmpty()) << folder.toStdString();
        if (HasFailure())
            break;
    }
    EXPECT_GT(stoppedMidway, 0);
    EXPECT_GT(killedMidway, 0);
    EXPECT_TRUE(!killsAtCalls || killedAtAWrite > 0);
    std::cout << "Of " << stoppedMidway << " jobs stopped midway the slowest ended " << slowestStop
              << " ms after its stop; the real-time job " << slowestRealTimeStop << " ms.\n";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(slowestStop, 1000);
#endif
}

// A geometry definition that waits for another job's survey description keeps no other job of the project
// from putting its outputs in place, and its stop ends the wait.
TEST_F(OutputSafety, AJobWaitingForTheSurveyDescriptionLetsOtherJobsCommitAndObeysItsStop)
{
    const SpsLine line;
    SaveDataset(job.Project, "line.sgy", line.Records());
    job.NewFlow().Then<SbSeismicFile>({{"FileName", "line.sgy"}}).Then<SbGeometry>();
    line.Link(job);
    job.Flow.Then<SbSeismicFile>({{"FileName", "geometry.sgy"}});
    const QString geometry = job.SaveFlow("geometry.xml");
    const QString survey = job.Project->Survey().FilePath;
    const QByteArray before = ReadFileBytes(survey);
    const OutputLock other(survey);
    ASSERT_TRUE(other.IsHeld());

    QProcess waiting;
    Start(waiting, geometry);
    std::string printed;
    ASSERT_TRUE(WaitFor(waiting, [&] {
        printed += waiting.readAllStandardOutput().toStdString();
        return Holds(printed, "Execution of segment 1 in progress");
    })) << printed;
    EXPECT_EQ(Run(newFlow), 0);
    // It waits a few seconds before it is refused.
    EXPECT_EQ(waiting.state(), QProcess::Running) << "the copy waited for the geometry job";

    // The stop, not the refusal that the wait would come to, ends it.
    waiting.terminate();
    ASSERT_TRUE(waiting.waitForFinished(PatienceMs));
    printed += waiting.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, Not(HasSubstr("*** Error")));
    EXPECT_EQ(ReadFileBytes(survey), before);
}
