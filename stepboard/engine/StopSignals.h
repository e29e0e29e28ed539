// Turns SIGINT and SIGTERM into the user's stop: while an object of this class lives, either signal runs
// `stop` on the thread that made it, from its event loop. A handler may do nothing but write a byte, so it
// writes one to a pipe whose other end the event loop watches. Once the object is gone, both signals are
// ignored: the process is ending, and ends with its job's own status.
//
// A program catches them from its first instant (CatchFromStart, the first line of main), so that a signal
// that comes while it starts up is not its end: the byte waits in the pipe, and the object, once made,
// runs `stop` at once.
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

    /// Catches both signals, and unblocks them where the process was started with them blocked, so that
    /// one that is pending arrives now. Ignores the signal of a write beyond the limit on a file's size,
    /// which then fails as on a full disk. Once a process; before any thread is made.
    static void CatchFromStart();

private:
    void Arrived();

    std::function<void()> m_stop;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
