// The job runner: jobrun ROOT PROJECT THREADS FLOW. SIGINT and SIGTERM stop its jobs and end it.
#include "engine/StartupValues.h"
#include "engine/StopSignals.h"
#include "jobrun/DisplayCheck.h"
#include "jobrun/JobrunApp.h"
#include "jobrun/JobrunMainWindow.h"
#include "steps/catalogue/Catalogue.h"
#include "widgets/DesktopPrompts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

STEPBOARD_CATCH_STOPS_FIRST

int main(int argc, char** argv)
{
    // A signal that comes while the program starts up stops the job as soon as it runs.
    StopSignals::CatchFromStart();
    // First, because the application removes the arguments that it understands itself.
    const std::optional<StartupValues> startup = ParseCommandLine(argc, argv);
    if (!startup)
        return EXIT_FAILURE;
    if (const QString reason = NoDisplayReason(argc, argv); !reason.isEmpty()) {
        std::fputs(qPrintable(reason), stderr);
        return EXIT_FAILURE;
    }

    DesktopPrompts prompts;
    const PromptsInForce inForce(prompts);
    std::optional<DisplayFailureExit> failedDisplay(std::in_place);
    JobrunApp application(argc, argv, *startup, BuiltInSteps());
    failedDisplay.reset();
    // The jobs finish the records in hand and write their products, as when the user stops them. A stop is
    // watched from here on, so that one that comes while the window is made, or while a prompt of the
    // project's opening waits for an answer, ends the program too; one that came before runs at once. The
    // quit leaves every event loop that runs, a prompt's too; the program ends once its own loop runs.
    bool stopped = false;
    const auto stopAll = [&application, &stopped] {
        stopped = true;
        if (JobrunMainWindow* window = application.MainWindow())
            window->StopJobs();
        QMetaObject::invokeMethod(&application, &QApplication::quit, Qt::QueuedConnection);
    };
    const StopSignals stop(stopAll);
    if (const int result = application.CreateMainWindow(); result < 1)
        return result;
    // A stop that a prompt's loop took: the window, now made, stops what it started, and its loop ends.
    if (stopped)
        stopAll();

    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    return QApplication::exec();
}
