// The real jobrun and run_flow, each in a process of its own.
#include "support/flow/TestJob.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>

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
