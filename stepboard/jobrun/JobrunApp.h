// The job runner's application object.
#pragma once

#include "engine/StartupValues.h"
#include "engine/VokApp.h"

#include <memory>

class JobrunMainWindow;
class QTextEdit;
class StepRegistry;

class JobrunApp : public VokApp
{
    Q_OBJECT

public:
    /// `steps` are those that flows can use; they must outlive the application.
    JobrunApp(int& argc, char** argv, StartupValues startup, const StepRegistry& steps);
    ~JobrunApp() override;

    /// Also opens the project and launches the job of the command line.
    int CreateMainWindow() override;
    /// Prints the version banner.
    void CreateConsole(QTextEdit* widget);

    JobrunMainWindow* MainWindow() const { return m_mainWindow.get(); }
    const StepRegistry& Steps() const { return m_steps; }

private:
    const StartupValues m_startup;
    const StepRegistry& m_steps;
    std::unique_ptr<JobrunMainWindow> m_mainWindow;
};
