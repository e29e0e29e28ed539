// Stand-ins for the peers of the TCP/IP field data: a scripted line server, an HTTP download server (in
// Python) and a scripted interrogator. Each listens on a loopback address of its own and ends after a
// bound on its time, or when the test ends it. The acquisition server's ports are fixed, so a test takes
// an address of its own from FreeServerAddress; the interrogator listens on a port that the system gives,
// which the test hands to the step through the installation's settings. Any number of copies of a test
// program can then run at once.
#pragma once

#include "support/core/Files.h"
#include "voklib/fieldformats/AcquisitionServer.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// A loopback address, drawn at random from 127.0.0.0/8, on which the acquisition server's line and
/// download ports are free.
QString FreeServerAddress();
/// The address of a download from the server at `address`, as the step names it in its messages.
std::string DownloadUrl(const QString& address, const QString& query);

/// What the line server does, in turn: send bytes, then pause.
struct LineStep
{
    QByteArray Bytes;
    std::chrono::milliseconds Pause{0};
};

class LineServer
{
public:
    enum class AtEnd { Close, StaySilent };

    /// Listens at once on `address`:50051 and plays the script to the first client.
    LineServer(const QString& address, std::vector<LineStep> script, AtEnd atEnd = AtEnd::Close,
               std::chrono::seconds bound = std::chrono::seconds(30));
    ~LineServer();
    bool IsListening() const { return m_listening; }
    /// A client has connected.
    bool HasClient() const { return m_connected; }
    /// The server's bound on its time ended its wait for a client, its script or its silence.
    bool TimedOut() const { return m_timedOut; }

private:
    void Run(QString address, std::chrono::seconds bound);

    std::vector<LineStep> m_script;
    AtEnd m_atEnd;
    std::thread m_thread;
    std::atomic<bool> m_quit = false, m_listening = false, m_ready = false, m_connected = false,
                      m_timedOut = false;
};

/// Serves "/datadownload?<query>" on `address`:8000 from the file of the folder named as the query, as
/// "lid=7&sid=3"; a missing file is 404, a file "<query>.fail" 500, for a file "<query>.silent" no answer
/// comes, and for a file
/// "<query>.endless" a body without a length repeats its bytes until the client goes or the server's time
/// is up; "<query>.overlong" does the same under a Content-Length of 10^12 bytes. The queries go to
/// "requests.log".
class DownloadServer
{
public:
    DownloadServer(const QString& address, const ScratchFolder& folder, int mostRequests = 100,
                   int seconds = 40);
    ~DownloadServer();
    bool IsListening() const { return m_listening; }
    QStringList Requests() const;

private:
    QProcess m_process;
    QString m_log;
    bool m_listening = false;
};

/// An interrogator on `address` and a port that the system gives: after the access line and the mode it
/// sends `geometry`; after START, `stream`. It notes every line it receives.
class InterrogatorServer
{
public:
    InterrogatorServer(const QString& address, QByteArray geometry, QByteArray stream,
                       std::chrono::seconds bound = std::chrono::seconds(30));
    ~InterrogatorServer();
    quint16 Port() const { return m_port; }
    /// The lines received so far.
    QStringList Received() const;
    /// The lines received, once `connections` clients have come and gone, or the server's time is up: a
    /// client's last lines may still be on their way when the client itself is done.
    QStringList ReceivedOnceClosed(int connections = 1) const;
    int Connections() const { return m_connections; }

private:
    void Run(QString address, std::chrono::seconds bound);

    QByteArray m_geometry, m_stream;
    std::thread m_thread;
    std::atomic<bool> m_quit = false, m_ready = false, m_over = false;
    std::atomic<quint16> m_port = 0;
    std::atomic<int> m_connections = 0, m_closed = 0;
    mutable std::mutex m_mutex;
    QStringList m_received;
};

/// A line header: a SEG-Y file header with the counts little-endian at their places.
QByteArray LineHeaderReply(int dataTraces, int auxiliaryTraces, int intervalMicroseconds, int samples,
                           int format = 2);

/// Trace `index` of a shot reply: a 240-byte SEG-Y header and big-endian 32-bit samples.
struct ReplyTrace
{
    int Channel = 1;
    int Offset = 0;
    int SourceX = 0, SourceY = 0;
    int Year = 2024, Day = 100, Hour = 12, Minute = 30, Second = 15;
    std::vector<int> Samples;
};
QByteArray ShotReply(const std::vector<ReplyTrace>& traces);
/// Sample k of channel c: 1000 * shot + 10 * c + k, negative for odd k.
int ReplySample(int shot, int channel, int sample);
/// `traces` traces of `samples` ReplySample samples, channel c at offset 100 c.
QByteArray ShotReply(int shot, int traces, int samples);
