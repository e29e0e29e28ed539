/*
 * Drives the executor's main window from start to quit against a temporary project and checks its
 * console text, prompts and job lifetime. Each test starts the application through the fixture,
 * triggers menu actions by object name, and pumps events until the window reports no jobs. Prompts
 * are answered from a script and kept for inspection, while two probe steps record what the flow
 * did. Console text read straight after a start shows only the launch; a job's own output follows
 * once events are processed.
 */
#include "jobrun/JobrunMainWindow.h"

#include "jobrun/JobrunApp.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/ProbeStep.h"
#include "support/widgets/Driver.h"

#include <QAction>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>

#include <limits>

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int PatienceMs = 120'000;

class MainWindow : public testing::Test
{
protected:
    MainWindow() { job.NewFlow().Then(Probe::Code).Named("Source").Then(Probe::Code).Named("Filter"); }
    // Runs before the members are destroyed, so the process has left the project folder, which a
    // start makes current, by the time the project itself goes.
    ~MainWindow() override { QDir::setCurrent(startFolder); }

    void Start(const QString& jobFile = {}, const QString& project = TemporaryProject::Name)
    {
        Start({.ProjectRoot = job.Project.Root(),
               .ProjectName = project,
               .ThreadCount = 2,
               .JobFile = jobFile,
               .RunAtStart = true});
    }

    void Start(const StartupValues& startup)
    {
        // Assignment alone would build the new application while the old one still exists, and Qt
        // allows one application object at a time.
        application.reset();
        application = std::make_unique<JobrunApp>(argc, argv, startup, job.Flow.Registry);
        // Holds for every start, also one with an unknown project or an unusable root.
        EXPECT_EQ(application->CreateMainWindow(), 1);
    }

    JobrunMainWindow& Window() const { return *application->MainWindow(); }
    void Choose(const char* action) const { Window().findChild<QAction*>(action)->trigger(); }
    std::string Console() const
    {
        return Window().findChild<QTextEdit*>("ExConsole")->toPlainText().toStdString();
    }
    bool WaitForJobs() const
    {
        // Waiting this way keeps the event loop running, so the window can go on handling what its
        // jobs report.
        return QTest::qWaitFor([&] { return !Window().HasJobs(); }, PatienceMs);
    }

    const QString startFolder = QDir::currentPath();
    // Qt's application classes keep references to these, so they are members declared before the
    // application and outlive it.
    int argc = 1;
    char name[7] = "jobrun";
    char* argv[2] = {name, nullptr};

    // Order matters: the probe needs the job at construction, and the application, declared last,
    // is destroyed before everything it uses.
    TestJob job;
    Probe steps{job};
    ScriptedPrompts user;
    std::unique_ptr<JobrunApp> application;
};

} // namespace

TEST_F(MainWindow, LaunchesTheJobOfTheCommandLineBetweenItsBanners)
{
    const std::string flow = job.SaveFlow().toStdString();
    Start(job.SaveFlow());
    EXPECT_EQ(QDir::current(), QDir(job.Project.Root()));
    // Read before any wait, so END JOB closes the launch and not the processing, whose text comes
    // later.
    EXPECT_EQ(Console(),
              "KAJ Executor version 4.0.1010   Vokaran Corp.\n\n     >>>>>  BEGIN JOB" + flow +
                  " <<<<<\n\n\nJob will run with 2 threads.\n\nSbExec started\n     >>>>>  END JOB" + flow +
                  " <<<<<");

    ASSERT_TRUE(WaitForJobs());
    EXPECT_THAT(Console(), HasSubstr("Begin processing with 2 threads"));
    EXPECT_THAT(Console(), EndsWith("Processing complete"));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(user.ShownText(), "");
    SavePicture(Window(), "JobrunMainWindow");
}

TEST_F(MainWindow, RunJobAsksForAFlowInTheProject)
{
    Start();
    Choose("MenuRun");
    EXPECT_EQ(user.Requests.at(0).Start, job.Project.Path("Flows/Jobs"));
    EXPECT_THAT(Console(), Not(HasSubstr("BEGIN")));

    // One path is taken for each prompt: the truncated flow fails at the first choice, the sound
    // one runs at the second.
    user.Paths =
        QStringList{job.Project.Write("Flows/Jobs/cut.xml", job.Flow.Xml().left(300)), job.SaveFlow()};
    Choose("MenuRun");
    EXPECT_FALSE(Window().HasJobs());
    EXPECT_THAT(Console(), HasSubstr("*** Error"));
    EXPECT_THAT(Console(), EndsWith("cut.xml <<<<<"));

    Choose("MenuRun");
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(steps.Events("record Filter").size(), steps.SourceRecords);
}

