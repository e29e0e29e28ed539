// The job runner's only window: the console, and a menu that launches jobs. Each job runs in a thread of
// its own, and several can run side by side.
#pragma once

#include "engine/StartupValues.h"
#include "jobrun/JobrunMainWindowUi.h"

#include <QDateTime>
#include <QMainWindow>

#include <memory>
#include <vector>

class JobrunApp;
class SbExec;
class ThreadConsole;

class JobrunMainWindow : public QMainWindow, private Ui::JobrunMainWindowUi
{
    Q_OBJECT

public:
    /// Has the application create its console, opens the project, and launches the job if there is one.
    JobrunMainWindow(JobrunApp& application, const StartupValues& startup);
    ~JobrunMainWindow() override;

    /// Stops the jobs of the previous project first. False when jobs cannot run.
    bool OpenProject(const QString& projectFile);
    /// Launches the job file and returns at once.
    void RunJob();
    bool HasJobs() const { return !m_jobs.empty(); }
    /// Waits while the jobs finish the records in hand and write their products.
    void StopJobs();

    /// Prints when a job, or one segment of several, began and ended, and how long it took.
    void ElapsedTimeText(const QDateTime& start, int number, int segmentCount = 1) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_MenuRun_triggered();
    void on_MenuAbout_triggered();

private:
    bool RequireProject() const;
    void Print(const QStringList& lines) const;
    void ReleaseFinishedJobs();

    JobrunApp& m_application;
    const int m_threadCount;
    QString m_jobFile;
    std::unique_ptr<ThreadConsole> m_jobConsole; ///< One for all jobs, so that their lines keep their order.
    std::vector<std::unique_ptr<SbExec>> m_jobs;
};
