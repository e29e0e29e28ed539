// The real jobrun and run_flow, each in a process of its own.
#include "base/JobCommit.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/fieldinput/SbTcpipFieldFiles.h"
#include "steps/seismicfile/SbSegyFieldFilesExport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/fieldfiles/TcpipServers.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/kill_at_call/KillingEnvironment.h"
#include "support/segyio/SegyioFile.h"
#include "voklib/segy/SegyIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <sys/file.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <random>
#include <unistd.h>

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int PatienceMs = 120'000;

// The sanitizers reserve more address space than a cap that catches an unbounded allocation, and keep freed
// memory for a while: under them the cap is off, the memory kept after it is freed is held to a little, and
// the bound on the resident memory is looser, though still far below what an unbounded download reaches
// within its time-out.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* MemorySettings =
    "export ASAN_OPTIONS=\"quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}\"; ";
constexpr qint64 MostResidentKb = 600'000;
#else
constexpr const char* MemorySettings = "ulimit -v 3000000; ";
constexpr qint64 MostResidentKb = 150'000;
#endif

class Programs : public testing::Test
{
protected:
    static QString Built(const QString& name) { return QCoreApplication::applicationDirPath() + '/' + name; }

    QString CountingFlow(const Settings& settings)
    {
        job.NewFlow().ThenPlugin(Built("libcounting_step"), settings).ThenPlugin(Built("libdoubling_step"));
        return job.SaveFlow("zählen.xml");
    }

    QString CopyingFlow()
    {
        SaveDataset(
            job.Project, "in.sgy",
            MakeGathers({.Records = 40, .Traces = 12}, [](const TraceHeaderValues& header, double time) {
                return Noise(header.FieldFile, header.Channel, time);
            }));
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return job.SaveFlow();
    }

    /// Waits until the file at `path` is `size` bytes long, or the process has ended; false where neither
    /// came in time.
    bool GrowsTo(const QString& path, qint64 size)
    {
        return QTest::qWaitFor(
            [&] { return QFileInfo(path).size() == size || process.state() != QProcess::Running; },
            PatienceMs);
    }

    /// Runs the real-time `flow` on one worker, killed at its `killAt`-th call, from 1, of those that the
    /// kill tool counts on the project's seismic files (0 kills nothing), and stopped once `output` is `size`
    /// bytes long; each call is noted in `log`.
    void RunKilledAt(const QString& flow, const QString& output, qint64 size, int killAt,
                     const QString& log = {})
    {
        process.setProcessEnvironment(KillingEnvironment(job.Project.Path("Seismic"), killAt, log));
        Start("run_flow", "1", flow);
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        EXPECT_TRUE(GrowsTo(output, size));
        if (process.state() == QProcess::Running)
            process.terminate();
        process.waitForFinished(PatienceMs);
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(process.state(), QProcess::NotRunning);
    }

    /// A dataset of the project's seismic folder as it stands: its file and its index.
    struct KeptDataset
    {
        QString File, Index;
        QByteArray FileBytes, IndexBytes;
    };
    KeptDataset Keep(const QString& file, const QString& index) const
    {
        return {file, index, job.Project.Read("Seismic/" + file), job.Project.Read("Seismic/" + index)};
    }
    void PutBack(const KeptDataset& kept)
    {
        job.Project.Write("Seismic/" + kept.File, kept.FileBytes);
        job.Project.Write("Seismic/" + kept.Index, kept.IndexBytes);
    }

    /// The calls that the kill tool noted in `log`, in turn.
    static QStringList NotedCalls(const QString& log)
    {
        return QString::fromUtf8(ReadFileBytes(log)).split('\n', Qt::SkipEmptyParts);
    }

    /// Waits for shot files that never come.
    QString WatchingFlow(const QString& output = "out.sgy")
    {
        QDir().mkpath(job.Project.Path("Seismic/Field"));
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", output}});
        return job.SaveFlow("watch.xml");
    }

    /// Appends the shots that come into the watched folder to rt.sgy.
    QString AppendingFlow()
    {
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", "rt.sgy"}, {"AppendOutput", true}});
        return job.SaveFlow("append.xml");
    }

    /// Reads rt.sgy into copy.sgy.
    QString ReadingFlow()
    {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "rt.sgy"}})
            .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
        return job.SaveFlow("read.xml");
    }

    /// Waits for the start line from an acquisition server at `address`.
    QString ServerFlow(const QString& address)
    {
        job.NewFlow()
            .Then<SbTcpipFieldFiles>({{"TCPIP_Address", address},
                                      {"GeoresourceShotsToSkip", 0},
                                      {"GeoresourceDelay", 0},
                                      {"GeoresourceAsciiLog", false}})
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return job.SaveFlow("server.xml");
    }

    /// Runs to the end under an address space of 3 GB, and notes the peak of the process's resident
    /// memory in `peakKb`.
    int RunCappedToExit(const QString& program, const QString& threads, const QString& flow)
    {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start("sh", {"-c", QString("ulimit -c 0; %1exec \"$@\"").arg(MemorySettings), "sh",
                             Built(program), root.fileName(), TemporaryProject::Name, threads, flow});
        EXPECT_TRUE(process.waitForStarted(PatienceMs));
        const QString status = QString("/proc/%1/status").arg(process.processId());
        QElapsedTimer clock;
        clock.start();
        while (!process.waitForFinished(10) && clock.elapsed() < PatienceMs) {
            QFile file(status);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peakKb = std::max(peakKb, line.mid(6).trimmed().split(' ').front().toLongLong());
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        printed = process.readAllStandardOutput().toStdString();
        return process.exitCode();
    }

    bool OutputIsIndexed() const { return QFileInfo::exists(job.Project.Path("Seismic/out.indx")); }

    /// A flow as a user writes it by hand, of processing steps such as Element gives.
    QString HandWrittenFlow(const QStringList& elements)
    {
        return job.Project.Write(
            "Flows/Jobs/hand.xml",
            ("<StepBoard Version=\"4.0.1010\">\n" + elements.join("") + "</StepBoard>\n").toUtf8());
    }

    /// A step with a file stands for a dataset. `links` are the ProcessLink elements' attributes.
    static QString Element(int index, const QString& name, int code, const QStringList& links,
                           const QString& file = {}, const QString& parameters = {})
    {
        QString xml =
            QString("<ProcessingStep Name=\"%1\" ID=\"%2\" UniqueID=\"%3\" IconType=\"%4\">\n"
                    "<ProcessNode X_Coordinate=\"100\" Y_Coordinate=\"%5\" ProcessState=\"Primary\" "
                    "ProcessIndex=\"%6\"/>\n")
                .arg(name)
                .arg(code)
                .arg(index + 1)
                .arg(file.isEmpty() ? 0 : 1)
                .arg(50 * (index + 1))
                .arg(index);
        for (const QString& link : links)
            xml += "<ProcessLink " + link + "/>\n";
        if (!file.isEmpty())
            xml += QString("<StepParameter Name=\"FileName\" Type=\"String\" Value=\"%1\"/>\n").arg(file);
        return xml + parameters + "</ProcessingStep>\n";
    }

    void ExpectOutputIsTheInput() const
    {
        EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == job.Project.Read("Seismic/in.sgy"));
        EXPECT_EQ(ReadDataset(job.Project, "out.sgy").Records.size(), 40U);
    }

    // The root is given relative to the working directory.
    void Start(const QString& program, const QString& threads, const QString& flow)
    {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(Built(program), {root.fileName(), TemporaryProject::Name, threads, flow});
    }

    int RunToExit(const QString& program, const QString& threads, const QString& flow)
    {
        Start(program, threads, flow);
        EXPECT_TRUE(process.waitForFinished(PatienceMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        printed = process.readAllStandardOutput().toStdString();
        return process.exitCode();
    }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    TestJob job;
    QProcess process;
    std::string printed;
    qint64 peakKb = 0;
};

} // namespace

TEST_F(Programs, JobrunRunsTheJobOfItsCommandLineAndStaysOpen)
{
    Start("jobrun", "4", CountingFlow({{"Records", 25}}));
    const auto reported = [&] { return job.Project.Read("Report/count.txt") == "25"; };
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return reported() || process.state() != QProcess::Running; }, PatienceMs));
    EXPECT_TRUE(reported());
    EXPECT_FALSE(process.waitForFinished(200));
    process.kill();
    process.waitForFinished(PatienceMs);
}

TEST_F(Programs, JobrunRefusesABadThreadCount)
{
    EXPECT_EQ(RunToExit("jobrun", "0", CountingFlow({{"Records", 25}})), 1);
    EXPECT_THAT(process.readAllStandardError().toStdString(), HasSubstr("thread count"));
}