TEST_F(MainWindow, QuitStopsEveryJobAndWaitsForIt)
{
    std::atomic<int> begun = 0;
    // About 1.07 billion records at 1 ms or more each would take over 12 days, so only quitting
    // ends these jobs within the test.
    steps.SourceRecords = std::numeric_limits<int>::max() / 2;
    steps.React = [&](ProbeStep& step, const QString& event) {
        // Adds 1 for a match and 0 otherwise; atomic because the steps of both jobs may report
        // from different threads.
        begun += event == "record" && step.Is("Filter", 1);
        QThread::msleep(1);
        return true;
    };
    Start(job.SaveFlow());
    user.Paths << job.SaveFlow("second.xml");
    Choose("MenuRun");
    ASSERT_TRUE(QTest::qWaitFor([&] { return begun == 2; }, PatienceMs));

    Choose("MenuQuit");
    // Nothing waits between the quit and these checks, so the action must return only after both
    // jobs have ended, one event apiece.
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(steps.Events("end Filter0").size(), 2);
    EXPECT_EQ(steps.Events("final Source0").size(), 2);
    EXPECT_THAT(Console(), EndsWith("Processing stopped"));
    EXPECT_EQ(user.ShownText(), "");
}

TEST_F(MainWindow, NoJobRunsWithoutAProjectOrWithADamagedSurvey)
{
    job.Project.Write("Survey/Survey.xml", "<Other/>");
    for (const auto& [project, error] : {std::pair{"Unknown", "Error in project file name."},
                                         {TemporaryProject::Name, "This is not a survey description file"}}) {
        // The prompts outlive each start; without clearing, the first case's "No project is open"
        // would satisfy the second.
        user.Shown.clear();
        user.Paths = QStringList{job.SaveFlow()};
        Start(job.SaveFlow(), project);
        Choose("MenuRun");
        EXPECT_THAT(user.ShownText(), HasSubstr(error));
        EXPECT_THAT(user.ShownText(), HasSubstr("No project is open"));
        EXPECT_THAT(Console(), Not(HasSubstr("BEGIN")));
    }
}

TEST_F(MainWindow, AMissingSurveyOnlyWarns)
{
    QFile::remove(job.Project->GetSurveyFile());
    Start(job.SaveFlow());
    ASSERT_TRUE(WaitForJobs());
    EXPECT_THAT(Console(), HasSubstr("Survey.xml is missing"));
    EXPECT_THAT(Console(), EndsWith("Processing complete"));
}

TEST_F(MainWindow, AnUnusableRootIsIgnored)
{
    // All three roots end in the same message, with nothing before /ProjectFiles.
    for (const char* root : {"/", "//", ""}) {
        Start(StartupValues{.ProjectRoot = root});
        EXPECT_EQ(QDir::currentPath(), startFolder);
        EXPECT_THAT(Console(), EndsWith("project file :/ProjectFiles/VU_Rozuzo.xml"));
    }
}

TEST_F(MainWindow, AboutShowsTheVersion)
{
    Start();
    EXPECT_TRUE(InModalDialog([&] { Choose("MenuAbout"); },
                              [](const Driver& about) {
                                  EXPECT_EQ(about.Window().windowTitle(), "KAJ Executor");
                                  EXPECT_EQ(about.Text("ApplicationTx"), "KAJ Executor version 4.0.1010");
                                  SavePicture(about.Window(), "VokAboutDlg");
                                  about.Click("Ok");
                                  EXPECT_FALSE(about.Window().isVisible());
                              }));
}

TEST_F(MainWindow, TheTimeReportBeginsWithTheLargestUnit)
{
    Start();
    const QDateTime now = QDateTime::currentDateTime();
    // 93,603 s is 1 day (86,400), 2 hours (7,200) and 3 s. Zero weeks are omitted, but zero
    // minutes after the first unit are printed; seconds are left unchecked because the clock runs
    // on.
    Window().ElapsedTimeText(now.addSecs(-(26 * 3600 + 3)), 7);
    EXPECT_THAT(Console(), HasSubstr("\n\nJob 7 began at:  "));
    EXPECT_THAT(Console(), HasSubstr("\nElapsed time:  1 days, 2 hours, 0 minutes, "));

    // 15 days give 2 weeks and 1 day. With a third argument the second one numbers a flow segment
    // instead of a job.
    Window().ElapsedTimeText(now.addSecs(-15 * 86400), 2, 3);
    EXPECT_THAT(Console(), HasSubstr("\nFlow segment 2 ended at:  "));
    EXPECT_THAT(Console(), HasSubstr("\nElapsed time:  2 weeks, 1 days, 0 hours, "));
}

TEST_F(MainWindow, AConsoleWithoutAWidgetShowsItsLinesInBoxes)
{
    Start();
    AppConsole(application.get(), nullptr).Error("bad", true);
    EXPECT_EQ(user.ShownText(), "KAJ Executor\n *** Error:   bad\n");
}
