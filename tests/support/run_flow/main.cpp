// run_flow ROOT PROJECT THREADS FLOW
//
// Runs one job as the job runner does, but without a display, and prints its console. The exit code is
// 0 if the job completed and 1 if not. SIGINT and SIGTERM stop the job as the user would.
#include "engine/SbExec.h"
#include "engine/StartupValues.h"
#include "engine/StopSignals.h"
#include "engine/ThreadConsole.h"
#include "engine/VokApp.h"
#include "project/ProjectOpening.h"
#include "steps/catalogue/Catalogue.h"

#include <cstdio>
#include <cstdlib>

namespace {

class WindowlessApp : public VokApp
{
public:
    WindowlessApp(int& argc, char** argv) : VokApp(argc, argv, false)
    {
        Console = std::make_unique<AppConsole>(this, nullptr);
    }

    int CreateMainWindow() override { return 1; }

    bool RunToCompletion(const StartupValues& startup)
    {
        UseRoot(startup.ProjectRoot);
        if (!OpenProject(ProjectFileIn(RootDirectory, startup.ProjectName)))
            return false;

        ThreadConsole jobConsole(Console.get());
        SbExec job({.Project = Project.get(),
                    .Console = &jobConsole,
                    .Steps = &BuiltInSteps(),
                    .FlowPath = startup.JobFile,
                    .ThreadCount = startup.ThreadCount});
        if (!job.IsLoaded())
            return false;
        connect(&job, &QThread::finished, this, &QApplication::quit);
        const StopSignals stop([&job] { job.RequestStop(); });
        job.start();
        exec();
        return job.wait() && job.Result() == JobResult::Completed;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::optional<StartupValues> startup = ParseCommandLine(argc, argv);
    if (!startup)
        return EXIT_FAILURE;
    if (startup->JobFile.isEmpty()) {
        std::fputs("Usage: run_flow ROOT PROJECT THREADS FLOW\n", stderr);
        return EXIT_FAILURE;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    return WindowlessApp(argc, argv).RunToCompletion(*startup) ? EXIT_SUCCESS : EXIT_FAILURE;
}