// The program that users call is a launcher that runs the program beside it: called through a link from
// another folder, it finds the program beside the file that the link leads to, which gets the name that it
// was called by and its arguments, and ends with the program's status. (The tests that load a library into
// the program through the environment show that it passes on.) Without the program beside it, it says so
// and ends with a failure of its own.
TEST_F(Programs, TheLauncherRunsTheProgramBesideItAsItWasCalled)
{
    const QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath("flows");
    ASSERT_TRUE(QFile::link(Built("run_flow"), link));
    QProcess called;
    called.start(link, {"ROOT", "PROJECT", "many", "FLOW"});
    ASSERT_TRUE(called.waitForFinished(PatienceMs));
    EXPECT_EQ(called.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(called.exitCode(), EXIT_FAILURE);
    EXPECT_THAT(
        called.readAllStandardError().toStdString(),
        testing::AllOf(HasSubstr("not \"many\""), HasSubstr(("Usage: " + link + " ROOT").toStdString())));

    const QString alone = elsewhere.filePath("run_flow");
    ASSERT_TRUE(QFile::copy(Built("run_flow"), alone));
    called.start(alone, {"ROOT", "PROJECT", "1", "FLOW"});
    ASSERT_TRUE(called.waitForFinished(PatienceMs));
    EXPECT_EQ(called.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(called.exitCode(), 127);
    EXPECT_THAT(called.readAllStandardError().toStdString(),
                HasSubstr(("cannot start " + alone + ".bin (system error 2)").toStdString()));
}

// Qt would abort as it connects to no display; the program says what to do instead, unless the platform
// is named, in the environment or on the command line.
TEST_F(Programs, JobrunWithoutADisplaySaysSoAndNamesWhatRunsWithoutOne)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    const QString flow = CountingFlow({{"Records", 25}});

    EXPECT_EQ(RunToExit("jobrun", "1", flow), EXIT_FAILURE);
    // The run_flow beside it by its whole path, and what the offscreen platform does not do.
    EXPECT_THAT(process.readAllStandardError().toStdString(),
                testing::AllOf(HasSubstr("found no display"),
                               HasSubstr((Built("run_flow") + " ROOT PROJECT THREADS FLOW").toStdString()),
                               HasSubstr("QT_QPA_PLATFORM=offscreen"),
                               HasSubstr("keeps its unseen window open until it is closed"),
                               Not(HasSubstr("not installed"))));
    EXPECT_FALSE(QFileInfo::exists(job.Project.Path("Report/count.txt")));

    // As installed, without run_flow beside it: the advice names where the build keeps it. The program
    // that users call starts the one beside it.
    const QTemporaryDir installed;
    const QString copy = installed.filePath("jobrun");
    for (const QString name : {"jobrun", "jobrun.bin"})
        ASSERT_TRUE(QFile::copy(Built(name), installed.filePath(name)));
    process.start(copy, {job.Project.Root(), TemporaryProject::Name, "1", flow});
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitCode(), EXIT_FAILURE);
    EXPECT_THAT(process.readAllStandardError().toStdString(),
                testing::AllOf(HasSubstr("    build/bin/run_flow ROOT PROJECT THREADS FLOW"),
                               HasSubstr("run_flow is not installed beside jobrun")));

    const QFileInfo root(job.Project.Root());
    process.setWorkingDirectory(root.path());
    process.start(Built("jobrun"),
                  {root.fileName(), TemporaryProject::Name, "1", flow, "-platform", "offscreen"});
    const auto reported = [&] { return job.Project.Read("Report/count.txt") == "25"; };
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return reported() || process.state() != QProcess::Running; }, PatienceMs));
    EXPECT_TRUE(reported()) << process.readAllStandardError().toStdString();
    process.kill();
    process.waitForFinished(PatienceMs);
}

// A batch queue or a closed remote session passes on a DISPLAY at which no server answers.
TEST_F(Programs, JobrunOnADisplayThatDoesNotAnswerSaysSoAndFailsWithoutAborting)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
        environment.remove(name);
    environment.insert("DISPLAY", ":7919");
    process.setProcessEnvironment(environment);

    EXPECT_EQ(RunToExit("jobrun", "1", CountingFlow({{"Records", 25}})), EXIT_FAILURE);
    EXPECT_THAT(process.readAllStandardError().toStdString(),
                testing::AllOf(HasSubstr("could not open its window on the display"),
                               HasSubstr("run_flow ROOT PROJECT THREADS FLOW"),
                               HasSubstr("QT_QPA_PLATFORM=offscreen")));
    EXPECT_FALSE(QFileInfo::exists(job.Project.Path("Report/count.txt")));
}

TEST_F(Programs, RunFlowPrintsEveryLineAndNeedsNoDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);

    EXPECT_EQ(RunToExit("run_flow", "2", CountingFlow({{"Records", 5000}})), 0);
    EXPECT_EQ(QByteArray::fromStdString(printed).count(" Processing record "), 5000);
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_EQ(job.Project.Read("Report/count.txt"), "5000");
}

TEST_F(Programs, RunFlowSaysWhyAJobDidNotComplete)
{
    EXPECT_EQ(RunToExit("run_flow", "1", CountingFlow({{"Records", 5}, {"FailAt", 3}})), 1);
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));

    EXPECT_EQ(RunToExit("run_flow", "1", "missing.xml"), 1);
    EXPECT_THAT(printed, HasSubstr("missing.xml"));
    EXPECT_THAT(printed, Not(HasSubstr("SbExec started")));

    // A path relative to the folder where the program was started counts from the root folder.
    const QString flow = CountingFlow({{"Records", 5}});
    const QString fromHere = QFileInfo(job.Project.Root()).dir().relativeFilePath(flow);
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(job.Project.Root()).dir().filePath(fromHere)));
    EXPECT_EQ(RunToExit("run_flow", "1", fromHere), 1);
    EXPECT_THAT(printed, HasSubstr("/Flows/Jobs/"));
    EXPECT_THAT(printed, HasSubstr(QString(" does not exist; a relative path counts from the root folder %1.")
                                       .arg(QDir(job.Project.Root()).absolutePath())
                                       .toStdString()));
    EXPECT_THAT(printed, Not(HasSubstr("SbExec started")));

    job.Project.Write("Survey/Survey.xml", "<SurveyDescription");
    EXPECT_EQ(RunToExit("run_flow", "1", CountingFlow({{"Records", 5}})), 1);
    EXPECT_THAT(printed, HasSubstr("Survey.xml, line 1"));
    EXPECT_EQ(job.Project.Read("Report/count.txt"), "");
}

// Names and texts of any script reach the console as they were written, in UTF-8.
TEST_F(Programs, RunFlowPrintsNamesAndTextsAsWritten)
{
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", QString::fromUtf8("Sør-missing.sgy")}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    EXPECT_EQ(RunToExit("run_flow", "1", job.SaveFlow()), 1);
    EXPECT_THAT(printed, HasSubstr("S\xc3\xb8r-missing.sgy"));

    for (const char* text : {"\xd9\xa1\xd9\xa2", "\xe2\x88\x92"
                                                 "5"}) {
        EXPECT_EQ(RunToExit("run_flow", "1", CountingFlow({{"Records", QString::fromUtf8(text)}})), 1);
        EXPECT_THAT(printed, HasSubstr(std::string("Records holds \"") + text + '"'));
    }
}

TEST_F(Programs, RunFlowWithADisplayHostWritesWhatEachLinkHoldsIntoItsFolder)
{
    CopyingFlow();
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Link<SbRealTimeNearTrace>({{"NearOffsetChannel", 2}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = job.SaveFlow("shown.xml");
    const QTemporaryDir folder;
    const QFileInfo root(job.Project.Root());
    process.setWorkingDirectory(root.path());
    process.start(Built("run_flow"),
                  {"--display-host", folder.path(), root.fileName(), TemporaryProject::Name, "2", flow});
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    ExpectOutputIsTheInput();

    const QStringList written = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(' ').toStdString();
    EXPECT_TRUE(written[0].endsWith(".indx") && written[1].endsWith(".sgy"));
    const TestData shown = ReadDataset(job.Project, QDir(folder.path()).filePath(written[1]));
    ASSERT_EQ(shown.Records.size(), 1U);
    ASSERT_EQ(shown.Records[0].TraceCount(), 40); // channel 2 of each of the 40 records
    EXPECT_EQ(shown.Trace(0, 39).Header.Channel, 2);

    process.start(Built("run_flow"), {"--display-host", folder.filePath("missing"), root.fileName(),
                                      TemporaryProject::Name, "2", flow});
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(process.readAllStandardError().toStdString(), HasSubstr("--display-host"));
}

TEST_F(Programs, JobrunRunsAJobToItsOutputFile)
{
    Start("jobrun", "4", CopyingFlow());
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OutputIsIndexed() || process.state() != QProcess::Running; },
                                PatienceMs));
    process.kill();
    process.waitForFinished(PatienceMs);
    ExpectOutputIsTheInput();
}

TEST_F(Programs, ARunBeyondItsFileSizeLimitFailsInMidWriteAndLeavesTheEarlierOutput)
{
    const QString flow = CopyingFlow();
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    ExpectOutputIsTheInput();
    const QByteArray input = job.Project.Read("Seismic/in.sgy");

    // A write beyond the limit fails as on a full disk, rather than ending the process by its signal.
    process.start("sh", {"-c", "ulimit -c 0; ulimit -f 500; exec \"$@\"", "sh", Built("run_flow"),
                         job.Project.Root(), TemporaryProject::Name, "4", flow});
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    // 500 blocks of the shell's, of 512 bytes as POSIX counts them, or of 1024.
    printed = process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed,
                testing::AnyOf(HasSubstr("File too large (the files that this job writes are limited to "
                                         "256000 bytes)"),
                               HasSubstr("File too large (the files that this job writes are limited to "
                                         "512000 bytes)")));
    EXPECT_THAT(printed, HasSubstr("The earlier out.sgy and its index were left as they were."));
    EXPECT_TRUE(job.Project.Read("Seismic/in.sgy") == input);
    ExpectOutputIsTheInput();
}

TEST_F(Programs, AJobKilledAtAnyMomentLeavesAnIndexOnlyToAWholeDataset)
{
    const QString flow = CopyingFlow();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    const qint64 wholeRunMs = clock.elapsed();
    const QByteArray input = job.Project.Read("Seismic/in.sgy");

    std::mt19937 random(29);
    std::uniform_int_distribution<qint64> delays(0, wholeRunMs + wholeRunMs / 5);
    for (int run = 0; run < 50; ++run) {
        const qint64 delay = delays(random);
        SCOPED_TRACE(testing::Message() << "killed after " << delay << " ms");
        Start("run_flow", "4", flow);
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        if (!process.waitForFinished(static_cast<int>(delay))) {
            process.kill();
            ASSERT_TRUE(process.waitForFinished(PatienceMs));
        }
        // What the next job does before it reads: the renames of a commit that the kill cut short are
        // finished.
        QStringList finished;
        EXPECT_TRUE(JobCommit::RollForward(QFileInfo(job.Project.Path("Seismic")).path(), &finished));
        if (OutputIsIndexed())
            ExpectOutputIsTheInput();
        EXPECT_TRUE(job.Project.Read("Seismic/in.sgy") == input);
    }
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    ExpectOutputIsTheInput();
}

namespace {

/// The files of a folder that a reader sees, with their contents.
QMap<QString, QByteArray> VisibleFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile opened(file.filePath());
        files[file.fileName()] = opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }
    return files;
}

void PutFiles(const QString& folder, const QMap<QString, QByteArray>& files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto file = files.begin(); file != files.end(); ++file) {
        QFile written(QDir(folder).filePath(file.key()));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(file.value()) == file.value().size());
    }
}

} // namespace

