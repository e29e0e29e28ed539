/*
 * Sets the program's title, version and root folder, then makes and shows the window, whose
 * constructor calls back into CreateConsole.
 */
#include "jobrun/JobrunApp.h"

#include "jobrun/JobrunMainWindow.h"

JobrunApp::JobrunApp(int& argc, char** argv, StartupValues startup, const StepRegistry& steps)
    : VokApp(argc, argv, true), m_startup(std::move(startup)), m_steps(steps)
{
    Title = "KAJ Executor";
    VersionMajor = 4;
    VersionMinor = 0;
    VersionBuild = 1010;
    UseRoot(m_startup.ProjectRoot);
}

// Destroys the window before the VokApp base, so the window's last StopJobs still finds Console
// and Project.
JobrunApp::~JobrunApp() = default;

int JobrunApp::CreateMainWindow()
{
    m_mainWindow = std::make_unique<JobrunMainWindow>(*this, m_startup);
    m_mainWindow->show();
    return 1;
}

void JobrunApp::CreateConsole(QTextEdit* widget)
{
    Console = std::make_unique<AppConsole>(this, widget);
    Console->Message(QString("%1   %2.").arg(VersionText(), organizationName()));
}
