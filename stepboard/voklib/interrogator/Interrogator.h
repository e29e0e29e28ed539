// A client of a distributed acoustic sensing interrogator. One connection carries all: the client
// identifies itself with the installation's access text, asks for acoustic mode and is told the geometry
// of the fibre; it then starts the stream and receives codes, states and blocks of 16-bit samples, which
// are handed to a listener and a receiver on the client's own thread, until it stops the stream.
//
//     client:  ACCESS <text>, MODE ACOUSTIC, START, STOP
//     server:  GEOMETRY <length m> <resolution mm> <stream time s> <Hz>, CODE n, STATE n,
//              DATA n followed by n little-endian 16-bit samples
//
// Whatever the server sends is checked: a value of 0 or less, a count above MostSamples, a geometry whose
// record would exceed the budget of one record, or a line over LongestLine bytes closes the connection
// with an error.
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

/// The resolution along the fibre, in millimetres.
enum class SpatialResolution : int {};

double SpatialResolutionToMetres(SpatialResolution resolution);

struct InterrogatorGeometry
{
    double MeasureLength = 0; ///< m, along the fibre
    SpatialResolution Resolution{};
    double StreamTime = 0;        ///< s, of one record
    double SamplingFrequency = 0; ///< Hz

    /// The channels along the fibre: one at each end, and one at each step of the resolution between.
    int Channels() const;
};

class iDASDataReceiver
{
public:
    virtual ~iDASDataReceiver() = default;
    /// The block lasts only for the call.
    virtual void OnData(std::span<const qint16> samples) = 0;
};

class iDASEventListener
{
public:
    virtual ~iDASEventListener() = default;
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

class iDAS
{
public:
    static constexpr int LongestLine = 1000;
    static constexpr int MostSamples = 1 << 20;

    /// The line without its end. Null, with the reason, for what the protocol does not allow.
    static std::optional<InterrogatorMessage> ParseLine(const QByteArray& line, QString* problem = nullptr);

    /// Stops the stream.
    ~iDAS();
    iDAS(const iDAS&) = delete;
    iDAS& operator=(const iDAS&) = delete;

    /// Asks for acoustic mode and waits for the geometry. False, with the reason in Problem, when none comes
    /// within the time that CreateiDAS was given, or when its abort test says so first.
    bool AcousticMode();
    /// Metres.
    unsigned GetMeasureLength() const { return static_cast<unsigned>(m_geometry.MeasureLength); }
    SpatialResolution GetSpatialResolution() const { return m_geometry.Resolution; }
    /// Seconds.
    double GetStreamTime() const { return m_geometry.StreamTime; }
    /// Hz.
    double GetSamplingFrequency() const { return m_geometry.SamplingFrequency; }

    /// Before StartStream. The objects must outlive the stream.
    void AddEventListener(iDASEventListener* listener) { m_listener = listener; }
    void StartStream(iDASDataReceiver* receiver);
    /// Sends STOP and closes the connection. Waits for the client's thread to end.
    void Stop();
    /// Why the connection closed, when it could not be made, the server broke the protocol or went away.
    QString Problem() const;

private:
    friend std::unique_ptr<iDAS> CreateiDAS(const InterrogatorAccess&, std::chrono::milliseconds,
                                            std::function<bool()>, QString*);
    iDAS(InterrogatorAccess access, std::chrono::milliseconds timeout, std::function<bool()> abort);

    void Run();
    /// False, with m_problem set, when the buffer breaks the protocol.
    bool Consume(QByteArray& buffer);
    void Finish(const QString& problem);
    /// Waits until `done` holds or the client's thread has finished; false when time or the abort test ends
    /// it.
    bool Await(const std::function<bool()>& done);

    const InterrogatorAccess m_access;
    const std::chrono::milliseconds m_timeout;
    const std::function<bool()> m_abort;
    InterrogatorGeometry m_geometry;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_connected = false;
    bool m_hasGeometry = false;
    bool m_finished = false;
    QString m_problem;

    std::atomic<iDASEventListener*> m_listener = nullptr;
    std::atomic<iDASDataReceiver*> m_receiver = nullptr;
    std::atomic<bool> m_modeRequested = false, m_startRequested = false, m_started = false,
                      m_stopRequested = false;
    qint64 m_samplesDue = 0; ///< Of the DATA block being read; only the client's thread sees it.
};

/// Connects and identifies itself with the access text. Null, with the reason, when there is no connection
/// within `timeout` or `abort` says so first.
std::unique_ptr<iDAS> CreateiDAS(const InterrogatorAccess& access, std::chrono::milliseconds timeout,
                                 std::function<bool()> abort, QString* problem);
