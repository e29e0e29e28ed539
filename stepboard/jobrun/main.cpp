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
    if (const int result = application.CreateMainWindow(); result < 1)
        return result;
    // The jobs finish the records in hand and write their products, as when the user stops them. The
    // program ends once its event loop runs, also for a signal that came before.
    const StopSignals stop([&application] {
        if (JobrunMainWindow* window = application.MainWindow())
            window->StopJobs();
        QMetaObject::invokeMethod(&application, &QApplication::quit, Qt::QueuedConnection);
    });

    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    return QApplication::exec();
}
