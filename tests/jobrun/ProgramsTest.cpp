// The real jobrun and run_flow, each in a process of its own.
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/fieldinput/SbTcpipFieldFiles.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <random>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

constexpr int PatienceMs = 120'000;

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

    /// Waits for shot files that never come.
    QString WatchingFlow()
    {
        QDir().mkpath(job.Project.Path("Seismic/Field"));
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return job.SaveFlow("watch.xml");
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

    bool OutputIsIndexed() const { return QFileInfo::exists(job.Project.Path("Seismic/out.indx")); }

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

    job.Project.Write("Survey/Survey.xml", "<SurveyDescription");
    EXPECT_EQ(RunToExit("run_flow", "1", CountingFlow({{"Records", 5}})), 1);
    EXPECT_THAT(printed, HasSubstr("Survey.xml, line 1"));
    EXPECT_EQ(job.Project.Read("Report/count.txt"), "");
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

TEST_F(Programs, ARunThatIsKilledInMidWriteLeavesTheEarlierOutput)
{
    const QString flow = CopyingFlow();
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    ExpectOutputIsTheInput();
    const QByteArray input = job.Project.Read("Seismic/in.sgy");

    // A process that writes beyond its file size limit is killed on the spot.
    process.start("sh", {"-c", "ulimit -c 0; ulimit -f 500; exec \"$@\"", "sh", Built("run_flow"),
                         job.Project.Root(), TemporaryProject::Name, "4", flow});
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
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
        if (OutputIsIndexed())
            ExpectOutputIsTheInput();
        EXPECT_TRUE(job.Project.Read("Seismic/in.sgy") == input);
    }
    ASSERT_EQ(RunToExit("run_flow", "4", flow), 0) << printed;
    ExpectOutputIsTheInput();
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

// The server takes the connection and says nothing, so the job's first step waits in its initialisation
// for the start line when the signal comes.
TEST_F(Programs, ATerminationSignalStopsAJobWhoseInputIsStillInitialising)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress("127.0.24.1"), 50051));
    Start("run_flow", "2", ServerFlow("127.0.24.1"));
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.hasPendingConnections() || process.state() != QProcess::Running; }, PatienceMs));
    ASSERT_TRUE(server.hasPendingConnections()) << process.readAllStandardOutput().toStdString();
    QTest::qWait(500);
    QElapsedTimer stopping;
    stopping.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_LT(stopping.elapsed(), 2000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    printed = process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, testing::Not(HasSubstr("rror")));
}
