// Turns SIGINT and SIGTERM into the user's stop: while an object of this class lives, either signal runs
// `stop` on the thread that made it, from its event loop. A handler may do nothing but write a byte, so it
// writes one to a pipe whose other end the event loop watches. Once the object is gone, both signals are
// ignored: the process is ending, and ends with its job's own status.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class StopSignals : public QObject
{
public:
    explicit StopSignals(std::function<void()> stop);
    ~StopSignals() override;
    Q_DISABLE_COPY_MOVE(StopSignals)

private:
    void Arrived();

    std::function<void()> m_stop;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
