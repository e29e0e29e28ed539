// The job runner: jobrun ROOT PROJECT THREADS FLOW. SIGINT and SIGTERM stop its jobs and end it.
#include "engine/StartupValues.h"
#include "engine/StopSignals.h"
#include "jobrun/JobrunApp.h"
#include "jobrun/JobrunMainWindow.h"
#include "steps/catalogue/Catalogue.h"
#include "widgets/DesktopPrompts.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // First, because the application removes the arguments that it understands itself.
    const std::optional<StartupValues> startup = ParseCommandLine(argc, argv);
    if (!startup)
        return EXIT_FAILURE;

    DesktopPrompts prompts;
    const PromptsInForce inForce(prompts);
    JobrunApp application(argc, argv, *startup, BuiltInSteps());
    // The jobs finish the records in hand and write their products, as when the user stops them.
    const StopSignals stop([&application] {
        if (JobrunMainWindow* window = application.MainWindow())
            window->StopJobs();
        QApplication::quit();
    });
    if (const int result = application.CreateMainWindow(); result < 1)
        return result;

    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    return QApplication::exec();
}