TEST_F(Programs, AFieldFileExportKilledAtAnyMomentLeavesEachEarlierFileOrTheWholeNewOne)
{
    const QString field = job.Project.Path("Seismic/Field");
    const auto exporting = [&](const QString& input, double scale) {
        SaveDataset(
            job.Project, input,
            MakeGathers({.Records = 40, .Traces = 12}, [scale](const TraceHeaderValues& header, double time) {
                return scale * Noise(header.FieldFile, header.Channel, time);
            }));
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", input}})
            .Then<SbSegyFieldFilesExport>({{"Directory", "$$PROJECT$$/Field"},
                                           {"UseReceiversForName", false},
                                           {"UseFieldFilesForName", true}});
        return job.SaveFlow(input + ".xml");
    };
    QDir().mkpath(field);
    ASSERT_EQ(RunToExit("run_flow", "4", exporting("earlier.sgy", 2)), 0) << printed;
    const auto earlier = VisibleFiles(field);
    ASSERT_EQ(earlier.size(), 40);
    const QString flow = exporting("in.sgy", 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    const qint64 wholeRunMs = clock.elapsed();
    const auto whole = VisibleFiles(field);
    ASSERT_EQ(whole.size(), 40);
    ASSERT_NE(whole, earlier);

    std::mt19937 random(31);
    std::uniform_int_distribution<qint64> delays(0, wholeRunMs + wholeRunMs / 5);
    int killed = 0, mixed = 0;
    for (int run = 0; run < 30; ++run) {
        const qint64 delay = delays(random);
        SCOPED_TRACE(testing::Message() << "killed after " << delay << " ms");
        PutFiles(field, earlier);
        Start("run_flow", "4", flow);
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        if (!process.waitForFinished(static_cast<int>(delay))) {
            process.kill();
            ASSERT_TRUE(process.waitForFinished(PatienceMs));
            ++killed;
        }
        // Each name holds its earlier file or the whole new one; a job killed while it puts them in place
        // may leave some of each.
        const auto left = VisibleFiles(field);
        EXPECT_EQ(left.keys(), earlier.keys());
        for (auto file = left.begin(); file != left.end(); ++file)
            EXPECT_TRUE(file.value() == earlier[file.key()] || file.value() == whole[file.key()])
                << file.key().toStdString();
        mixed += left != earlier && left != whole ? 1 : 0;
    }
    EXPECT_GT(killed, 10);
    // The files take their places one after the other only at the end, not as the records go out.
    EXPECT_LE(mixed, 3);

    // The next run removes what the killed ones left.
    PutFiles(field, earlier);
    QFile(field + "/.FieldData_7.sgy.sbtmp-k1ll3d.part").open(QIODevice::WriteOnly);
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    EXPECT_EQ(VisibleFiles(field), whole);
    EXPECT_EQ(QDir(field).entryList(QDir::Files | QDir::Hidden).size(), 40);
}

// The folders of an output that are missing are made as the job claims it, before anything is written.
TEST_F(Programs, AFieldFileExportIntoAFolderThatDoesNotExistYetMakesIt)
{
    SaveDataset(job.Project, "in.sgy",
                MakeGathers({.Records = 3, .Traces = 4}, [](const TraceHeaderValues& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSegyFieldFilesExport>({{"Directory", "$$PROJECT$$/New/FF"},
                                       {"FilePrefix", "FF"},
                                       {"UseReceiversForName", false},
                                       {"UseFieldFilesForName", true}});
    const QString folder = job.Project.Path("Seismic/New/FF");
    ASSERT_FALSE(QFileInfo::exists(job.Project.Path("Seismic/New")));
    ASSERT_EQ(RunToExit("run_flow", "2", job.SaveFlow("export.xml")), 0) << printed;
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_EQ(VisibleFiles(folder).keys(), (QStringList{"FF_1.sgy", "FF_2.sgy", "FF_3.sgy"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(Programs, ATerminationSignalStopsTheJobAsTheUserWould)
{
    Start("run_flow", "1", WatchingFlow());
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            printed += process.readAllStandardOutput().toStdString();
            return printed.find("AutoCheckTimeDifference") != std::string::npos ||
                   process.state() != QProcess::Running;
        },
        PatienceMs));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    printed += process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));

    // Under the leak checker the offscreen platform's screens are reported at exit; the tests' own
    // suppressions cover them, the program has none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", "exitcode=0");
    process.setProcessEnvironment(environment);
    Start("jobrun", "1", WatchingFlow());
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    QTest::qWait(3000);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

namespace {

/// Starts its program with a stop already sent: the signal waits, blocked, from before the program's first
/// instant, and arrives when the program unblocks it.
class StoppedAtItsStart : public QProcess
{
public:
    explicit StoppedAtItsStart(int signal) : m_signal(signal) {}

protected:
    void setupChildProcess() override
    {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, m_signal);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        ::raise(m_signal);
    }

private:
    int m_signal;
};

/// Whether the process catches `signal`, by its status in /proc; false once it is gone.
bool Catches(qint64 process, int signal)
{
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
    return false;
}

} // namespace

// A stop at any moment is a stop, also in the first instants of the program, before its job is made: the job
// takes no record, and the program says that it was stopped. A signal sent as soon as the program can catch
// it may still come after its job has begun, on a loaded machine, and such a stop is held to the bound of any
// stop. The job's lines say nothing of when it began: the main thread prints them as its event loop gets to
// them, while the job runs on. "SbExec started" is printed by the main thread itself, as the job is made and
// before its signals are watched; a signal that comes before that line stops the job before it starts.
// The job runs far longer than the bound, so that a stop that came late could not pass for one in time.
TEST_F(Programs, AStopInTheFirstInstantsStopsTheJobBeforeItsFirstRecord)
{
    constexpr qint64 StopBoundMs = 10'000;
    const QString flow = CountingFlow({{"Records", 16'000'000}});
    const QFileInfo root(job.Project.Root());
    const QStringList arguments{root.fileName(), TemporaryProject::Name, "2", flow};
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const bool pending : {true, false}) {
            SCOPED_TRACE(QString("signal %1%2")
                             .arg(signal)
                             .arg(pending ? ", sent before the start" : "")
                             .toStdString());
            QFile::remove(job.Project.Path("Report/count.txt"));
            StoppedAtItsStart early(signal);
            QProcess plain;
            QProcess& stopped = pending ? early : plain;
            stopped.setWorkingDirectory(root.path());
            stopped.start(Built("run_flow"), arguments);
            ASSERT_TRUE(stopped.waitForStarted(PatienceMs));
            // A pending signal comes in the program's first line, long before its job.
            bool beforeTheJob = true;
            QElapsedTimer sinceSignal;
            sinceSignal.start();
            std::string text;
            if (!pending) {
                // As soon as it can be caught, the program held where it is while the signal comes.
                const qint64 id = stopped.processId();
                QElapsedTimer clock;
                clock.start();
                while (!Catches(id, signal) && stopped.state() == QProcess::Running &&
                       clock.elapsed() < PatienceMs)
                    ;
                ASSERT_EQ(::kill(pid_t(id), SIGSTOP), 0);
                // What it printed before it was held.
                while (stopped.waitForReadyRead(100))
                    ;
                text = stopped.readAllStandardOutput().toStdString();
                beforeTheJob = text.find("SbExec started") == std::string::npos;
                sinceSignal.start();
                ::kill(pid_t(id), signal);
                ::kill(pid_t(id), SIGCONT);
            }
            ASSERT_TRUE(stopped.waitForFinished(PatienceMs));
            const qint64 stoppedAfter = sinceSignal.elapsed();
            text += stopped.readAllStandardOutput().toStdString();
            EXPECT_EQ(stopped.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(stopped.exitCode(), 1) << text;
            EXPECT_THAT(text, EndsWith("Processing stopped\n"));
            EXPECT_FALSE(QFileInfo::exists(job.Project.Path("Report/count.txt")));
            if (beforeTheJob) {
                EXPECT_THAT(text, Not(HasSubstr(" Processing record ")));
            } else {
                RecordProperty("the signal came once the job had begun", signal);
                EXPECT_LT(stoppedAfter, StopBoundMs) << text;
            }
        }
    }
}

namespace {

/// Whether the process's main thread blocks `signal`, by its status in /proc: while the program puts its
/// handler in place, a signal waits.
bool Blocks(qint64 process, int signal)
{
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
    return false;
}

/// The first field after the process's name in /proc/PID/stat: 'T' once a SIGSTOP holds it; empty once it
/// is gone.
char StateOf(qint64 process)
{
    QFile stat(QString("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int afterName = text.lastIndexOf(')');
    return afterName < 0 || afterName + 2 >= text.size() ? 0 : text[afterName + 2];
}

/// The address of the instruction at which the held process stands, from /proc.
std::optional<quint64> InstructionAt(qint64 process)
{
    QFile call(QString("/proc/%1/syscall").arg(process));
    if (!call.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = call.readAll().simplified().split(' ');
    bool read = false;
    const quint64 instruction = fields.last().toULongLong(&read, 16);
    return read ? std::optional(instruction) : std::nullopt;
}

/// The file whose mapping holds the instruction at which the held process stands, from /proc.
QString CodeAt(qint64 process)
{
    const std::optional<quint64> instruction = InstructionAt(process);
    QFile maps(QString("/proc/%1/maps").arg(process));
    if (!instruction || !maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        const QList<QByteArray> range = columns.first().split('-');
        if (range.size() == 2 && range[0].toULongLong(nullptr, 16) <= *instruction &&
            *instruction < range[1].toULongLong(nullptr, 16))
            return columns.size() > 5 ? QString(columns[5]) : QString("(anonymous)");
    }
    return {};
}

/// Whether the held process has not yet made its first system call: it is the launcher of `program`,
/// statically linked at a fixed address, and stands at its entry or among the few instructions (less than
/// 32 bytes of them) that set up the call that blocks the stops. The kernel may hold a process that it has
/// just started there, and nothing can run before them.
bool AtItsFirstInstructions(qint64 process, const QString& program)
{
    QFile file(program);
    Elf64_Ehdr head{};
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(&head), sizeof head) != sizeof head)
        return false;
    const std::optional<quint64> instruction = InstructionAt(process);
    return head.e_type == ET_EXEC &&
           QFileInfo(QString("/proc/%1/exe").arg(process)).canonicalFilePath() ==
               QFileInfo(program).canonicalFilePath() &&
           instruction && head.e_entry <= *instruction && *instruction < head.e_entry + 32;
}

} // namespace

// A stop at every millisecond of the first twenty of run_flow, and of the first twelve of jobrun (at a
// moment drawn at random within it): it is held by SIGSTOP there, and must catch the signal there, or hold
// it blocked while it puts its handler in place. Each program is started by a launcher that blocks both
// at its first instruction and then executes the program, whose earliest start-up code unblocks them once
// its handler is in place, so that a stop that comes while the dynamic loader loads its libraries waits
// for it. Only a process that the kernel holds before the launcher's first system call catches nothing
// yet: its stop is sent as soon as it blocks. Every run then ends with the program's own status, never by
// the signal: run_flow's of a stopped job, with its stop line, and jobrun's, which ends once it has stopped
// its job. STEPBOARD_STOP_SEED sets the seed, which the test prints.
TEST_F(Programs, AStopAtAnyMomentOfTheStartUpEndsWithTheProgramsOwnStatus)
{
    const QString flow = CountingFlow({{"Records", 16'000'000}});
    const QFileInfo root(job.Project.Root());
    const QStringList arguments{root.fileName(), TemporaryProject::Name, "2", flow};
    const unsigned seed = qEnvironmentVariableIsSet("STEPBOARD_STOP_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("STEPBOARD_STOP_SEED"))
                              : std::random_device()();
    std::printf("STEPBOARD_STOP_SEED=%u\n", seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 draw(seed);
    std::uniform_int_distribution<int> withinTheMillisecond(0, 999);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", "exitcode=0");
    int beforeTheFirstCall = 0;
    for (const auto& [program, milliseconds] : {std::pair{"run_flow", 20}, std::pair{"jobrun", 12}}) {
        for (int run = 0; run < 2 * milliseconds; ++run) {
            const int signal = run % 2 == 0 ? SIGTERM : SIGINT;
            const int momentUs = run / 2 * 1000 + withinTheMillisecond(draw);
            SCOPED_TRACE(QString("seed %1: %2, run %3, signal %4 at %5 us")
                             .arg(seed)
                             .arg(program)
                             .arg(run)
                             .arg(signal)
                             .arg(momentUs)
                             .toStdString());
            QProcess stopped;
            stopped.setProcessEnvironment(environment);
            stopped.setWorkingDirectory(root.path());
            stopped.start(Built(program), arguments);
            ASSERT_TRUE(stopped.waitForStarted(PatienceMs));
            QElapsedTimer clock;
            clock.start();
            const qint64 id = stopped.processId();
            while (clock.nsecsElapsed() < momentUs * 1000LL)
                ;
            ::kill(pid_t(id), SIGSTOP);
            while (StateOf(id) != 'T' && StateOf(id) != 0)
                ;
            if (StateOf(id) == 'T' && !Catches(id, signal) && !Blocks(id, signal)) {
                ASSERT_TRUE(AtItsFirstInstructions(id, Built(program)))
                    << "not catching the signal in " << CodeAt(id).toStdString();
                ++beforeTheFirstCall;
                ::kill(pid_t(id), SIGCONT);
                while (!Blocks(id, signal) && !Catches(id, signal) && stopped.state() == QProcess::Running &&
                       clock.elapsed() < PatienceMs)
                    ;
                ::kill(pid_t(id), SIGSTOP);
            }
            ::kill(pid_t(id), signal);
            ::kill(pid_t(id), SIGCONT);
            ASSERT_TRUE(stopped.waitForFinished(PatienceMs));
            const std::string text = stopped.readAllStandardOutput().toStdString();
            ASSERT_EQ(stopped.exitStatus(), QProcess::NormalExit) << "ended by the signal";
            if (std::string_view(program) == "run_flow") {
                EXPECT_EQ(stopped.exitCode(), 1) << text;
                EXPECT_THAT(text, EndsWith("Processing stopped\n"));
            } else {
                EXPECT_EQ(stopped.exitCode(), 0) << stopped.readAllStandardError().toStdString();
            }
        }
    }
    RecordProperty("moments before the first system call", beforeTheFirstCall);
}

// Without arguments jobrun asks for its project, and waits in that prompt for an answer: a stop then ends it
// with its own status as at any other moment, however long it has waited.
TEST_F(Programs, JobrunWaitingInItsProjectPromptEndsAtAStop)
{
    const QFileInfo root(job.Project.Root());
    // Under the leak checker the offscreen platform's screens are reported at exit, as in the tests above.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", "exitcode=0");
    for (const auto& [signal, waitMs] : {std::pair{SIGTERM, 300}, std::pair{SIGINT, 300},
                                         std::pair{SIGTERM, 1'500}, std::pair{SIGINT, 1'500}}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << waitMs << " ms");
        QProcess waiting;
        waiting.setProcessEnvironment(environment);
        waiting.setWorkingDirectory(root.path());
        waiting.start(Built("jobrun"), {"-platform", "offscreen"});
        ASSERT_TRUE(waiting.waitForStarted(PatienceMs));
        EXPECT_FALSE(waiting.waitForFinished(waitMs)) << "jobrun did not wait for its project";
        // The prompt waits for ever: only the stop can end it.
        ::kill(pid_t(waiting.processId()), signal);
        const bool ended = waiting.waitForFinished(PatienceMs);
        EXPECT_TRUE(ended) << "the stop waited in the prompt";
        if (!ended) {
            waiting.kill();
            waiting.waitForFinished(PatienceMs);
        }
        EXPECT_EQ(waiting.exitStatus(), QProcess::NormalExit) << "ended by the signal";
        EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
    }
}

namespace {

/// The bytes of a dataset of `shots` records of four traces of 25 float samples, as PutShot's shots and the
/// test server's are.
constexpr qint64 DatasetOfShots(int shots) { return 3600 + shots * 4 * (240 + 25 * 4); }

/// A shot of four traces for the watched folder, each trace holding its channel number.
void PutShot(const QString& folder, int fieldFile)
{
    SegyioFile shot{.IntervalMicroseconds = 1000};
    for (int channel = 1; channel <= 4; ++channel)
        shot.Traces.push_back({.Words = {{SEGY_TR_FIELD_RECORD, fieldFile},
                                         {SEGY_TR_NUMBER_ORIG_FIELD, channel},
                                         {SEGY_TR_TRACE_ID, 1}},
                               .Samples = std::vector<double>(25, channel)});
    shot.Write(QString("%1/shot%2.sgy").arg(folder).arg(fieldFile));
}

/// The watched folder holds these shots alone.
void PutOnlyShots(const QString& folder, const std::vector<int>& shots)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + '/' + name);
    for (const int shot : shots)
        PutShot(folder, shot);
}

std::vector<int> FieldFiles(const TestData& data)
{
    std::vector<int> numbers;
    for (const auto& record : data.Records)
        numbers.push_back(record[0].Header.FieldFile);
    std::ranges::sort(numbers);
    return numbers;
}

} // namespace

// The records of an acquisition cannot be had again: a real-time job writes them under the output's name
// as they come, and a kill leaves every whole one there.
TEST_F(Programs, ARealTimeJobThatIsKilledLeavesItsWholeRecordsUnderTheOutputsName)
{
    const QString flow = WatchingFlow();
    const QString out = job.Project.Path("Seismic/out.sgy");
    for (int shot = 1; shot <= 3; ++shot)
        PutShot(job.Project.Path("Seismic/Field"), shot);

    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    // Each record is in the file at its name by the time the next one comes, as an upload after it needs.
    EXPECT_TRUE(GrowsTo(out, DatasetOfShots(3))) << QFileInfo(out).size();
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(QFileInfo(out).size(), DatasetOfShots(3));
    EXPECT_TRUE(OutputIsIndexed());

    // The next job that reads it indexes them all, and says so.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    ASSERT_EQ(RunToExit("run_flow", "1", job.SaveFlow("read.xml")), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("was not built from the data file beside it"));
    EXPECT_THAT(printed, Not(HasSubstr("*** Error")));
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "copy.sgy")), (std::vector{1, 2, 3}));

    // The next job that writes it takes nothing of it for a leftover; stopped, it commits what it acquired,
    // which is its normal end.
    PutShot(job.Project.Path("Seismic/Field"), 4);
    printed.clear();
    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(GrowsTo(out, DatasetOfShots(4)));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    printed = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("out.sgy holds 4 records."));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Removed the temporary files")));
    EXPECT_TRUE(OutputIsIndexed());
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "out.sgy")), (std::vector{1, 2, 3, 4}));
}

