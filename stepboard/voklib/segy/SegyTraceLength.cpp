#include "voklib/segy/SegyTraceLength.h"

#include "voklib/segy/SegyHeaderWord.h"

#include <algorithm>
#include <vector>

namespace {

/// Bytes 115-116 and 117-118 of a trace header.
constexpr int CountOffset = 114;
constexpr int WordsSize = 4;
/// The sample sizes of the formats that are read, the commonest first.
constexpr int SampleSizes[] = {4, 2, 1};

/// What a trace header says of its trace's length.
struct TraceMarks
{
    int Samples = 0;
    int Interval = 0; ///< Microseconds.

    bool operator==(const TraceMarks&) const = default;
};

class TraceHeaderProbe
{
public:
    TraceHeaderProbe(const SegyTraceLengthQuery& query, const SegyBytesReader& read)
        : m_query(query), m_read(read)
    {}

    /// The words of the header at `position`, if the file holds them.
    std::optional<TraceMarks> At(qint64 position)
    {
        if (m_failed || position < m_query.DataStart || position + CountOffset + WordsSize > m_query.FileSize)
            return std::nullopt;
        QByteArray words(WordsSize, '\0');
        if (!m_read(position + CountOffset, words)) {
            m_failed = true;
            return std::nullopt;
        }
        const auto word = [&](int start) {
            return static_cast<int>(
                static_cast<quint16>(HeaderWordInt(words, {start, SegyDataType::Int16}, m_query.Order)));
        };
        return TraceMarks{word(1), word(3)};
    }

    bool Failed() const { return m_failed; }

private:
    const SegyTraceLengthQuery& m_query;
    const SegyBytesReader& m_read;
    bool m_failed = false;
};

class TraceLengthCheck
{
public:
    TraceLengthCheck(const SegyTraceLengthQuery& query, const SegyBytesReader& read)
        : m_query(query), m_probe(query, read), m_length(query.TraceLength())
    {}

    SegyTraceLengthResult Run()
    {
        const std::optional<TraceMarks> first = m_probe.At(m_query.DataStart);
        if (m_length <= 0 || !first || *first == TraceMarks{})
            return Outcome({});
        m_first = *first;

        const std::optional<TraceMarks> second = m_probe.At(Position(1));
        if (!second)
            return Outcome({});
        if (*second != m_first) {
            if (const SegyTraceLengthResult differing = DifferingLength(1); !differing.Succeeded)
                return differing;
            if (const std::optional<SegyTraceShape> fitting = FittingShape())
                return Outcome(Misplaced(*second, *fitting), fitting);
            return Outcome({});
        }
        // A trace of another length further on leaves the later headers out of place.
        const qint64 last = (m_query.FileSize - m_query.DataStart - CountOffset - WordsSize) / m_length;
        if (last < 2 || m_probe.At(Position(last)) == m_first)
            return Outcome({});
        return DifferingLength(FirstMisplaced(1, last));
    }

private:
    qint64 Position(qint64 trace) const { return m_query.DataStart + trace * m_length; }
    qint64 LengthOf(int samples, int sampleSize) const
    {
        return m_query.HeaderBytes + qint64{samples} * sampleSize;
    }

    SegyTraceLengthResult Outcome(const QString& refusal, std::optional<SegyTraceShape> fitting = {}) const
    {
        if (m_probe.Failed())
            return {{}, false};
        return {refusal, refusal.isEmpty(), fitting};
    }

    /// The first trace, from `placed` on, whose header is not where the length puts it; `misplaced` is one
    /// such. Between the two the headers are read as a bisection, so a few of them are read.
    qint64 FirstMisplaced(qint64 placed, qint64 misplaced)
    {
        while (misplaced - placed > 1) {
            const qint64 middle = placed + (misplaced - placed) / 2;
            (m_probe.At(Position(middle)) == m_first ? placed : misplaced) = middle;
        }
        return misplaced;
    }

    /// A refusal where the trace at `trace` (from 0), which the traces before it have put in place, counts
    /// samples of its own, and the next trace header stands where that count puts it.
    SegyTraceLengthResult DifferingLength(qint64 trace)
    {
        const qint64 position = Position(trace);
        const std::optional<TraceMarks> marks = m_probe.At(position);
        if (!marks || m_first.Interval == 0 || marks->Interval != m_first.Interval || marks->Samples == 0 ||
            marks->Samples == m_query.SamplesPerTrace)
            return Outcome({});
        const qint64 next = position + LengthOf(marks->Samples, m_query.SampleSize);
        const std::optional<TraceMarks> following = m_probe.At(next);
        const bool nextInPlace =
            next == m_query.FileSize ||
            (following && following->Interval == m_first.Interval && following->Samples > 0 &&
             next + LengthOf(following->Samples, m_query.SampleSize) <= m_query.FileSize);
        if (!nextInPlace)
            return Outcome({});
        return Outcome(
            QString("trace %1 has %2 samples by its own header (bytes 115-116), where the traces "
                    "before it have %3, and the next trace header, or the end of the file, lies "
                    "where that count puts it: the traces differ in length, and only traces of one "
                    "length are read")
                .arg(trace + 1)
                .arg(marks->Samples)
                .arg(m_query.SamplesPerTrace));
    }

    /// The first of another sample size or another of the file's counts that puts the second trace header,
    /// and the third where the file holds it, in place.
    std::optional<SegyTraceShape> FittingShape()
    {
        if (m_query.ShapeStated)
            return std::nullopt;
        std::vector<int> counts{m_query.SamplesPerTrace};
        for (const int count : {m_query.BinaryCount, m_first.Samples}) {
            if (count > 0 && std::ranges::count(counts, count) == 0)
                counts.push_back(count);
        }
        std::vector<int> sizes{m_query.SampleSize};
        for (const int size : SampleSizes) {
            if (std::ranges::count(sizes, size) == 0)
                sizes.push_back(size);
        }
        for (const int size : sizes) {
            for (const int count : counts) {
                if (size == m_query.SampleSize && count == m_query.SamplesPerTrace)
                    continue;
                const qint64 length = LengthOf(count, size);
                const std::optional<TraceMarks> second = m_probe.At(m_query.DataStart + length);
                const std::optional<TraceMarks> third = m_probe.At(m_query.DataStart + 2 * length);
                if (second == m_first && (!third || third == m_first))
                    return SegyTraceShape{count, size};
            }
        }
        return std::nullopt;
    }

    QString Misplaced(TraceMarks second, SegyTraceShape fitting) const
    {
        return QString("traces of %1 bytes, as sample format %2 and %3 samples per trace give them, put the "
                       "second trace header among samples: its sample count and interval (bytes 115-118) "
                       "read %4 and %5 where the first trace header's are %6 and %7; traces of %8 bytes, "
                       "of %9 samples of %10, put the trace headers in place")
            .arg(m_length)
            .arg(m_query.SampleFormatCode)
            .arg(m_query.SamplesPerTrace)
            .arg(second.Samples)
            .arg(second.Interval)
            .arg(m_first.Samples)
            .arg(m_first.Interval)
            .arg(LengthOf(fitting.Samples, fitting.SampleSize))
            .arg(fitting.Samples)
            .arg(fitting.SampleSize == 1 ? QString("1 byte") : QString("%1 bytes").arg(fitting.SampleSize));
    }

    const SegyTraceLengthQuery& m_query;
    TraceHeaderProbe m_probe;
    const qint64 m_length;
    TraceMarks m_first;
};

} // namespace

SegyTraceLengthResult CheckTraceLength(const SegyTraceLengthQuery& query, const SegyBytesReader& read)
{
    return TraceLengthCheck(query, read).Run();
}
