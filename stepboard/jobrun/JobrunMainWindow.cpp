/*
 * Launches jobs for the open project and owns them in m_jobs until they end. RunJob builds a job
 * and starts it; its finished signal leads to ReleaseFinishedJobs, which destroys it. StopJobs
 * asks the jobs to stop, waits and releases them. It runs before another project is opened, on
 * closing and in the destructor, because a job holds bare pointers to the project and to
 * m_jobConsole.
 */
#include "jobrun/JobrunMainWindow.h"

#include "base/Prompts.h"
#include "engine/SbExec.h"
#include "engine/ThreadConsole.h"
#include "jobrun/JobrunApp.h"
#include "jobrun/VokAboutDlg.h"
#include "project/ProjectOpening.h"

#include <chrono>

namespace {

// From the largest unit that is not zero, as in "1 days, 2 hours, 0 minutes, 3 seconds".
QString DurationText(std::chrono::seconds duration)
{
    using namespace std::chrono;
    constexpr std::pair<seconds, const char*> LargerUnits[] = {{weeks(1), "%1 weeks, "},
                                                               {days(1), "%1 days, "},
                                                               {hours(1), "%1 hours, "},
                                                               {minutes(1), "%1 minutes, "}};

    QString text;
    for (const auto& [unit, format] : LargerUnits) {
        if (duration >= unit || !text.isEmpty())
            text += QString(format).arg(duration / unit);
        // The remainder goes on to the next unit: 93603 seconds leave 7203 after 1 day and 3 after
        // 2 hours; the text is no longer empty by then, so the 0 minutes are printed too.
        duration %= unit;
    }
    return text + QString("%1 seconds").arg(duration.count());
}

} // namespace

JobrunMainWindow::JobrunMainWindow(JobrunApp& application, const StartupValues& startup)
    : m_application(application), m_threadCount(startup.ThreadCount), m_jobFile(startup.JobFile)
{
    setupUi(this);
    // Needs the ExConsole that setupUi has just made, and must precede m_jobConsole, which is
    // built on the application's Console.
    application.CreateConsole(ExConsole);
    m_jobConsole = std::make_unique<ThreadConsole>(application.Console.get());

    if (!OpenProject(ProjectFileIn(application.RootDirectory, startup.ProjectName)))
        return;
    QCoreApplication::processEvents();
    if (startup.RunAtStart && !m_jobFile.isEmpty())
        RunJob();
}

JobrunMainWindow::~JobrunMainWindow() { StopJobs(); }

bool JobrunMainWindow::OpenProject(const QString& projectFile)
{
    StopJobs();
    return m_application.OpenProject(projectFile);
}

void JobrunMainWindow::RunJob()
{
    if (!RequireProject())
        return;
    const QString label = "JOB" + m_jobFile;
    Print({"", "     >>>>>  BEGIN " + label + " <<<<<", "", "",
           QString("Job will run with %1 threads.").arg(m_threadCount), ""});

    auto job = std::make_unique<SbExec>(JobSetup{.Project = m_application.Project.get(),
                                                 .Console = m_jobConsole.get(),
                                                 .Steps = &m_application.Steps(),
                                                 .FlowPath = m_jobFile,
                                                 .ThreadCount = m_threadCount});
    // A job that did not load is never started, and is destroyed when this function returns.
    if (job->IsLoaded()) {
        // Connected before the start, so that even a very short job is noticed. A signal from the
        // job's own thread is queued to this one, so the job is in m_jobs before the slot runs.
        connect(job.get(), &VokExec::finished, this, &JobrunMainWindow::ReleaseFinishedJobs);
        job->start();
        m_jobs.push_back(std::move(job));
    }

    Print({"     >>>>>  END " + label + " <<<<<"});
    m_application.Console->Flush();
}

void JobrunMainWindow::ElapsedTimeText(const QDateTime& start, int number, int segmentCount) const
{
    const QDateTime end = QDateTime::currentDateTime();
    const QString subject = QString(segmentCount > 1 ? "Flow segment %1" : "Job %1").arg(number);
    Print({"", subject + " began at:  " + start.toString(), subject + " ended at:  " + end.toString(),
           "Elapsed time:  " + DurationText(std::chrono::seconds(start.secsTo(end))), ""});
}

void JobrunMainWindow::closeEvent(QCloseEvent* event)
{
    StopJobs();
    QMainWindow::closeEvent(event);
}

void JobrunMainWindow::on_MenuRun_triggered()
{
    if (!RequireProject())
        return;
    m_jobFile = Prompt().ChooseFileToOpen(this, {.Caption = "Select stepboard job file to run...",
                                                 .Start = m_application.Project->GetFlowRoot() + "/Jobs",
                                                 .Filter = "file (*.xml)"});
    // An empty choice launches nothing, but has already replaced the earlier job file.
    if (!m_jobFile.isEmpty())
        RunJob();
}

void JobrunMainWindow::on_MenuAbout_triggered() { VokAboutDlg(m_application).exec(); }

bool JobrunMainWindow::RequireProject() const
{
    return m_application.Project ||
           m_application.Console->Fail("No project is open, so no job can run.", true);
}

void JobrunMainWindow::Print(const QStringList& lines) const
{
    for (const QString& line : lines)
        m_application.Console->Message(line);
}

void JobrunMainWindow::ReleaseFinishedJobs()
{
    // Sweeps out whatever has finished, not just the sender, so a later signal may find nothing
    // left to erase.
    std::erase_if(m_jobs, [](const auto& job) { return job->isFinished(); });
    m_jobConsole->Deliver();
}

// The jobs finish the records in hand and write their indexes and cards.
void JobrunMainWindow::StopJobs()
{
    const BusyCursor busy;
    // All are asked before any is waited for, so that they wind down side by side and the wait is
    // about that of the slowest.
    for (const auto& job : m_jobs)
        job->RequestStop();
    for (const auto& job : m_jobs)
        job->wait();
    ReleaseFinishedJobs();
}