// A real-time job that appends to a dataset keeps each whole record as it comes, as one that writes a new
// dataset does: a kill leaves the records, and the next reader indexes them. Given shots that the dataset
// holds already, it says so, and it names what the dataset holds and what it added.
TEST_F(Programs, ARealTimeAppendKeepsEveryWholeRecordItAcquiredAndNamesWhatTheDatasetHolds)
{
    const QString field = job.Project.Path("Seismic/Field");
    const QString rt = job.Project.Path("Seismic/rt.sgy");
    QDir().mkpath(field);
    const QString appending = AppendingFlow();
    const QString reading = ReadingFlow();
    const auto acquire = [&](std::vector<int> shots, qint64 size, bool kill) {
        PutOnlyShots(field, shots);
        Start("run_flow", "1", appending);
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        EXPECT_TRUE(GrowsTo(rt, size)) << QFileInfo(rt).size();
        ASSERT_EQ(process.state(), QProcess::Running);
        if (kill)
            process.kill();
        else
            process.terminate();
        ASSERT_TRUE(process.waitForFinished(PatienceMs));
        printed = process.readAllStandardOutput().toStdString();
    };

    // A new dataset of three shots, then a fourth appended to it, killed once it is in.
    acquire({1, 2, 3}, DatasetOfShots(3), false);
    EXPECT_THAT(printed, HasSubstr("rt.sgy holds 3 records."));
    acquire({4}, DatasetOfShots(4), true);
    EXPECT_EQ(QFileInfo(rt).size(), DatasetOfShots(4));
    ASSERT_EQ(RunToExit("run_flow", "1", reading), 0) << printed;
    EXPECT_THAT(printed, Not(HasSubstr("did not finish")));
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "copy.sgy")), (std::vector{1, 2, 3, 4})) << printed;

    // The folder still holds shot 4 beside shot 5: both are appended, and the one that the dataset held is
    // named.
    acquire({4, 5}, DatasetOfShots(6), false);
    EXPECT_EQ(process.exitCode(), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("rt.sgy already holds field file 4: the record of it is appended again."));
    EXPECT_THAT(printed, Not(HasSubstr("already holds field file 5")));
    EXPECT_THAT(printed,
                HasSubstr("rt.sgy holds 5 records; the job appended 2 records to it, 1 of the job's 2 "
                          "records is of a field file that it held already, whose traces a read by "
                          "field file gives together as one record."));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    const TestData held = ReadDataset(job.Project, "rt.sgy");
    EXPECT_EQ(FieldFiles(held), (std::vector{1, 2, 3, 4, 5}));
    EXPECT_EQ(TraceCount(held), 6 * 4);

    // Killed again, and the next day's acquisition appends to it at once, with no reader between: the
    // shot that the killed job left is indexed, and kept.
    acquire({6}, DatasetOfShots(7), true);
    acquire({7}, DatasetOfShots(8), false);
    EXPECT_EQ(process.exitCode(), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("it is rebuilt"));
    EXPECT_THAT(printed, HasSubstr("rt.sgy holds 7 records; the job appended 1 record to it."));
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "rt.sgy")), (std::vector{1, 2, 3, 4, 5, 6, 7})) << printed;

    // A power cut tears the last record: the file ends two traces and 100 bytes into shot 8. The next
    // acquisition cuts off the partial trace, says so, and appends after the whole traces, which all stay.
    acquire({8}, DatasetOfShots(9), true);
    const qint64 traceBytes = 240 + 25 * 4;
    const qint64 torn = DatasetOfShots(8) + 2 * traceBytes + 100;
    const QByteArray whole = job.Project.Read("Seismic/rt.sgy").left(torn - 100);
    ASSERT_TRUE(QFile::resize(rt, torn));
    acquire({9}, torn - 100 + 4 * traceBytes, false);
    EXPECT_EQ(process.exitCode(), 0) << printed;
    EXPECT_THAT(printed,
                HasSubstr("rt.sgy ended inside a trace, as a write that was cut short leaves it: the "
                          "100 bytes of that partial trace are cut off, and the records are appended "
                          "after its 34 whole traces.  Field file 8 holds 2 traces, where field file "
                          "7 holds 4: that record is incomplete."));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_TRUE(job.Project.Read("Seismic/rt.sgy").startsWith(whole));
    const TestData mended = ReadDataset(job.Project, "rt.sgy");
    EXPECT_EQ(FieldFiles(mended), (std::vector{1, 2, 3, 4, 5, 6, 7, 8, 9})) << printed;
    EXPECT_EQ(TraceCount(mended), 34 + 4);
}

