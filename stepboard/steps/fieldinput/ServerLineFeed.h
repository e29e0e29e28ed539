// The line connection to an acquisition server. Its own thread reads the socket, cuts what arrives into
// lines and queues each complete one; the workers of a job take them in turn and wait when there is none.
// A stop ends every wait. The queue holds a bounded number of lines: while it is full the thread reads
// nothing more, what the server sends waits in the socket, and TCP makes the server wait in turn.
#pragma once

#include "base/VokConsole.h"
#include "voklib/fieldformats/AcquisitionServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QTcpSocket;

class ServerLineFeed
{
public:
    using AbortTest = std::function<bool()>;

    /// Messages about the connection go to `console`, which must outlive the feed.
    explicit ServerLineFeed(VokConsole* console);
    /// Closes the connection.
    ~ServerLineFeed();
    ServerLineFeed(const ServerLineFeed&) = delete;
    ServerLineFeed& operator=(const ServerLineFeed&) = delete;

    /// Connects within `wait`. False, with the socket's reason, when it cannot or a stop comes first.
    bool Connect(const QString& host, quint16 port, std::chrono::milliseconds wait, const AbortTest& abort,
                 QString* problem);

    enum class Result { Line, Ended, Stopped };
    struct Taken
    {
        Result Outcome = Result::Stopped;
        ServerLine Line;
    };
    /// The oldest queued line, waiting for one. Ended once the connection is lost and the queue is empty.
    Taken Next(const AbortTest& abort);
    /// Waits at most `wait` for a line to be queued; true when one is.
    bool WaitForLine(std::chrono::milliseconds wait, const AbortTest& abort);
    int Queued() const;
    bool IsConnectionLost() const;

    static constexpr std::chrono::milliseconds LookInterval{250};
    /// The most lines queued at once. Once the queue is full, reading goes on when it is half empty.
    static constexpr int MostQueuedLines = 10'000;
    /// The most bytes that are taken from the socket at once, and that Qt holds for it.
    static constexpr qint64 ReadChunk = 64 * 1024;

private:
    void Run(QString host, quint16 port);
    // What the socket reports, on the feed's thread.
    void On_connected();
    void On_disconnected(const QString& reason);
    void On_readyRead(QTcpSocket& socket, QByteArray& pending);
    void On_StateChanged(int state);
    void On_connectionError(int error);
    void Lose(const QString& problem);
    /// Queues the complete lines of `pending` and drops them from it, until the queue is full. True when
    /// a complete line is left.
    bool Cut(QByteArray& pending);
    /// The line, rewritten; null, with a warning, for one that is dropped.
    std::optional<ServerLine> Parse(const QByteArray& text);
    /// Until the queue is half empty, or the feed ends.
    void WaitForRoom();

    VokConsole* const m_console;
    std::thread m_thread;
    std::atomic<bool> m_quit = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_room;
    enum class State { Connecting, Connected, Lost } m_state = State::Connecting;
    QString m_problem;
    std::deque<ServerLine> m_lines;

    // Only the feed's thread sees these.
    LineRewrite m_rewrite;
    bool m_skippingLongLine = false;
};
