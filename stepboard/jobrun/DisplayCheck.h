// Whether the job runner can open its window. Where Qt finds no display it aborts the process as the
// application is made, with no word of what to do instead; the program asks here first.
#pragma once

#include <QString>

/// Why no window can open, or empty where one may: on a system whose windows come from a display server,
/// the command line names no platform (-platform) and no display (-display), QT_QPA_PLATFORM names no
/// platform, and neither DISPLAY nor WAYLAND_DISPLAY says where a server is. The arguments are those of
/// main, before the application takes its own from them.
QString NoDisplayReason(int argc, const char* const* argv);

/// While it lives, a platform that Qt cannot open (a display that is named but does not answer, as where a
/// batch queue passes on the DISPLAY of the shell that queued the job) ends the program with the same advice
/// and a failure status, where Qt would abort it.
class DisplayFailureExit
{
public:
    DisplayFailureExit();
    ~DisplayFailureExit();
    DisplayFailureExit(const DisplayFailureExit&) = delete;
    DisplayFailureExit& operator=(const DisplayFailureExit&) = delete;
};
