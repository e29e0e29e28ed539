// Turns SIGINT and SIGTERM into the user's stop: while an object of this class lives, either signal runs
// `stop` on the thread that made it, from its event loop. A handler may do nothing but write a byte, so it
// writes one to a pipe whose other end the event loop watches. Once the object is gone, both signals are
// ignored: the process is ending, and ends with its job's own status.
//
// A program catches them from its first instant, so that a signal that comes while it starts up is not its
// end: the byte waits in the pipe, and the object, once made, runs `stop` at once. The launcher that starts
// the program (stepboard_launched_program) blocks both at the process's first instruction, so that one that
// comes while the dynamic loader loads the program's libraries waits; `STEPBOARD_CATCH_STOPS_FIRST` in the
// program's main file runs CatchFromStart before the static start-up of its libraries and its own, which
// takes milliseconds, and that unblocks them once the handler is in place. Main calls it again, which then
// does nothing more. Both install the same handler on the same pipe, so no signal falls between them.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class StopSignals : public QObject
{
public:
    /// Runs `stop` at once if a signal came since CatchFromStart.
    explicit StopSignals(std::function<void()> stop);
    ~StopSignals() override;
    Q_DISABLE_COPY_MOVE(StopSignals)

    /// Catches both signals, holding them blocked while it does, and unblocks them, also where the process
    /// was started with them blocked, so that one that is pending arrives now. Ignores the signal of a write
    /// beyond the limit on a file's size, which then fails as on a full disk. Before any thread is made; a
    /// second call changes nothing.
    static void CatchFromStart();

    /// CatchFromStart in the form of an entry of the program's pre-initialisation array.
    static void CatchBeforeStartUp(int, char**, char**);

private:
    void Arrived();

    std::function<void()> m_stop;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

/// In a program's main file (an executable's own object alone runs this early): catches the stops before
/// the static start-up of every library that it loads.
#if defined(__unix__)
#define STEPBOARD_CATCH_STOPS_FIRST                                                                          \
    [[gnu::used, gnu::section(".preinit_array")]] static void (*stepboardCatchStopsFirst)(                   \
        int, char**, char**) = &StopSignals::CatchBeforeStartUp;
#else
#define STEPBOARD_CATCH_STOPS_FIRST
#endif