// Killed at any call on the dataset's file as a record goes in, a real-time append keeps every record whose
// write it made, and the next reader takes each of them whole.
TEST_F(Programs, ARealTimeAppendKilledAsItWritesARecordKeepsEveryRecordWrittenBefore)
{
    if (const char* why = WhyTheKillToolCannotRun())
        GTEST_SKIP() << why;
    const QString field = job.Project.Path("Seismic/Field");
    const QString rt = job.Project.Path("Seismic/rt.sgy");
    QDir().mkpath(field);
    const QString appending = AppendingFlow();
    const QString reading = ReadingFlow();
    const auto writesData = [](const QString& call) {
        return call.startsWith("write ") && call.endsWith("/rt.sgy");
    };
    const auto acquire = [&](int shots, int killAt, const QString& log = {}) {
        RunKilledAt(appending, rt, DatasetOfShots(shots), killAt, log);
    };
    PutOnlyShots(field, {1, 2});
    acquire(2, 0);
    const KeptDataset earlier = Keep("rt.sgy", "rt.indx");
    PutOnlyShots(field, {3, 4});

    const QTemporaryDir logs;
    PutBack(earlier);
    acquire(4, 0, logs.filePath("calls.txt"));
    const QStringList calls = NotedCalls(logs.filePath("calls.txt"));
    // The first record's write, the call after it, and the last call.
    const auto first = std::find_if(calls.begin(), calls.end(), writesData);
    ASSERT_EQ(std::count_if(calls.begin(), calls.end(), writesData), 2) << calls.join('\n').toStdString();
    const int firstWrite = static_cast<int>(first - calls.begin()) + 1;
    const std::vector<int> kills{firstWrite, firstWrite + 1, static_cast<int>(calls.size())};

    for (const int killAt : kills) {
        SCOPED_TRACE(testing::Message()
                     << "killed at call " << killAt << ", " << calls[killAt - 1].toStdString());
        PutBack(earlier);
        acquire(4, killAt);
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), SIGKILL);
        const auto written = std::count_if(calls.begin(), calls.begin() + killAt - 1, writesData);
        EXPECT_EQ(QFileInfo(rt).size(), DatasetOfShots(2 + static_cast<int>(written)));
        ASSERT_EQ(RunToExit("run_flow", "1", reading), 0) << printed;
        const TestData read = ReadDataset(job.Project, "copy.sgy");
        ASSERT_EQ(read.Records.size(), 2 + static_cast<size_t>(written));
        for (const SeismicRecord& record : read.Records)
            EXPECT_EQ(record.TraceCount(), 4);
        const std::vector<int> fieldFiles = FieldFiles(read);
        EXPECT_EQ(std::vector(fieldFiles.begin(), fieldFiles.begin() + 2), (std::vector{1, 2}));
        for (size_t kept = 2; kept < fieldFiles.size(); ++kept)
            EXPECT_THAT(fieldFiles[kept], testing::AnyOf(3, 4));
    }
}

// A stop is the normal end of a job whose input is real time: it keeps every record that it announced, also
// one that it announced just before the stop or that it had begun as its output appeared, ends well and
// says what the output holds.
TEST_F(Programs, AWatchedFolderJobThatIsStoppedKeepsEveryRecordItAnnouncedAndEndsWell)
{
    const QString flow = WatchingFlow();
    const QString field = job.Project.Path("Seismic/Field");
    const QString out = job.Project.Path("Seismic/out.sgy");
    struct Case
    {
        int Shots;
        const char* StopAfter; ///< The stop comes once this is printed; without it, once out.sgy is there.
        int Signal;
    };
    for (const auto& [shots, stopAfter, signal] :
         {Case{1, " Processing record 0  -  shot1.sgy", SIGINT},
          Case{1, " Processing record 0  -  shot1.sgy", SIGTERM}, Case{1, nullptr, SIGINT},
          Case{3, " Processing record 3  -  shot", SIGINT}}) {
        SCOPED_TRACE(stopAfter ? stopAfter : "out.sgy made");
        std::vector<int> all(shots);
        std::iota(all.begin(), all.end(), 1);
        QFile::remove(out);
        PutOnlyShots(field, all);
        printed.clear();
        Start("run_flow", "1", flow);
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!stopAfter)
                    return QFileInfo::exists(out) || process.state() != QProcess::Running;
                process.waitForReadyRead(0);
                printed += process.readAllStandardOutput().toStdString();
                return printed.find(stopAfter) != std::string::npos || process.state() != QProcess::Running;
            },
            PatienceMs))
            << printed;
        // Held where it is, so that the signal lands just then.
        const auto id = static_cast<pid_t>(process.processId());
        ASSERT_EQ(::kill(id, SIGSTOP), 0);
        ::kill(id, signal);
        ::kill(id, SIGCONT);
        ASSERT_TRUE(process.waitForFinished(PatienceMs));
        printed += process.readAllStandardOutput().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << printed;
        EXPECT_THAT(printed, HasSubstr(QString("out.sgy holds %1 %2.")
                                           .arg(shots)
                                           .arg(shots == 1 ? "record" : "records")
                                           .toStdString()));
        EXPECT_THAT(printed, EndsWith("Processing complete\n"));
        EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "out.sgy")), all);
    }
}

// Killed as its output is made, before any record is in it, a real-time job leaves an output that the next
// job that reads it indexes, as it does one that holds records.
TEST_F(Programs, ARealTimeOutputKilledBeforeItsFirstRecordIsIndexedByTheNextReader)
{
    const QString flow = WatchingFlow();
    const QString out = job.Project.Path("Seismic/out.sgy");
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const QString reading = job.SaveFlow("read.xml");
    PutShot(job.Project.Path("Seismic/Field"), 1);
    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(out) || process.state() != QProcess::Running; }, PatienceMs));
    process.kill();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    const QStringList left = QDir(job.Project.Path("Seismic")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.contains("out.indx")) << left.join(' ').toStdString();

    ASSERT_EQ(RunToExit("run_flow", "1", reading), 0) << printed;
    EXPECT_THAT(printed, Not(HasSubstr("has no index")));
    EXPECT_LE(ReadDataset(job.Project, "copy.sgy").Records.size(), 1U);
}

// Killed at any call on the project's seismic files as its output is made, up to its record's last write,
// a real-time job leaves the earlier output or an empty one whose headers are whole, never part of them,
// and the next reader reads what it left.
TEST_F(Programs, ARealTimeOutputKilledAsItIsMadeLeavesTheEarlierOutputOrWholeHeaders)
{
    if (const char* why = WhyTheKillToolCannotRun())
        GTEST_SKIP() << why;
    const QString field = job.Project.Path("Seismic/Field");
    const QString out = job.Project.Path("Seismic/out.sgy");
    const QString flow = WatchingFlow();
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const QString reading = job.SaveFlow("read.xml");
    const auto watch = [&](int shots, int killAt, const QString& log = {}) {
        RunKilledAt(flow, out, DatasetOfShots(shots), killAt, log);
    };
    PutOnlyShots(field, {1, 2});
    watch(2, 0);
    const KeptDataset earlier = Keep("out.sgy", "out.indx");
    PutOnlyShots(field, {3});

    const QTemporaryDir logs;
    PutBack(earlier);
    watch(1, 0, logs.filePath("calls.txt"));
    const QStringList calls = NotedCalls(logs.filePath("calls.txt"));
    const auto writesOutput = [](const QString& call) {
        return call.startsWith("write ") && call.endsWith("/out.sgy");
    };
    // From the first write of the new headers, beside the output, to the last write on the output.
    const auto firstHeaders = std::find_if(calls.begin(), calls.end(), [](const QString& call) {
        return call.startsWith("write ") && call.contains("/.out.sgy.");
    });
    const auto lastWrite = std::find_if(calls.rbegin(), calls.rend(), writesOutput);
    ASSERT_TRUE(firstHeaders != calls.end() && lastWrite != calls.rend()) << calls.join('\n').toStdString();
    const int last = static_cast<int>(calls.rend() - lastWrite);

    for (int killAt = static_cast<int>(firstHeaders - calls.begin()) + 1; killAt <= last; ++killAt) {
        SCOPED_TRACE(testing::Message()
                     << "killed at call " << killAt << ", " << calls[killAt - 1].toStdString());
        PutBack(earlier);
        watch(1, killAt);
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        const QByteArray left = job.Project.Read("Seismic/out.sgy");
        const bool isEarlier = left == earlier.FileBytes;
        EXPECT_TRUE(isEarlier || left.size() == DatasetOfShots(0) || left.size() == DatasetOfShots(1))
            << left.size();
        ASSERT_EQ(RunToExit("run_flow", "1", reading), 0) << printed;
        const std::vector<int> read = FieldFiles(ReadDataset(job.Project, "copy.sgy"));
        EXPECT_EQ(read, isEarlier                          ? (std::vector{1, 2})
                        : left.size() == DatasetOfShots(1) ? std::vector{3}
                                                           : std::vector<int>());
    }
}

