/*
 * Receives lines from a TCP server on a thread of its own and queues them, parsed, for the thread
 * that calls Next. Connect starts the thread; Run owns the socket, and Cut turns its bytes into
 * queued lines. m_mutex guards the queue, the state and the problem text. m_changed wakes the
 * consumer, and m_room wakes the reader when the queue has drained to half. While the queue is
 * full nothing is read, so a slow consumer holds the server back instead of filling memory.
 */
#include "steps/fieldinput/ServerLineFeed.h"

#include <QMetaEnum>
#include <QTcpSocket>

#include <algorithm>
#include <iterator>
#include <vector>

ServerLineFeed::ServerLineFeed(VokConsole* console) : m_console(console) {}

ServerLineFeed::~ServerLineFeed()
{
    // Set before the wake-up, so that a reader waiting for room sees it. The join must come before
    // the members that the thread uses are destroyed.
    m_quit = true;
    m_room.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ServerLineFeed::Connect(const QString& host, quint16 port, std::chrono::milliseconds wait,
                             const AbortTest& abort, QString* problem)
{
    // One call for each feed: assigning to a std::thread that is still joinable terminates the
    // program.
    m_thread = std::thread([this, host, port] { Run(host, port); });
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(m_mutex);
    while (m_state == State::Connecting) {
        // An empty problem tells the caller that the abort test, not an error, ended the wait.
        if (abort()) {
            *problem = QString();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            *problem = QString("no connection to %1:%2 within %3 ms").arg(host).arg(port).arg(wait.count());
            return false;
        }
        // Nothing signals an abort, so the wait is cut into short looks.
        m_changed.wait_for(lock, LookInterval);
    }
    // A server may send its lines and close before this thread looks. Lines in the queue then
    // count as a connection, and Next still delivers them.
    if (m_state == State::Lost && m_lines.empty()) {
        *problem = m_problem;
        return false;
    }
    return true;
}

ServerLineFeed::Taken ServerLineFeed::Next(const AbortTest& abort)
{
    std::unique_lock lock(m_mutex);
    // The queue is asked before the state, so Ended comes only after the last line has been taken.
    while (m_lines.empty()) {
        if (abort())
            return {};
        if (m_state == State::Lost)
            return {Result::Ended, {}};
        m_changed.wait_for(lock, LookInterval);
    }
    Taken taken{Result::Line, std::move(m_lines.front())};
    m_lines.pop_front();
    // The same threshold as in WaitForRoom; waking the reader earlier would only send it back to
    // sleep.
    if (std::ssize(m_lines) <= MostQueuedLines / 2)
        m_room.notify_one();
    return taken;
}

// Leaves the line in the queue. False after the time limit, an abort or a loss with nothing
// queued.
bool ServerLineFeed::WaitForLine(std::chrono::milliseconds wait, const AbortTest& abort)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(m_mutex);
    while (m_lines.empty() && m_state != State::Lost && !abort() &&
           std::chrono::steady_clock::now() < deadline)
        m_changed.wait_for(lock, std::min(LookInterval, wait));
    return !m_lines.empty();
}

// Locks the mutex itself, so Cut calls it before taking the lock.
int ServerLineFeed::Queued() const
{
    const std::scoped_lock lock(m_mutex);
    return static_cast<int>(m_lines.size());
}

bool ServerLineFeed::IsConnectionLost() const
{
    const std::scoped_lock lock(m_mutex);
    return m_state == State::Lost;
}

void ServerLineFeed::Run(QString host, quint16 port)
{
    // Created here because a Qt socket must be used in the thread it belongs to. The blocking
    // waits below stand in for an event loop.
    QTcpSocket socket;
    // Qt takes no more from the system than this while nothing is read.
    socket.setReadBufferSize(ReadChunk);
    QObject::connect(&socket, &QAbstractSocket::stateChanged,
                     [this](QAbstractSocket::SocketState state) { On_StateChanged(state); });
    socket.connectToHost(host, port);
    while (!socket.waitForConnected(static_cast<int>(LookInterval.count()))) {
        if (m_quit || socket.state() == QAbstractSocket::UnconnectedState) {
            if (!m_quit)
                On_connectionError(socket.error());
            Lose(QString("no connection to %1:%2: %3").arg(host).arg(port).arg(socket.errorString()));
            return;
        }
    }
    On_connected();

    QByteArray pending;
    bool lost = false;
    while (!m_quit) {
        // True means that whole lines are left for lack of room. They are cut before more is read,
        // which keeps the pending bytes bounded.
        if (Cut(pending)) {
            WaitForRoom();
            continue;
        }
        if (socket.bytesAvailable() > 0) {
            On_readyRead(socket, pending);
            continue;
        }
        // What came last is queued before the loss is known.
        if (lost) {
            On_disconnected(socket.errorString());
            return;
        }
        // A wait that merely ran out leaves the socket connected, and the loop goes round to look
        // at m_quit.
        if (socket.waitForReadyRead(static_cast<int>(LookInterval.count())) ||
            socket.state() == QAbstractSocket::ConnectedState)
            continue;
        // The server closing the connection is an ordinary end and is not shown as an error.
        if (socket.error() != QAbstractSocket::RemoteHostClosedError)
            On_connectionError(socket.error());
        lost = true;
    }
    socket.disconnectFromHost();
    Lose(QString());
}

