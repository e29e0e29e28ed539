/*
 * Runs a line-based TCP client on a thread of its own. The calling thread raises atomic request
 * flags and waits on one condition variable, while Run owns the socket, turns the flags into
 * protocol lines and passes what arrives to Consume, which either parses a line with ParseLine or
 * collects the sample block that a DATA line announced. Connection, geometry, end and problem text
 * are shared under one mutex. The order of calls is CreateiDAS, AcousticMode, StartStream, Stop;
 * an unsuccessful wait stops the client for good.
 */
#include "voklib/interrogator/Interrogator.h"

#include "base/RecordBudget.h"

#include <QList>
#include <QSettings>
#include <QTcpSocket>

#include <cmath>
#include <vector>

namespace {

// The longest sleep of Await between two looks at the abort test and the deadline; StartStream
// waits up to four of these, 1 s.
constexpr std::chrono::milliseconds LookInterval{250};
/// How soon the client's thread sees a request while the interrogator is silent.
constexpr std::chrono::milliseconds RequestLook{50};
constexpr int WriteWait = 1000; ///< ms

} // namespace

InterrogatorAccess InterrogatorAccess::FromSettings()
{
    InterrogatorAccess access;
    QSettings settings;
    settings.beginGroup("Interrogator");
    access.Host = settings.value("Host", access.Host).toString();
    bool ok = false;
    const int port = settings.value("Port", access.Port).toInt(&ok);
    // A port that is no number or out of range leaves the default: 70000 keeps 6000.
    if (ok && port > 0 && port < 65536)
        access.Port = static_cast<quint16>(port);
    access.AccessText = settings.value("AccessText").toString();
    return access;
}

double SpatialResolutionToMetres(SpatialResolution resolution)
{
    return static_cast<int>(resolution) / 1000.0;
}

int InterrogatorGeometry::Channels() const
{
    const double metres = SpatialResolutionToMetres(Resolution);
    // Written as negations so that a NaN gives 0 channels too.
    if (!(metres > 0) || !(MeasureLength >= 0))
        return 0;
    // Whole metres count: 100.7 m at 250 mm is 100 / 0.25 = 400 steps and so 401 channels. The
    // 1e-9 keeps a quotient that rounding put just under a whole number from losing a step.
    const double steps = std::floor(std::floor(MeasureLength) / metres + 1e-9);
    return steps < iDAS::MostSamples ? static_cast<int>(steps) + 1 : 0;
}

std::optional<InterrogatorMessage> iDAS::ParseLine(const QByteArray& line, QString* problem)
{
    const auto refuse = [&](const QString& why) -> std::optional<InterrogatorMessage> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (line.size() > LongestLine)
        return refuse(QString("the interrogator sent a line of %1 bytes").arg(line.size()));
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray& keyword = words.front();
    const QString shown = QString::fromLatin1(line.left(80));
    InterrogatorMessage message;
    if (keyword == "GEOMETRY") {
        bool valid = words.size() == 5;
        double values[4] = {};
        for (int index = 0; valid && index < 4; ++index) {
            values[index] = words[index + 1].toDouble(&valid);
            valid = valid && values[index] > 0 && std::isfinite(values[index]);
        }
        bool whole = false;
        // Read again as an integer: 250.5 passes as a double but is refused here.
        const int millimetres = valid ? words[2].toInt(&whole) : 0;
        if (!valid || !whole)
            return refuse(QString("the interrogator sent \"%1\": a geometry is four numbers above 0, the "
                                  "resolution in whole millimetres")
                              .arg(shown));
        message.Type = InterrogatorMessage::Kind::Geometry;
        message.Geometry = {.MeasureLength = values[0],
                            .Resolution = SpatialResolution{millimetres},
                            .StreamTime = values[2],
                            .SamplingFrequency = values[3]};
        // Channels() gives 0 for a geometry it cannot count, and the sample product is compared as
        // a double before it is cast below.
        if (message.Geometry.Channels() < 1 ||
            message.Geometry.StreamTime * message.Geometry.SamplingFrequency > MostSamples)
            return refuse(
                QString("the interrogator sent \"%1\", a geometry of more than %2 channels or samples")
                    .arg(shown)
                    .arg(MostSamples));
        const int channels = message.Geometry.Channels();
        const auto samples =
            static_cast<qint64>(message.Geometry.StreamTime * message.Geometry.SamplingFrequency);
        if (const QString beyond =
                RecordBeyondBudget(channels, samples,
                                   QString("the %1 channels and %2 samples of the interrogator's geometry")
                                       .arg(channels)
                                       .arg(samples));
            !beyond.isEmpty())
            return refuse(beyond);
        return message;
    }
    const std::pair<const char*, InterrogatorMessage::Kind> kinds[] = {
        {"CODE", InterrogatorMessage::Kind::Code},
        {"STATE", InterrogatorMessage::Kind::State},
        {"DATA", InterrogatorMessage::Kind::Data}};
    for (const auto& [name, kind] : kinds) {
        if (keyword != name)
            continue;
        bool ok = false;
        const int value = words.size() == 2 ? words[1].toInt(&ok) : 0;
        if (!ok)
            return refuse(QString("the interrogator sent \"%1\", which has no integer").arg(shown));
        // The count sizes the block that Consume waits for, at most 2 MiB; codes and states have
        // no range of their own.
        if (kind == InterrogatorMessage::Kind::Data && (value < 1 || value > MostSamples))
            return refuse(QString("the interrogator announced %1 samples; 1 to %2 are allowed")
                              .arg(value)
                              .arg(MostSamples));
        message.Type = kind;
        message.Value = value;
        return message;
    }
    return refuse(QString("the interrogator sent \"%1\", which it has no reason to send").arg(shown));
}