// An acquisition kept on another disk, behind a linked folder: the index stays beside the records while
// they come, and the one of all of them is there when the job ends.
TEST_F(Programs, ARealTimeOutputThroughALinkedFolderHasItsIndexBesideItThroughout)
{
    const QString disk = job.Project.Path("OtherDisk/lines");
    QDir().mkpath(disk);
    ASSERT_TRUE(QFile::link(disk, job.Project.Path("Seismic/lines")));
    const QString flow = WatchingFlow("lines/out.sgy");
    for (int shot = 1; shot <= 2; ++shot)
        PutShot(job.Project.Path("Seismic/Field"), shot);

    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(GrowsTo(disk + "/out.sgy", DatasetOfShots(2)));
    EXPECT_TRUE(QFileInfo::exists(disk + "/out.indx"));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    printed = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("out.sgy holds 2 records."));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_EQ(SegyIndex::Check(disk + "/out.sgy").State, IndexState::Current);
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "lines/out.sgy")), (std::vector{1, 2}));
}

// A real-time job that waits for its first shot, which in the field may be hours away, holds off no other
// job's commit; a job that waits for a commit under way obeys a stop at once.
TEST_F(Programs, ARealTimeJobWaitingForItsFirstShotLetsOtherJobsCommitAndAJobWaitingForACommitStops)
{
    const QString copy = CopyingFlow();
    const QString watch = WatchingFlow("rt.sgy");
    Start("run_flow", "1", watch);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    QTest::qWait(1500);
    ASSERT_EQ(process.state(), QProcess::Running);

    const QFileInfo root(job.Project.Root());
    const auto startCopy = [&](QProcess& other) {
        other.setWorkingDirectory(root.path());
        other.start(Built("run_flow"), {root.fileName(), TemporaryProject::Name, "1", copy});
        ASSERT_TRUE(other.waitForStarted(PatienceMs));
    };
    {
        QProcess other;
        startCopy(other);
        EXPECT_TRUE(other.waitForFinished(20'000)) << "the copy waits for the real-time job";
        const std::string said = other.readAllStandardOutput().toStdString();
        EXPECT_EQ(other.exitCode(), 0) << said;
        EXPECT_THAT(said, EndsWith("Processing complete\n"));
        EXPECT_TRUE(job.Project.Read("Seismic/out.sgy") == job.Project.Read("Seismic/in.sgy"));
    }
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));

    // While a commit is under way (its lock held here), a job that would take its datasets waits, and
    // stops when asked.
    QFile::remove(job.Project.Path("Seismic/out.sgy"));
    const int commit =
        ::open(QFile::encodeName(
                   QDir(QFileInfo(job.Project.Path("Seismic")).path()).filePath(JobCommit::LockName())),
               O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(commit, 0);
    const auto closeCommit = qScopeGuard([commit] { ::close(commit); });
    ASSERT_EQ(::flock(commit, LOCK_EX), 0);
    QProcess waiting;
    startCopy(waiting);
    QTest::qWait(1500);
    ASSERT_EQ(waiting.state(), QProcess::Running);
    QElapsedTimer sinceStop;
    sinceStop.start();
    waiting.terminate();
    EXPECT_TRUE(waiting.waitForFinished(5'000));
    EXPECT_LT(sinceStop.elapsed(), 2'000);
    EXPECT_NE(waiting.exitCode(), 0) << waiting.readAllStandardOutput().toStdString();
    EXPECT_FALSE(QFile::exists(job.Project.Path("Seismic/out.sgy")));
}

// Each record's file of a real-time export is put in place as soon as it is whole.
TEST_F(Programs, ARealTimeFieldFileExportThatIsKilledLeavesEveryWholeRecordsFile)
{
    QDir().mkpath(job.Project.Path("Seismic/Field"));
    job.NewFlow()
        .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
        .Then<SbSegyFieldFilesExport>({{"Directory", "$$PROJECT$$/Export"},
                                       {"UseReceiversForName", false},
                                       {"UseFieldFilesForName", true}});
    const QString flow = job.SaveFlow("export.xml");
    const QString exported = job.Project.Path("Seismic/Export");
    QDir().mkpath(exported);
    for (int shot = 1; shot <= 3; ++shot)
        PutShot(job.Project.Path("Seismic/Field"), shot);

    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return VisibleFiles(exported).size() == 3 || process.state() != QProcess::Running; },
        PatienceMs))
        << VisibleFiles(exported).keys().join(' ').toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(VisibleFiles(exported).keys(),
              (QStringList{"FieldData_1.sgy", "FieldData_2.sgy", "FieldData_3.sgy"}));
    for (int shot = 1; shot <= 3; ++shot)
        EXPECT_EQ(QFileInfo(QString("%1/FieldData_%2.sgy").arg(exported).arg(shot)).size(),
                  3600 + 4 * (240 + 100));
}

// A shot file's name is the recorder's, or anyone's who can write to the folder.
TEST_F(Programs, AShotFileNameWithLineBreaksStaysOnItsOwnLine)
{
    const QString flow = WatchingFlow();
    SegyioFile shot{.IntervalMicroseconds = 1000};
    for (int channel = 1; channel <= 4; ++channel) {
        shot.Traces.push_back({.Words = {{SEGY_TR_FIELD_RECORD, 1},
                                         {SEGY_TR_NUMBER_ORIG_FIELD, channel},
                                         {SEGY_TR_TRACE_ID, 1}},
                               .Samples = std::vector<double>(25, channel)});
    }
    const QString name = QString("b\n*** Error: a forged line\nProcessing complete\n\t") + QChar(1) + ".sgy";
    shot.Write(job.Project.Path("Seismic/Field/" + name));
    const std::string shown = R"(b\n*** Error: a forged line\nProcessing complete\n\t\x01.sgy)";

    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            printed += process.readAllStandardOutput().toStdString();
            return printed.find(shown) != std::string::npos || process.state() != QProcess::Running;
        },
        PatienceMs));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    printed += process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, HasSubstr(" Processing record 0  -  " + shown + " ["));
    // The stop is the job's end, which its last line gives, and no other.
    const QStringList lines = QString::fromStdString(printed).split('\n');
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("forged") && !line.contains(QString::fromStdString(shown))) << printed;
        EXPECT_FALSE(line.contains(QChar(1))) << printed;
    }
    EXPECT_EQ(lines.count("Processing complete"), 1) << printed;
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
}

// The server takes the connection and says nothing, so the job's first step waits in its initialisation
// for the start line when the signal comes.
TEST_F(Programs, ATerminationSignalStopsAJobWhoseInputIsStillInitialising)
{
    QTcpServer server;
    const QString address = FreeServerAddress();
    ASSERT_TRUE(server.listen(QHostAddress(address), ServerLinePort));
    Start("run_flow", "2", ServerFlow(address));
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.hasPendingConnections() || process.state() != QProcess::Running; }, PatienceMs));
    ASSERT_TRUE(server.hasPendingConnections()) << process.readAllStandardOutput().toStdString();
    QTest::qWait(500);
    process.terminate();
    // A job that went on waiting would end by its time-out, with an error.
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    printed = process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, testing::Not(HasSubstr("rror")));
}

// A server whose shot never ends: the download is cut off at the size of a shot, and the job goes on to
// the shots after it, in little memory.
TEST_F(Programs, AnEndlessDownloadIsCutOffAndHeldInLittleMemory)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    // Shots of 1.5 MB, which pass through the download's buffer in turns.
    downloads.Write("lid=7", LineHeaderReply(47, 1, 1000, 8000));
    downloads.Write("lid=7&sid=101", ShotReply(101, 48, 8000));
    downloads.Write("lid=7&sid=102.endless", ShotReply(102, 48, 8000));
    downloads.Write("lid=7&sid=103", ShotReply(103, 48, 8000));
    LineServer lines(address, {{"MTSTARTED,7\nMTSHOT,1,100,7\nMTSHOT,1,101,7\n", 300ms},
                               {"MTSHOT,2,102,7\n", 300ms},
                               {"MTSHOT,3,103,7\n", 300ms},
                               {"MTSTOPPED\n"}});
    DownloadServer http(address, downloads);
    ASSERT_TRUE(lines.IsListening() && http.IsListening());
    EXPECT_EQ(RunCappedToExit("run_flow", "2", ServerFlow(address)), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("Download failed from: " + DownloadUrl(address, "lid=7&sid=102") +
                                   ": its body was cut off after"));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    const TestData written = ReadDataset(job.Project, "out.sgy");
    ASSERT_EQ(written.Records.size(), 2U);
    ASSERT_EQ(written.Records[1].TraceCount(), 47);
    EXPECT_EQ(written.Trace(1, 46).Header.FieldFile, 3);
    EXPECT_EQ(written.Trace(1, 46).Samples()[7999], ReplySample(103, 47, 7999));
    RecordProperty("peak_kB", std::to_string(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, MostResidentKb) << "peak resident memory in kB";
}

TEST_F(Programs, ALineHeaderBeyondTheBudgetOfOneRecordFailsTheJob)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    downloads.Write("lid=7", LineHeaderReply(32767, 32767, 1000, 32767));
    LineServer lines(address, {{"MTSTARTED,7\nMTSHOT,1,100,7\nMTSHOT,1,101,7\nMTSTOPPED\n", 0ms}});
    DownloadServer http(address, downloads);
    ASSERT_TRUE(lines.IsListening() && http.IsListening());
    EXPECT_EQ(RunCappedToExit("run_flow", "2", ServerFlow(address)), 1) << printed;
    EXPECT_THAT(printed,
                HasSubstr("the 32767 data traces, 32767 auxiliary traces and 32767 samples of the line "
                          "header make a record of 65534 traces of 32767 samples, 16383.0 MiB, beyond the "
                          "limit of 2048 MiB for one record"));
    EXPECT_THAT(printed, EndsWith("Processing failed\n"));
    EXPECT_LT(peakKb, MostResidentKb) << "peak resident memory in kB";
}

namespace {

QByteArray ShotLine(int fieldFile, int shot)
{
    return QString("MTSHOT,%1,%2,7\n").arg(fieldFile).arg(shot).toLatin1();
}

} // namespace

