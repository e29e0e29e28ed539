/*
 * Plays the far ends of TCP/IP connections for the tests and builds the bytes that they send. The
 * line server and the interrogator each run a blocking Qt socket loop on a thread of their own,
 * while the download server is a Python process. A constructor waits for its server to report that
 * it is ready, and the destructor stops it. The threads share only atomics with the test, and a
 * mutex guards the list of received lines. The reply builders at the end make the header and trace
 * bytes that a test can put into a script or a served file.
 */
#include "support/fieldfiles/TcpipServers.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <bit>
#include <random>

using namespace std::chrono_literals;

namespace {

// Gives up after 400 looks of 10 ms, about 4 s, without saying so: the caller has to look at the
// server's state afterwards.
template <class Flag>
void AwaitFlag(const Flag& flag)
{
    for (int look = 0; look < 400 && !flag; ++look)
        std::this_thread::sleep_for(10ms);
}

bool PastBound(std::chrono::steady_clock::time_point start, std::chrono::seconds bound)
{
    return std::chrono::steady_clock::now() - start > bound;
}

// The port is written out in the script, so it has to agree with ServerDownloadPort. The request
// is logged before any answer, so a client that has its reply finds its query in the log. An
// endless body goes out in chunks of about 1 MiB: a file of 1000 bytes is repeated 1048 times. The
// server's timeout of 0.25 s lets the last loop notice the deadline when no request comes, and
// "ready" is printed only once the port is bound.
constexpr const char* DownloadScript = R"(
import http.server, os, sys, time, urllib.parse
address, folder, most, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
deadline = time.time() + seconds
served = [0]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        served[0] += 1
        parts = urllib.parse.urlsplit(self.path)
        with open(os.path.join(folder, "requests.log"), "a") as log:
            log.write(parts.path + "?" + parts.query + "\n")
        name = os.path.join(folder, parts.query)
        if os.path.exists(name + ".silent"):
            time.sleep(max(0, min(20, deadline - time.time())))
            return
        if os.path.exists(name + ".fail"):
            self.send_error(500)
            return
        endless = [name + ending for ending in (".endless", ".overlong") if os.path.exists(name + ending)]
        if endless:
            with open(endless[0], "rb") as data:
                chunk = data.read()
            chunk *= max(1, (1 << 20) // max(1, len(chunk)))
            self.send_response(200)
            if endless[0].endswith(".overlong"):
                self.send_header("Content-Length", str(10 ** 12))
            self.end_headers()
            try:
                while time.time() < deadline:
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if parts.path != "/datadownload" or not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as data:
            body = data.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer((address, 8000), Handler)
server.daemon_threads = True
server.timeout = 0.25
print("ready", flush=True)
while served[0] < most and time.time() < deadline:
    server.handle_request()
)";

// The cast to unsigned keeps the two's-complement bytes of a negative value. Only the low `width`
// bytes are kept, 4 at most: 2024 in 2 bytes is 07 E8. The array must already reach past the
// field.
void PutBigEndian(QByteArray& bytes, int offset, qint32 value, int width)
{
    for (int index = 0; index < width; ++index)
        bytes[offset + index] =
            static_cast<char>((static_cast<quint32>(value) >> (8 * (width - 1 - index))) & 0xFF);
}

void PutLittleEndian(QByteArray& bytes, int offset, qint32 value, int width)
{
    for (int index = 0; index < width; ++index)
        bytes[offset + index] = static_cast<char>((static_cast<quint32>(value) >> (8 * index)) & 0xFF);
}

// The probe closes as it goes out of scope, which leaves the port to the server that is started
// next.
bool PortIsFree(const QHostAddress& address, quint16 port)
{
    QTcpServer probe;
    return probe.listen(address, port);
}

} // namespace

QString FreeServerAddress()
{
    std::random_device entropy;
    // 1 to 254 keeps 0 and 255 out of each byte of the address.
    std::uniform_int_distribution<int> byte(1, 254);
    for (;;) {
        const QString text = QString("127.%1.%2.%3").arg(byte(entropy)).arg(byte(entropy)).arg(byte(entropy));
        const QHostAddress address(text);
        if (PortIsFree(address, ServerLinePort) && PortIsFree(address, ServerDownloadPort))
            return text;
    }
}

std::string DownloadUrl(const QString& address, const QString& query)
{
    return QString("http://%1:%2/datadownload?%3")
        .arg(address)
        .arg(ServerDownloadPort)
        .arg(query)
        .toStdString();
}

