// What an acquisition server says: the lines that announce the start of a line, each recorded shot and the
// stop of recording, the line header that it serves, and the traces of each shot. Everything here comes
// from a peer, so every field is checked before it is used.
#pragma once

#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

/// The TCP port of the lines and the HTTP port of the downloads.
inline constexpr quint16 ServerLinePort = 50051;
inline constexpr quint16 ServerDownloadPort = 8000;
/// A longer line is dropped with a warning.
inline constexpr int LongestServerLine = 1000;

struct ServerLine
{
    enum class Kind { Start, Shot, Stop, Other };

    Kind Type = Kind::Other;
    QByteArray Text;
    // A start line has the line id; a shot line all three.
    int FieldFile = 0;
    int Shot = 0;
    int LineId = 0;
};

/// The line, without its line end. Null, with the reason in `problem`, for a start or shot line with too
/// few fields or a field that is no integer.
std::optional<ServerLine> ParseServerLine(const QByteArray& text, QString* problem = nullptr);

/// A recorder that restarts its field file numbers at 0 sends the count of shots since the last one
/// instead: field 1 becomes the difference of the shot numbers.
class LineRewrite
{
public:
    void Apply(ServerLine& line);

private:
    int m_previousShot = 0;
};

/// The URLs of the line header and of a shot, built from the parsed integers.
QUrl LineHeaderUrl(const QString& host, int lineId);
QUrl ShotUrl(const QString& host, int lineId, int shot);

/// The five values that a line header (a SEG-Y file header) gives.
struct ServerLineHeader
{
    int DataTraces = 0;
    int AuxiliaryTraces = 0;
    float SampleInterval = 0; ///< ms
    int SamplesPerTrace = 0;
    int SampleFormat = 0;
};

/// Null, with the reason, for a reply too short to hold the header, with counts below 1, or with counts
/// whose record would exceed the budget of one record.
std::optional<ServerLineHeader> ReadServerLineHeader(const QByteArray& reply, QString* problem = nullptr);

/// Empty when a shot of these counts fits the budget of one record; else the reason, naming the counts
/// (`source` says where they come from, as "the line header") and the limit.
QString ShotBeyondBudget(const ServerLineHeader& header, const QString& source);

/// The most bytes that a line header reply may hold: a SEG-Y file header with extended text headers.
inline constexpr qint64 LongestLineHeaderReply = qint64{1} << 20;
/// The most bytes that a shot reply may hold: its traces, whole, and 3,600 bytes besides (a SEG-Y file
/// header), so that a reply with headers before its traces is received and warned of as one that does not
/// fit. Beyond it the download is cut off.
qint64 LongestShotReply(const ServerLineHeader& header);

/// One line of the ASCII log.
struct AsciiLogEntry
{
    qint32 FieldFile = 0;
    qint32 Channel = 0;
    qint16 Year = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

struct ShotLayout
{
    int DataTraces = 0;
    int AuxiliaryTraces = 0;
    int SamplesPerTrace = 0;
    /// The first traces of the reply that become the record: data traces, with the auxiliary ones or not.
    int TracesPerRecord = 0;
    int FieldFile = 0;
    int Shot = 0;
    int LineId = 0;
    /// Put into GatherIndex in continuous recording.
    std::optional<int> LineCounter;
    // The first-arrival window, from the offset: start = max(0, offset / velocity - window).
    TraceHeaderKey UpperLimitKey = TraceHeaderKey::None;
    TraceHeaderKey LowerLimitKey = TraceHeaderKey::None;
    float WindowVelocity = 0;
    float Window = 0;
};

enum class ShotFit { Whole, NoTraceLength, OtherSize };

/// The bytes of the whole traces that a reply of the layout holds.
qint64 WholeShotReply(const ShotLayout& layout);
/// The warning that a reply of `received` bytes that does not fit gets, naming its size and the size of
/// the whole traces.
QString ShotFitWarning(ShotFit fit, qint64 received, qint64 whole);

/// Fills the record's traces from a shot reply. A reply that is not the whole traces' length, whatever
/// their number, does not fit: where its bytes are out of place cannot be told, and its traces get reset
/// headers, but for the shot's keys, and zero samples. `log` receives a line for each trace.
ShotFit DecodeShotReply(const QByteArray& reply, const ShotLayout& layout, SeismicRecord& record,
                        std::vector<AsciiLogEntry>& log);
