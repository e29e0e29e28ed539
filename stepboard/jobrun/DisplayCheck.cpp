#include "jobrun/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// run_flow is built beside jobrun, in the build's bin folder, and is not installed: beside an installed
// jobrun the advice names where the build keeps it.
QString RunFlowPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "run_flow";
        if (std::filesystem::is_regular_file(beside, error))
            return QString::fromStdString(beside.string());
    }
    return {};
}

QString RunWithoutDisplay()
{
    const QString besideJobrun = RunFlowPath();
    const QString runFlow = besideJobrun.isEmpty() ? QString("build/bin/run_flow") : besideJobrun;
    return QString(
               "Without a display, run the flow with\n"
               "    %1 ROOT PROJECT THREADS FLOW\n"
               "which runs it as jobrun does, prints its lines on standard output and exits when the job "
               "ends.%2 Or give jobrun Qt's offscreen platform:\n"
               "    QT_QPA_PLATFORM=offscreen jobrun ROOT PROJECT THREADS FLOW\n"
               "under which jobrun runs the flow and then keeps its unseen window open until it is closed "
               "(by SIGINT or SIGTERM): it does not exit when the job ends, so it is no tool for a batch "
               "queue.\n")
        .arg(runFlow,
             besideJobrun.isEmpty()
                 ? QString(" run_flow is not installed beside jobrun: it stays in the build's bin folder, "
                           "build/bin/run_flow in the source tree that was built.")
                 : QString());
}

QtMessageHandler g_qtHandler = nullptr;

// Qt's fatal message as the application is made is that no platform could be opened: the display that
// DISPLAY or WAYLAND_DISPLAY names does not answer, or the platform named does not exist.
void EndOnFailedPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_qtHandler)
            g_qtHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fprintf(stderr, "%s\njobrun could not open its window on the display that it was given.\n%s",
                 qPrintable(message), qPrintable(RunWithoutDisplay()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

/// An option that Qt reads as "-name value" or "--name value".
bool NamesOption(int argc, const char* const* argv, std::string_view name)
{
    for (int index = 1; index + 1 < argc; ++index) {
        std::string_view argument = argv[index];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument.starts_with('-') && argument.substr(1) == name)
            return true;
    }
    return false;
}

} // namespace

QString NoDisplayReason(int argc, const char* const* argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || NamesOption(argc, argv, "platform") ||
        NamesOption(argc, argv, "display"))
        return {};
    return QString("jobrun found no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so it cannot open "
                   "its window.\n") +
           RunWithoutDisplay();
#else
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    return {};
#endif
}

DisplayFailureExit::DisplayFailureExit() { g_qtHandler = qInstallMessageHandler(EndOnFailedPlatform); }

DisplayFailureExit::~DisplayFailureExit()
{
    qInstallMessageHandler(g_qtHandler);
    g_qtHandler = nullptr;
}