LineServer::LineServer(const QString& address, std::vector<LineStep> script, AtEnd atEnd,
                       std::chrono::seconds bound)
    : m_script(std::move(script)), m_atEnd(atEnd)
{
    // Started in the body, not in the initialiser list, because the thread uses flags that are
    // declared after m_thread.
    m_thread = std::thread([this, address, bound] { Run(address, bound); });
    AwaitFlag(m_ready);
}

LineServer::~LineServer()
{
    // The flag has to be set before the join: Run looks at it between its short waits, and would
    // otherwise go on to its bound.
    m_quit = true;
    m_thread.join();
}

void LineServer::Run(QString address, std::chrono::seconds bound)
{
    const auto start = std::chrono::steady_clock::now();
    QTcpServer server;
    // Stored before m_ready, so that IsListening() holds the result once the constructor has seen
    // the flag.
    m_listening = server.listen(QHostAddress(address), ServerLinePort);
    m_ready = true;
    if (!m_listening)
        return;
    // Waits of 100 ms, so that a quit or the bound is noticed soon even if no client comes.
    while (!server.hasPendingConnections() && !server.waitForNewConnection(100))
        if (m_quit || PastBound(start, bound)) {
            m_timedOut = !m_quit;
            return;
        }
    // The socket is a child of `server` and is deleted with it when Run returns.
    QTcpSocket* client = server.nextPendingConnection();
    m_connected = true;
    for (const LineStep& step : m_script) {
        // All of it, however slowly the client takes it.
        client->write(step.Bytes);
        while (client->bytesToWrite() > 0 && !m_quit && !PastBound(start, bound) &&
               client->state() == QAbstractSocket::ConnectedState)
            client->waitForBytesWritten(100);
        // Slept in slices of 10 ms so that a quit cuts a long pause short; a pause of 25 ms takes
        // three slices.
        for (auto paused = 0ms; paused < step.Pause && !m_quit; paused += 10ms)
            std::this_thread::sleep_for(10ms);
    }
    if (m_atEnd == AtEnd::StaySilent)
        while (!m_quit && !PastBound(start, bound) && client->state() == QAbstractSocket::ConnectedState)
            client->waitForReadyRead(100);
    m_timedOut = PastBound(start, bound);
    client->disconnectFromHost();
    if (client->state() != QAbstractSocket::UnconnectedState)
        client->waitForDisconnected(1000);
}

DownloadServer::DownloadServer(const QString& address, const ScratchFolder& folder, int mostRequests,
                               int seconds)
    : m_log(folder.Path("requests.log"))
{
    const QString script = folder.Write("server.py", DownloadScript);
    m_process.start(
        "python3", {script, address, folder.Path(), QString::number(mostRequests), QString::number(seconds)});
    // A script that cannot bind its port ends without printing "ready", which leaves this false.
    m_listening = m_process.waitForStarted(5000) && m_process.waitForReadyRead(10000) &&
                  m_process.readAllStandardOutput().startsWith("ready");
}