iDAS::iDAS(InterrogatorAccess access, std::chrono::milliseconds timeout, std::function<bool()> abort)
    : m_access(std::move(access)), m_timeout(timeout), m_abort(std::move(abort))
{}

std::unique_ptr<iDAS> CreateiDAS(const InterrogatorAccess& access, std::chrono::milliseconds timeout,
                                 std::function<bool()> abort, QString* problem)
{
    std::unique_ptr<iDAS> client(new iDAS(access, timeout, std::move(abort)));
    client->m_thread = std::thread([raw = client.get()] { raw->Run(); });
    // When this fails, Await has already joined the thread, so the problem text is final.
    if (!client->Await([raw = client.get()] { return raw->m_connected; })) {
        if (problem)
            *problem = client->Problem();
        return nullptr;
    }
    return client;
}

// Not to be run from a callback: Stop does not join on the client's own thread, and destroying a
// thread that is still joinable ends the program.
iDAS::~iDAS() { Stop(); }

// Runs done and the abort test with the mutex held, so neither may call Problem(), which locks it
// too. A failure ends the client: the thread is told to stop and joined before false is returned.
bool iDAS::Await(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + m_timeout;
    std::unique_lock lock(m_mutex);
    while (!done() && !m_finished) {
        const bool stopped = m_abort && m_abort();
        if (stopped || std::chrono::steady_clock::now() >= deadline) {
            if (m_problem.isEmpty())
                m_problem = stopped ? QString("the job was stopped")
                                    : QString("the interrogator at %1:%2 did not answer within %3 ms")
                                          .arg(m_access.Host)
                                          .arg(m_access.Port)
                                          .arg(m_timeout.count());
            break;
        }
        m_changed.wait_for(lock, LookInterval);
    }
    // Success comes first: an answer that arrived before the thread finished still counts.
    if (done())
        return true;
    // Finish needs the mutex to end the thread, so a join with the lock held would wait for ever.
    lock.unlock();
    Stop();
    return false;
}

bool iDAS::AcousticMode()
{
    m_modeRequested = true;
    return Await([this] { return m_hasGeometry; });
}

void iDAS::StartStream(iDASDataReceiver* receiver)
{
    // Stored before the request flag, so that the client's thread finds the receiver once it sees
    // the request.
    m_receiver = receiver;
    m_startRequested = true;
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, 4 * LookInterval, [this] { return m_started || m_finished; });
}