// The shots that a TCP/IP job acquires cannot be shot again: whether the job is stopped, killed or fails
// after them, every whole one stays under the output's name, and the next job that reads it has them all.
TEST_F(Programs, ATcpipJobKeepsEveryShotItAcquiredWhenStoppedKilledOrFailed)
{
    enum class End { Stop, Kill, Failure };
    const QString out = job.Project.Path("Seismic/out.sgy");
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const QString reading = job.SaveFlow("read.xml");
    for (const auto& [end, address] : {std::pair{End::Stop, FreeServerAddress()},
                                       {End::Kill, FreeServerAddress()},
                                       {End::Failure, FreeServerAddress()}}) {
        SCOPED_TRACE(address.toStdString());
        for (const QString& name : QDir(job.Project.Path("Seismic")).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(job.Project.Path("Seismic/" + name));
        ScratchFolder downloads;
        downloads.Write("lid=7", LineHeaderReply(4, 0, 1000, 25));
        std::vector<LineStep> script{{"MTSTARTED,7\n" + ShotLine(1, 100), 0ms}};
        for (int shot = 1; shot <= 4; ++shot) {
            downloads.Write(QString("lid=7&sid=%1").arg(100 + shot), ShotReply(100 + shot, 4, 25));
            script.push_back({ShotLine(shot, 100 + shot), 50ms});
        }
        // Its rules fail the job on an answer other than "not found".
        downloads.Write("lid=7&sid=105.fail", {});
        if (end == End::Failure)
            script.push_back({ShotLine(5, 105)});
        LineServer lines(address, script, LineServer::AtEnd::StaySilent);
        DownloadServer http(address, downloads);
        ASSERT_TRUE(lines.IsListening() && http.IsListening());

        Start("run_flow", "2", ServerFlow(address));
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
        EXPECT_TRUE(GrowsTo(out, DatasetOfShots(4))) << QFileInfo(out).size();
        if (end != End::Failure) {
            // The server still holds the line open: the job would go on.
            EXPECT_EQ(process.state(), QProcess::Running);
            if (end == End::Stop)
                ::kill(static_cast<pid_t>(process.processId()), SIGINT);
            else
                process.kill();
        }
        ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(PatienceMs));
        printed = process.readAllStandardOutput().toStdString();
        if (end == End::Stop) {
            EXPECT_EQ(process.exitCode(), 0) << printed;
            EXPECT_THAT(printed, HasSubstr(" Processed 4 records"));
            EXPECT_THAT(printed, HasSubstr("out.sgy holds 4 records."));
            EXPECT_THAT(printed, EndsWith("Processing complete\n"));
        } else if (end == End::Failure) {
            EXPECT_THAT(printed, HasSubstr(DownloadUrl(address, "lid=7&sid=105")));
            EXPECT_THAT(printed, HasSubstr("out.sgy holds the records that the job acquired"));
            EXPECT_THAT(printed, EndsWith("Processing failed\n"));
        }
        EXPECT_EQ(QFileInfo(out).size(), DatasetOfShots(4)) << printed;
        EXPECT_EQ(QDir(job.Project.Path("Seismic")).entryList(QDir::Files | QDir::Hidden).filter(".sbtmp-"),
                  QStringList())
            << printed;
        ASSERT_EQ(RunToExit("run_flow", "1", reading), 0) << printed;
        // A stopped job indexed its records; after a kill or a failure the reader indexes them.
        EXPECT_EQ(printed.find("was not built from the data file beside it") != std::string::npos,
                  end != End::Stop)
            << printed;
        EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "copy.sgy")), (std::vector{1, 2, 3, 4})) << printed;
    }
}

// While a shot's download waits out its time-out, the server floods the line connection with empty lines:
// no more of them are held than the queue takes, the server waits, and every line after the flood arrives.
TEST_F(Programs, AFloodOfLinesIsHeldInLittleMemoryAndNoLineIsLost)
{
    const QString address = FreeServerAddress();
    ScratchFolder downloads;
    downloads.Write("lid=7", LineHeaderReply(4, 0, 1000, 25));
    downloads.Write("lid=7&sid=101.silent", {});
    downloads.Write("lid=7&sid=102", ShotReply(102, 4, 25));
    downloads.Write("lid=7&sid=103", ShotReply(103, 4, 25));
    LineServer lines(address,
                     {{"MTSTARTED,7\n" + ShotLine(1, 100) + ShotLine(1, 101), 0ms},
                      {QByteArray(10 << 20, '\n'), 0ms},
                      {ShotLine(2, 102) + ShotLine(3, 103) + "MTSTOPPED\n"}},
                     LineServer::AtEnd::Close, std::chrono::seconds(100));
    DownloadServer http(address, downloads, 100, 100);
    ASSERT_TRUE(lines.IsListening() && http.IsListening());
    job.NewFlow()
        .Then<SbTcpipFieldFiles>({{"TCPIP_Address", address},
                                  {"GeoresourceShotsToSkip", 0},
                                  {"GeoresourceDelay", 0},
                                  {"GeoresourceTimeout", 3000},
                                  {"GeoresourceAsciiLog", false}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    EXPECT_EQ(RunCappedToExit("run_flow", "2", job.SaveFlow("flood.xml")), 0) << printed;
    EXPECT_THAT(printed, HasSubstr("Download failed from: " + DownloadUrl(address, "lid=7&sid=101")));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "out.sgy")), (std::vector{2, 3}));
    RecordProperty("peak_kB", std::to_string(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, MostResidentKb) << "peak resident memory in kB";
}

// A recorder that names its files in another encoding: the file that cannot be opened by its name is
// named on the console, escaped, and the others are read.
TEST_F(Programs, AWatchedFileWhoseNameIsNotUtf8IsNamedAsItIsPassedOver)
{
    const QString flow = WatchingFlow();
    const QString field = job.Project.Path("Seismic/Field");
    PutShot(field, 1);
    const QByteArray raw = QFile::encodeName(field) + "/sch\xfc\x01.sgy";
    ASSERT_EQ(::rename(QFile::encodeName(field + "/shot1.sgy").constData(), raw.constData()), 0);
    const auto cleanUp = qScopeGuard([&] { ::unlink(raw.constData()); });
    PutShot(field, 2);
    const std::string shown = R"(the file sch\xfc\x01.sgy in )" + field.toStdString() + " is passed over";

    Start("run_flow", "1", flow);
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            printed += process.readAllStandardOutput().toStdString();
            return (printed.find(shown) != std::string::npos &&
                    QFileInfo(job.Project.Path("Seismic/out.sgy")).size() == DatasetOfShots(1)) ||
                   process.state() != QProcess::Running;
        },
        PatienceMs));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    printed += process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, HasSubstr(shown));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_EQ(FieldFiles(ReadDataset(job.Project, "out.sgy")), std::vector{2});
}

