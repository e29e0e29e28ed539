#include "jobrun/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* RunWithoutDisplay =
    "Without a display, run the flow with run_flow ROOT PROJECT THREADS FLOW, which runs it as jobrun does "
    "and prints its lines on standard output, or give jobrun Qt's offscreen platform:\n"
    "    QT_QPA_PLATFORM=offscreen jobrun ROOT PROJECT THREADS FLOW\n";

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
                 qPrintable(message), RunWithoutDisplay);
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
           RunWithoutDisplay;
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