void ServerLineFeed::On_connected()
{
    m_console->Message(" >TCP Socket is connected");
    const std::scoped_lock lock(m_mutex);
    m_state = State::Connected;
    m_changed.notify_all();
}

void ServerLineFeed::On_disconnected(const QString& reason)
{
    m_console->Message(" >TCP Socket is disconnected");
    Lose(reason);
}

void ServerLineFeed::On_readyRead(QTcpSocket& socket, QByteArray& pending)
{
    pending += socket.read(ReadChunk);
}

void ServerLineFeed::On_StateChanged(int state)
{
    if (m_console->ShowsDebug())
        m_console->Debug(QString(" >TCP Socket State Change: %1").arg(state));
}

void ServerLineFeed::On_connectionError(int error)
{
    const char* name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    m_console->Message(QString(" >TCP Socket Error: %1 - Thread %2 - Buffer size %3")
                           .arg(name ? name : "UnknownSocketError")
                           .arg(0)
                           .arg(Queued()));
}

// State and reason change under one lock, so Connect never sees the loss without its text.
void ServerLineFeed::Lose(const QString& problem)
{
    const std::scoped_lock lock(m_mutex);
    m_state = State::Lost;
    m_problem = problem;
    m_changed.notify_all();
}

// "A\nB\nC" queues A and B and leaves C until its end arrives. With room for one line, A is
// queued, "B\nC" stays, and the result is true.
bool ServerLineFeed::Cut(QByteArray& pending)
{
    // Only this thread adds lines, so the room can only grow meanwhile.
    qsizetype room = MostQueuedLines - Queued();
    std::vector<ServerLine> lines;
    qsizetype used = 0;
    bool full = false;
    for (qsizetype end; (end = pending.indexOf('\n', used)) >= 0; used = end + 1) {
        if (std::ssize(lines) >= room) {
            full = true;
            break;
        }
        const QByteArray line = pending.mid(used, end - used);
        // This is the tail of a line whose start was dropped earlier; its newline ends the
        // skipping.
        if (m_skippingLongLine) {
            m_skippingLongLine = false;
            continue;
        }
        if (line.size() > LongestServerLine) {
            m_console->Warning(QString(" A line of %1 bytes from the server was dropped").arg(line.size()));
            continue;
        }
        if (std::optional<ServerLine> parsed = Parse(line))
            lines.push_back(std::move(*parsed));
    }
    pending.remove(0, used);
    if (!lines.empty()) {
        // Parsing is done by now, so the consumer is locked out only while the lines are moved.
        const std::scoped_lock lock(m_mutex);
        std::ranges::move(lines, std::back_inserter(m_lines));
        m_changed.notify_all();
    }
    if (full)
        return true;
    // The start of a line that is too long already is dropped now, and its rest when it ends.
    if (pending.size() > LongestServerLine && !m_skippingLongLine) {
        m_console->Warning(
            QString(" A line of over %1 bytes from the server was dropped").arg(LongestServerLine));
        m_skippingLongLine = true;
    }
    // Clearing at each call keeps an endless line from filling memory.
    if (m_skippingLongLine)
        pending.clear();
    return false;
}

// Waits for half the queue rather than one place, so that the thread does not wake for each line
// taken.
void ServerLineFeed::WaitForRoom()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit && std::ssize(m_lines) > MostQueuedLines / 2)
        m_room.wait_for(lock, LookInterval);
}

// A line that cannot be parsed costs only itself. The rewrite comes before queueing, so Next hands
// out finished lines.
std::optional<ServerLine> ServerLineFeed::Parse(const QByteArray& text)
{
    QString problem;
    std::optional<ServerLine> line = ParseServerLine(text, &problem);
    if (!line) {
        m_console->Warning(QString(" The server sent %1; it is dropped").arg(problem));
        return std::nullopt;
    }
    m_rewrite.Apply(*line);
    return line;
}