// A job that would run nothing, or would not write a dataset or a report that it names, fails at its
// start, before anything is read or written, and says why.
TEST_F(Programs, AFlowThatWouldRunNothingOrLeaveOutADatasetFailsAtItsStart)
{
    SaveDataset(job.Project, "in.sgy",
                MakeGathers({.Records = 4, .Traces = 6}, [](const TraceHeaderValues& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    const QString input = Element(0, "Seismic File", 1317, {R"(FromIndex="HeadNode" ToIndex="1")"}, "in.sgy");
    const QString importSortKeys = R"(<StepParameter Name="PrimarySortKey" Type="Integer" Value="1"/>
<StepParameter Name="SecondarySortKey" Type="Integer" Value="2"/>
)";
    const QString agc = "Automatic Gain Control";
    const struct
    {
        const char* Flow;
        QStringList Elements;
        const char* Says;
    } flows[] = {
        {"a step linked to itself",
         {input, Element(1, agc, 106, {R"(FromIndex="0" ToIndex="1")", R"(ToIndex="2")"}),
          Element(2, "Seismic File", 1317, {R"(FromIndex="1" ToIndex="TailNode")"}, "out.sgy")},
         "no step of the flow would run: the links of step 'Automatic Gain Control' make a loop."},
        {"a loop",
         {input, Element(1, agc, 106, {R"(FromIndex="0" ToIndex="2")"}),
          Element(2, "Butterworth Filtering", 607, {R"(FromIndex="1" ToIndex="3")", R"(ToIndex="1")"}),
          Element(3, "Seismic File", 1317, {R"(FromIndex="2" ToIndex="TailNode")"}, "out.sgy")},
         "no step of the flow would run: the links of steps 'Automatic Gain Control' and 'Butterworth "
         "Filtering' make a loop."},
        {"a dataset in the middle of a chain",
         {Element(0, "Segy Import", 1316, {R"(FromIndex="HeadNode" ToIndex="1")"}, "in.sgy", importSortKeys),
          Element(1, "Seismic File", 1317, {R"(FromIndex="0" ToIndex="2")"}, "A.sgy"),
          Element(2, agc, 106, {R"(FromIndex="1" ToIndex="3")"}),
          Element(3, "Seismic File", 1317, {R"(FromIndex="2" ToIndex="TailNode")"}, "B.sgy")},
         "'Seismic File' (B.sgy) writes a dataset, but belongs to no segment, so it would not run: nothing "
         "after 'Seismic File' (A.sgy) runs, since a dataset that a link leads to ends its branch"},
        {"a report after a dataset in the middle of a chain",
         {input, Element(1, "Seismic File", 1317, {R"(FromIndex="0" ToIndex="2")"}, "A.sgy"),
          Element(2, "Trace Analysis Report", 1214, {R"(FromIndex="1" ToIndex="TailNode")"}, {},
                  R"(<StepParameter Name="FileName" Type="String" Value="traces.txt"/>
)")},
         "'Trace Analysis Report' (traces.txt) writes a card, a report or another file, but belongs to no "
         "segment, so it would not run: nothing after 'Seismic File' (A.sgy) runs"},
    };
    for (const auto& flow : flows) {
        SCOPED_TRACE(flow.Flow);
        const QByteArray before = job.Project.Read("Seismic/in.indx");
        EXPECT_EQ(RunToExit("run_flow", "2", HandWrittenFlow(flow.Elements)), 1);
        EXPECT_THAT(printed, HasSubstr(flow.Says));
        EXPECT_THAT(printed, Not(HasSubstr("Begin processing")));
        EXPECT_EQ(job.Project.Read("Seismic/in.indx"), before);
        for (const char* output : {"Seismic/out.sgy", "Seismic/A.sgy", "Seismic/B.sgy", "Report/traces.txt"})
            EXPECT_FALSE(QFileInfo::exists(job.Project.Path(output))) << output;
    }

    // A bypassed output would write nothing: the job runs what it can.
    EXPECT_EQ(
        RunToExit("run_flow", "2",
                  HandWrittenFlow(
                      {input, Element(1, "Seismic File", 1317, {R"(FromIndex="0" ToIndex="2")"}, "A.sgy"),
                       Element(2, agc, 106, {R"(FromIndex="1" ToIndex="3")"}),
                       Element(3, "Seismic File", 1317, {R"(FromIndex="2" ToIndex="TailNode")"}, "B.sgy")
                           .replace("ProcessState", R"(Bypass="1" ProcessState)")})),
        0);
    EXPECT_THAT(printed, HasSubstr("step 'Seismic File' belongs to no segment and will not be run."));
    EXPECT_TRUE(QFileInfo::exists(job.Project.Path("Seismic/A.sgy")));
    EXPECT_FALSE(QFileInfo::exists(job.Project.Path("Seismic/B.sgy")));

    // An import with no step after it is a job of its own: it indexes its file.
    QFile::remove(job.Project.Path("Seismic/in.indx"));
    EXPECT_EQ(RunToExit("run_flow", "2",
                        HandWrittenFlow(
                            {Element(0, "Segy Import", 1316, {R"(FromIndex="HeadNode" ToIndex="TailNode")"},
                                     "in.sgy", importSortKeys)})),
              0);
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    EXPECT_TRUE(QFileInfo::exists(job.Project.Path("Seismic/in.indx")));
}

// A conversion that makes nothing but samples that no dataset holds, and a Trace Header Math whose
// expression does not compile: the first ends well, counts them and names its output, which holds zeros
// only; the second fails.
TEST_F(Programs, RunFlowNamesAnOutputOfSamplesThatNoDatasetHoldsAndRefusesAnExpressionOfNoToken)
{
    SaveDataset(job.Project, "in.sgy",
                MakeGathers({.Records = 10, .Traces = 12}, [](const TraceHeaderValues& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    const QString input = Element(0, "Seismic File", 1317, {R"(FromIndex="HeadNode" ToIndex="1")"}, "in.sgy");
    const QString output =
        Element(2, "Seismic File", 1317, {R"(FromIndex="1" ToIndex="TailNode")"}, "out.sgy");
    EXPECT_EQ(RunToExit("run_flow", "4",
                        HandWrittenFlow(
                            {input,
                             Element(1, "Convert Time to Depth", 902, {R"(FromIndex="0" ToIndex="2")"}, {},
                                     R"(<StepParameter Name="ConstantVelocity" Type="Float" )"
                                     R"(Value="1e30"/>)"),
                             output})),
              0);
    EXPECT_THAT(printed,
                HasSubstr("120000 samples were converted from depths or times beyond single precision"));
    EXPECT_THAT(printed, HasSubstr("Seismic/out.sgy holds no sample that is not 0"));
    EXPECT_THAT(printed, EndsWith("Processing complete\n"));
    for (const SeismicRecord& record : ReadDataset(job.Project, "out.sgy").Records) {
        for (const SeismicTrace& trace : record)
            EXPECT_TRUE(std::ranges::all_of(trace.Samples(), [](double sample) { return sample == 0; }));
    }

    const QString tokens = R"(<StepParameter Name="TraceHeaderToModify" Type="Integer" Value="40"/>)"
                           R"(<StepParameter Name="Argument1" Type="String" Value="Offset"/>)"
                           R"(<StepParameter Name="Argument2" Type="String" Value="*"/>)"
                           R"(<StepParameter Name="Argument3" Type="String" Value="2"/>)";
    EXPECT_EQ(RunToExit("run_flow", "4",
                        HandWrittenFlow({input,
                                         Element(1, "Trace Header Math", 516,
                                                 {R"(FromIndex="0" ToIndex="2")"}, {}, tokens),
                                         output})),
              1);
    EXPECT_THAT(printed, HasSubstr("Argument2, \"*\", is no token"));
}

// A value that a step does not take ends the job before its first record, with the step's and the
// parameter's names: a window or gate that starts beyond the trace or holds more samples than a count can,
// a choice outside its list, a velocity of 0 or below. Nothing is written and the input stays as it was.
TEST_F(Programs, RunFlowRefusesAValueThatAStepDoesNotTakeBeforeItsFirstRecord)
{
    SaveDataset(job.Project, "in.sgy",
                MakeGathers({.Records = 2, .Traces = 6}, [](const TraceHeaderValues& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    const QByteArray before = job.Project.Read("Seismic/in.sgy");
    const struct
    {
        const char* Step;
        int Code;
        const char* Name;
        const char* Value;
        const char* Says;
    } cases[] = {
        {"Trim Statics", 1812, "WinStart", "1e30", "WinStart must be a time before the end of the trace"},
        {"Trim Statics", 1812, "WinLength", "1e30",
         "WinLength must be above 0, and a time within the trace's reach, "},
        {"Trim Statics", 1812, "MaxStatic", "-1e30",
         "MaxStatic must be above 0, and a time within the trace's reach, "},
        {"Adaptive Radon Demultiple", 602, "OutputType", "0", "OutputType must be one of 101, 102, not 0"},
        {"Adaptive Radon Demultiple", 602, "OutputType", "-1", "OutputType must be one of 101, 102, not -1"},
        {"Amplitude Spectrum", 1204, "StartTime", "1e30",
         "StartTime must be a time before the end of the trace"},
        {"Autocorrelation", 1205, "StartTime", "1e30",
         "StartTime must be a time before the end of the trace"},
        {"Apply PS Nonhyperbolic Moveout", 1002, "ConstantMoveoutVelocity", "0",
         "ConstantMoveoutVelocity must be above 0, not 0"},
        {"Apply PS Nonhyperbolic Moveout", 1002, "ConstantMoveoutVelocity", "-1",
         "ConstantMoveoutVelocity must be above 0, not -1"},
        {"Apply PP Nonhyperbolic NMO", 2003, "ConstantMoveoutVelocity", "-1",
         "ConstantMoveoutVelocity must be at least 0, not -1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Step << ", " << test.Name << " = " << test.Value);
        const QString parameter = QString(R"(<StepParameter Name="%1" Type="Float" Value="%2"/>)"
                                          "\n")
                                      .arg(test.Name, test.Value);
        EXPECT_EQ(
            RunToExit(
                "run_flow", "2",
                HandWrittenFlow(
                    {Element(0, "Seismic File", 1317, {R"(FromIndex="HeadNode" ToIndex="1")"}, "in.sgy"),
                     Element(1, test.Step, test.Code, {R"(FromIndex="0" ToIndex="2")"}, {}, parameter),
                     Element(2, "Seismic File", 1317, {R"(FromIndex="1" ToIndex="TailNode")"}, "out.sgy")})),
            1);
        EXPECT_THAT(printed, HasSubstr(QString("%1: %2").arg(test.Step, test.Says).toStdString()));
        EXPECT_THAT(printed, Not(HasSubstr("Processing record")));
        EXPECT_FALSE(QFileInfo::exists(job.Project.Path("Seismic/out.sgy")));
        EXPECT_TRUE(job.Project.Read("Seismic/in.sgy") == before);
    }
}

// The help page's flow of two segments runs as the page shows it: the second reads what the first wrote.
TEST_F(Programs, TheHelpPagesFlowOfTwoSegmentsReadsInItsSecondWhatItsFirstWrote)
{
    QFile page(SourcePath("resources/Docs/flowfiles.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    static const QRegularExpression example(R"(<pre id="TwoSegments">(.*?)</pre>)",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = example.match(QString::fromUtf8(page.readAll()));
    ASSERT_TRUE(found.hasMatch());
    const QString flow = found.captured(1)
                             .replace("&lt;", "<")
                             .replace("&gt;", ">")
                             .replace("&quot;", "\"")
                             .replace("&amp;", "&");

    SaveDataset(job.Project, "shots.sgy",
                MakeGathers({.Records = 6, .Traces = 8}, [](const TraceHeaderValues& header, double time) {
                    return Noise(header.FieldFile, header.Channel, time);
                }));
    // As a field file comes, without an index.
    QFile::remove(job.Project.Path("Seismic/shots.indx"));
    EXPECT_EQ(RunToExit("run_flow", "2", job.Project.Write("Flows/Jobs/two.xml", flow.toUtf8())), 0);
    EXPECT_THAT(printed, HasSubstr("Execution of segment 2 complete."));
    EXPECT_THAT(printed, Not(HasSubstr("belongs to no segment")));
    EXPECT_EQ(ReadDataset(job.Project, "filtered.sgy").Records.size(), 6U);
    EXPECT_TRUE(QFileInfo::exists(job.Project.Path("Seismic/delivery.sgy")));

    // The gain of what the first segment wrote, as a flow of its own makes it.
    EXPECT_EQ(
        RunToExit(
            "run_flow", "1",
            HandWrittenFlow(
                {Element(0, "Seismic File", 1317, {R"(FromIndex="HeadNode" ToIndex="1")"}, "filtered.sgy"),
                 Element(1, "Automatic Gain Control", 106, {R"(FromIndex="0" ToIndex="2")"}),
                 Element(2, "Seismic File", 1317, {R"(FromIndex="1" ToIndex="TailNode")"}, "again.sgy")})),
        0);
    // As the Seismic File step's help entry says it writes: big-endian, IEEE floats, revision 0.
    const QByteArray written = job.Project.Read("Seismic/gained.sgy");
    ASSERT_GT(written.size(), 3600);
    EXPECT_EQ(written.mid(3224, 2), QByteArray::fromHex("0005"));
    EXPECT_EQ(written.mid(3500, 2), QByteArray::fromHex("0000"));

    const TestData gained = ReadDataset(job.Project, "gained.sgy");
    const TestData again = ReadDataset(job.Project, "again.sgy");
    ASSERT_EQ(gained.Records.size(), 6U);
    ASSERT_EQ(again.Records.size(), 6U);
    for (int record = 0; record < 6; ++record) {
        for (int trace = 0; trace < 8; ++trace)
            EXPECT_EQ(gained.Samples(record, trace), again.Samples(record, trace)) << record << ' ' << trace;
    }
    EXPECT_NE(gained.Samples(), ReadDataset(job.Project, "filtered.sgy").Samples());
}
