// run_flow [--display-host FOLDER] ROOT PROJECT THREADS FLOW
//
// Runs one job as the job runner does, but without a display, and prints its console. The exit code is
// 0 if the job completed and 1 if not. SIGINT and SIGTERM stop the job as the user would.
//
// With --display-host, the job has a display host without windows: each processing step with display
// steps gets its display link, and when the segment ends what each link holds is written into FOLDER
// as <UniqueID>.sgy (trace displays) or <UniqueID>.baf (maps and plots). BENCH_DISPLAY_COPY_EVERY=N makes
// the host take a copy on every n-th update, as a window would redraw.
#include "engine/SbExec.h"
#include "engine/StartupValues.h"
#include "engine/StopSignals.h"
#include "engine/ThreadConsole.h"
#include "engine/VokApp.h"
#include "project/ProjectOpening.h"
#include "steps/catalogue/Catalogue.h"
#include "support/display/FolderDisplayHost.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class WindowlessApp : public VokApp
{
public:
    WindowlessApp(int& argc, char** argv) : VokApp(argc, argv, false)
    {
        Console = std::make_unique<AppConsole>(this, nullptr);
    }

    int CreateMainWindow() override { return 1; }

    bool RunToCompletion(const StartupValues& startup, const QString& displayFolder)
    {
        UseRoot(startup.ProjectRoot);
        if (!OpenProject(ProjectFileIn(RootDirectory, startup.ProjectName)))
            return false;

        std::unique_ptr<FolderDisplayHost> displays;
        if (!displayFolder.isEmpty()) {
            displays = std::make_unique<FolderDisplayHost>(displayFolder, Console.get());
            displays->CopyEvery = qEnvironmentVariableIntValue("BENCH_DISPLAY_COPY_EVERY");
        }
        ThreadConsole jobConsole(Console.get());
        SbExec job({.Project = Project.get(),
                    .Console = &jobConsole,
                    .Steps = &BuiltInSteps(),
                    .FlowPath = startup.JobFile,
                    .ThreadCount = startup.ThreadCount,
                    .DisplayHost = displays.get()});
        if (!job.IsLoaded())
            return false;
        connect(&job, &VokExec::finished, this, &QApplication::quit);
        // Before the job starts, so that a signal that came since the program began stops it.
        const StopSignals stop([&job] { job.RequestStop(); });
        job.start();
        exec();
        const bool completed = job.wait() && job.Result() == JobResult::Completed;
        // What the job told the host last.
        processEvents();
        return completed && (!displays || displays->Succeeded());
    }
};

} // namespace

STEPBOARD_CATCH_STOPS_FIRST

constexpr const char* Usage = "Usage: run_flow [--display-host FOLDER] ROOT PROJECT THREADS FLOW\n";

int main(int argc, char** argv)
{
    // A signal that comes while the program starts up stops the job before its first record.
    StopSignals::CatchFromStart();
    QString displayFolder;
    if (argc > 1 && std::strcmp(argv[1], "--display-host") == 0) {
        if (argc < 3 || !QFileInfo(QString::fromLocal8Bit(argv[2])).isDir()) {
            std::fputs("run_flow: --display-host needs a folder that exists.\n", stderr);
            std::fputs(Usage, stderr);
            return EXIT_FAILURE;
        }
        displayFolder = QString::fromLocal8Bit(argv[2]);
        // The job's own arguments follow, as without the option.
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    const std::optional<StartupValues> startup = ParseCommandLine(argc, argv);
    if (!startup)
        return EXIT_FAILURE;
    if (startup->JobFile.isEmpty()) {
        std::fputs(Usage, stderr);
        return EXIT_FAILURE;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    return WindowlessApp(argc, argv).RunToCompletion(*startup, displayFolder) ? EXIT_SUCCESS : EXIT_FAILURE;
}
