// A client of a distributed acoustic sensing interrogator. One connection carries all: the client
// identifies itself with the installation's access text, asks for acoustic mode and is told the geometry
// of the fibre; it then starts the stream and receives codes, states and blocks of 16-bit samples, which
// are handed to a listener and a receiver on the client's own thread, until it stops the stream.
//
//     client:  ACCESS <text>, MODE ACOUSTIC, START, STOP
//     server:  GEOMETRY <length m> <resolution mm> <stream time s> <Hz>, CODE n, STATE n,
//              DATA n followed by n little-endian 16-bit samples
//
// Whatever the server sends is checked: a value of 0 or less, a count above MostSamples or a line over
// LongestLine bytes closes the connection with an error.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

/// Where the interrogator is. The access text is a secret: it is sent to the interrogator and shown nowhere.
struct InterrogatorAccess
{
    QString Host = "127.0.0.1";
    quint16 Port = 6000;
    QString AccessText;

    /// From the installation's settings (group "Interrogator": Host, Port, AccessText), these defaults
    /// where they have none.
    static InterrogatorAccess FromSettings();
};

struct InterrogatorGeometry
{
    double MeasureLength = 0;     ///< m, along the fibre
    double SpatialResolution = 0; ///< m
    double StreamTime = 0;        ///< s, of one record
    double SamplingFrequency = 0; ///< Hz

    /// The channels along the fibre: one at each end.
    int Channels() const;
};

class InterrogatorReceiver
{
public:
    virtual ~InterrogatorReceiver() = default;
    /// The block lasts only for the call.
    virtual void OnData(std::span<const qint16> samples) = 0;
};

class InterrogatorListener
{
public:
    virtual ~InterrogatorListener() = default;
    virtual void OnCode(int code) = 0;
    virtual void OnState(int state) = 0;
};

/// One line from the interrogator.
struct InterrogatorMessage
{
    enum class Kind { Geometry, Code, State, Data };

    Kind Type = Kind::Code;
    InterrogatorGeometry Geometry;
    int Value = 0; ///< The code, the state or the count of samples that follow.
};

class Interrogator
{
public:
    static constexpr int LongestLine = 1000;
    static constexpr int MostSamples = 1 << 20;

    /// The line without its end. Null, with the reason, for what the protocol does not allow.
    static std::optional<InterrogatorMessage> ParseLine(const QByteArray& line, QString* problem = nullptr);

    /// Connects, identifies itself and asks for acoustic mode. Null, with the reason, when there is no
    /// geometry within `timeout` or when `abort` says so first.
    static std::unique_ptr<Interrogator> Create(const InterrogatorAccess& access,
                                                std::chrono::milliseconds timeout,
                                                const std::function<bool()>& abort, QString* problem);
    /// Stops the stream.
    ~Interrogator();
    Interrogator(const Interrogator&) = delete;
    Interrogator& operator=(const Interrogator&) = delete;

    const InterrogatorGeometry& Geometry() const { return m_geometry; }

    /// Before StartStream. The objects must outlive the stream.
    void AddEventListener(InterrogatorListener* listener) { m_listener = listener; }
    void StartStream(InterrogatorReceiver* receiver);
    /// Sends STOP and closes the connection. Waits for the client's thread to end.
    void Stop();
    /// Why the connection closed, when the server broke the protocol or went away; empty otherwise.
    QString Problem() const;

private:
    explicit Interrogator(InterrogatorAccess access);

    void Run();
    /// False, with m_problem set, when the buffer breaks the protocol.
    bool Consume(QByteArray& buffer);
    void Finish(const QString& problem);

    const InterrogatorAccess m_access;
    InterrogatorGeometry m_geometry;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hasGeometry = false;
    bool m_finished = false;
    QString m_problem;

    std::atomic<InterrogatorListener*> m_listener = nullptr;
    std::atomic<InterrogatorReceiver*> m_receiver = nullptr;
    std::atomic<bool> m_startRequested = false, m_started = false, m_stopRequested = false;
    qint64 m_samplesDue = 0; ///< Of the DATA block being read; only the client's thread sees it.
};