DownloadServer::~DownloadServer()
{
    // Killed rather than asked to end, since the script may still be waiting for requests or
    // sending an endless body.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QStringList DownloadServer::Requests() const
{
    return QString::fromLatin1(ReadFileBytes(m_log)).split('\n', Qt::SkipEmptyParts);
}

InterrogatorServer::InterrogatorServer(const QString& address, QByteArray geometry, QByteArray stream,
                                       std::chrono::seconds bound)
    : m_geometry(std::move(geometry)), m_stream(std::move(stream))
{
    m_thread = std::thread([this, address, bound] { Run(address, bound); });
    AwaitFlag(m_ready);
}

InterrogatorServer::~InterrogatorServer()
{
    m_quit = true;
    m_thread.join();
}

QStringList InterrogatorServer::Received() const
{
    const std::scoped_lock lock(m_mutex);
    return m_received;
}

QStringList InterrogatorServer::ReceivedOnceClosed(int connections) const
{
    // m_closed rises only after a client's last lines are stored, so the count vouches for them.
    // m_over ends the wait when fewer clients come than were asked for.
    while (m_closed < connections && !m_over)
        std::this_thread::sleep_for(10ms);
    return Received();
}

void InterrogatorServer::Run(QString address, std::chrono::seconds bound)
{
    const auto start = std::chrono::steady_clock::now();
    QTcpServer server;
    const bool listening = server.listen(QHostAddress(address), 0);
    // Set before m_ready, so that Port() is valid when the constructor returns; it is 0 if
    // listening failed.
    m_port = server.serverPort();
    m_ready = true;
    if (!listening) {
        m_over = true;
        return;
    }
    // Clients are served one after another: the next is taken up only when the one before has
    // gone.
    while (!m_quit && !PastBound(start, bound)) {
        if (!server.hasPendingConnections() && !server.waitForNewConnection(100))
            continue;
        ++m_connections;
        std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
        QByteArray pending;
        const auto answer = [&] {
            pending += client->readAll();
            // Takes whole lines only and keeps the rest for the next read: "MODE ACOUSTIC\nSTA"
            // yields one line, and "STA" waits until "RT\n" completes it.
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QByteArray line = pending.left(end);
                {
                    // Held for the append alone, so that a slow write to the client does not block
                    // Received().
                    const std::scoped_lock lock(m_mutex);
                    m_received << QString::fromUtf8(line);
                }
                if (line == "MODE ACOUSTIC")
                    client->write(m_geometry);
                else if (line == "START")
                    client->write(m_stream);
                if (client->state() == QAbstractSocket::ConnectedState)
                    client->waitForBytesWritten(1000);
            }
        };
        while (!m_quit && !PastBound(start, bound) && client->state() == QAbstractSocket::ConnectedState)
            if (client->waitForReadyRead(100))
                answer();
        // What came with the client's farewell.
        answer();
        ++m_closed;
    }
    m_over = true;
}

QByteArray LineHeaderReply(int dataTraces, int auxiliaryTraces, int intervalMicroseconds, int samples,
                           int format)
{
    // 3200 bytes of text header, left zero, and 400 of binary header. Offsets count from 0, and an
    // interval of 2000 is stored as D0 07.
    QByteArray bytes(3600, '\0');
    PutLittleEndian(bytes, 3212, dataTraces, 2);
    PutLittleEndian(bytes, 3214, auxiliaryTraces, 2);
    PutLittleEndian(bytes, 3216, intervalMicroseconds, 2);
    PutLittleEndian(bytes, 3220, samples, 2);
    PutLittleEndian(bytes, 3224, format, 2);
    return bytes;
}

QByteArray ShotReply(const std::vector<ReplyTrace>& traces)
{
    QByteArray reply;
    for (const ReplyTrace& trace : traces) {
        // Three samples make a trace of 252 bytes. Fields not set below stay zero, the header's
        // own sample count at offset 114 among them.
        QByteArray bytes(240 + 4 * static_cast<int>(trace.Samples.size()), '\0');
        PutBigEndian(bytes, 12, trace.Channel, 4);
        PutBigEndian(bytes, 36, trace.Offset, 4);
        PutBigEndian(bytes, 72, trace.SourceX, 4);
        PutBigEndian(bytes, 76, trace.SourceY, 4);
        PutBigEndian(bytes, 156, trace.Year, 2);
        PutBigEndian(bytes, 158, trace.Day, 2);
        PutBigEndian(bytes, 160, trace.Hour, 2);
        PutBigEndian(bytes, 162, trace.Minute, 2);
        PutBigEndian(bytes, 164, trace.Second, 2);
        // Low byte first, unlike the fields above: 4D at offset 213, then 00.
        PutLittleEndian(bytes, 213, 77, 2);
        for (std::size_t sample = 0; sample < trace.Samples.size(); ++sample)
            PutBigEndian(bytes, 240 + 4 * static_cast<int>(sample), trace.Samples[sample], 4);
        reply += bytes;
    }
    return reply;
}

// Shot 2, channel 3, sample 1 gives -2031. Magnitudes can coincide from sample 10 on: in shot 1,
// sample 10 of channel 1 and sample 0 of channel 2 are both 1020.
int ReplySample(int shot, int channel, int sample)
{
    const int value = 1000 * shot + 10 * channel + sample;
    return sample % 2 == 1 ? -value : value;
}

QByteArray ShotReply(int shot, int traces, int samples)
{
    std::vector<ReplyTrace> list;
    for (int channel = 1; channel <= traces; ++channel) {
        // The fields not named keep their defaults, so all traces of the shot share one time and
        // one source position.
        ReplyTrace trace{.Channel = channel, .Offset = 100 * channel};
        for (int sample = 0; sample < samples; ++sample)
            trace.Samples.push_back(ReplySample(shot, channel, sample));
        list.push_back(trace);
    }
    return ShotReply(list);
}