void iDAS::Stop()
{
    // From a callback this is just a request, as a thread cannot join itself. After the first join
    // the thread is no longer joinable and a further call changes nothing.
    m_stopRequested = true;
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

QString iDAS::Problem() const
{
    const std::scoped_lock lock(m_mutex);
    return m_problem;
}

// Run's last step on both of its exits. The first problem text is kept, so the reason that Await
// recorded outlives the error that the stop causes.
void iDAS::Finish(const QString& problem)
{
    const std::scoped_lock lock(m_mutex);
    m_finished = true;
    if (m_problem.isEmpty())
        m_problem = problem;
    m_changed.notify_all();
}

void iDAS::Run()
{
    QTcpSocket socket;
    socket.connectToHost(m_access.Host, m_access.Port);
    while (!socket.waitForConnected(static_cast<int>(RequestLook.count()))) {
        if (m_stopRequested || socket.state() == QAbstractSocket::UnconnectedState) {
            Finish(QString("no connection to the interrogator at %1:%2: %3")
                       .arg(m_access.Host)
                       .arg(m_access.Port)
                       .arg(socket.errorString()));
            return;
        }
    }
    socket.write("ACCESS " + m_access.AccessText.toUtf8() + "\n");
    socket.waitForBytesWritten(WriteWait);
    {
        const std::scoped_lock lock(m_mutex);
        m_connected = true;
        m_changed.notify_all();
    }

    bool modeSent = false;
    QByteArray buffer;
    QString problem;
    while (!m_stopRequested) {
        // Stands before START, so that two requests seen in one pass go out in protocol order.
        if (m_modeRequested && !modeSent) {
            modeSent = true;
            socket.write("MODE ACOUSTIC\n");
            socket.waitForBytesWritten(WriteWait);
        }
        if (m_startRequested && !m_started) {
            socket.write("START\n");
            socket.waitForBytesWritten(WriteWait);
            const std::scoped_lock lock(m_mutex);
            m_started = true;
            m_changed.notify_all();
        }
        // Bytes may have come in during the writes above, and waitForReadyRead reports just new
        // ones, so the socket's buffer is asked first. In silence the loop is back at the request
        // flags after RequestLook.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(RequestLook.count()))) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                problem = QString("the interrogator closed the connection");
                break;
            }
            continue;
        }
        buffer += socket.readAll();
        if (!Consume(buffer)) {
            problem = Problem();
            break;
        }
    }
    if (socket.state() == QAbstractSocket::ConnectedState) {
        if (m_started)
            socket.write("STOP\n");
        socket.waitForBytesWritten(WriteWait);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(WriteWait);
    }
    Finish(m_stopRequested ? QString() : problem);
}

// Works through the buffer in two states: samples while m_samplesDue is above 0, lines otherwise.
// Used bytes are cut off in one go at the end; after a failure they are left, since Run then
// closes the connection.
bool iDAS::Consume(QByteArray& buffer)
{
    const auto fail = [this](const QString& why) {
        const std::scoped_lock lock(m_mutex);
        m_problem = why;
        return false;
    };
    qsizetype used = 0;
    std::vector<qint16> samples;
    while (used < buffer.size()) {
        if (m_samplesDue > 0) {
            // Blocks are handed over whole: after DATA 3 and 5 bytes the loop ends and waits for
            // the sixth.
            const qint64 bytes = 2 * m_samplesDue;
            if (buffer.size() - used < bytes)
                break;
            samples.resize(static_cast<std::size_t>(m_samplesDue));
            const auto* at = reinterpret_cast<const unsigned char*>(buffer.constData() + used);
            // Low byte first, read as unsigned to avoid sign extension: FE FF becomes 65534 and,
            // as a qint16, -2.
            for (std::size_t index = 0; index < samples.size(); ++index)
                samples[index] = static_cast<qint16>(at[2 * index] | (at[2 * index + 1] << 8));
            used += bytes;
            m_samplesDue = 0;
            // Without a receiver the block is still used up, so the next line is found in its
            // place. No lock is held, which lets the receiver call Problem() or Stop().
            if (iDASDataReceiver* receiver = m_receiver)
                receiver->OnData(samples);
            continue;
        }
        const qsizetype end = buffer.indexOf('\n', used);
        if (end < 0) {
            if (buffer.size() - used > LongestLine)
                return fail(QString("the interrogator sent a line of over %1 bytes").arg(LongestLine));
            break;
        }
        QByteArray line = buffer.mid(used, end - used);
        used = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        QString why;
        const std::optional<InterrogatorMessage> message = ParseLine(line, &why);
        if (!message)
            return fail(why);
        switch (message->Type) {
        case InterrogatorMessage::Kind::Geometry: {
            const std::scoped_lock lock(m_mutex);
            // Just the first geometry is taken: the getters read m_geometry without the lock, so
            // it must not change once AcousticMode has returned true.
            if (!m_hasGeometry) {
                m_geometry = message->Geometry;
                m_hasGeometry = true;
                m_changed.notify_all();
            }
            break;
        }
        case InterrogatorMessage::Kind::Code:
            if (iDASEventListener* listener = m_listener)
                listener->OnCode(message->Value);
            break;
        case InterrogatorMessage::Kind::State:
            if (iDASEventListener* listener = m_listener)
                listener->OnState(message->Value);
            break;
        case InterrogatorMessage::Kind::Data: m_samplesDue = message->Value; break;
        }
    }
    buffer.remove(0, used);
    return true;
}
