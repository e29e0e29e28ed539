#include "voklib/segy/SegyScan.h"

#include "base/Prompts.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyTraceDecoder.h"
#include "voklib/segy/TraceProgress.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

namespace {

constexpr int BlockBytes = 1 << 20;
constexpr int BlocksPerThread = 4;
constexpr int MostThreads = 16;

bool HasScannedRange(TraceHeaderKey key)
{
    using enum TraceHeaderKey;
    constexpr TraceHeaderKey without[] = {
        None,       TraceType,       EarlyMuteTime,    Gain,    RayParameter, Rotation,
        StackPanel, WeatheringDepth, MonitorElevation, PickTime};
    return !IsOriginalStationKey(key) && std::ranges::count(without, key) == 0;
}

/// What one thread has seen.
struct Extremes
{
    std::vector<HeaderRange> Ranges; ///< One for each scanned key.
    float Amplitude = 0;

    void Include(const Extremes& other)
    {
        for (std::size_t i = 0; i < Ranges.size(); ++i)
            Ranges[i].Include(other.Ranges[i]);
        Amplitude = std::max(Amplitude, other.Amplitude);
    }
};

class Scan
{
public:
    // The scan reads through a device of its own, since the dataset's may be closed or write-only.
    Scan(const SegyData& dataset, const TraceHeaderKeyMap& keys, TraceHeadersList& rows)
        : m_dataset(dataset), m_layout(dataset.Layout()), m_keys(keys), m_rows(rows),
          m_device(VokConsole::Silent(), dataset.DataFileName(), OpenMode::Read),
          m_tracesPerBlock(std::max(1, BlockBytes / m_layout.TraceLength)), m_failed(!m_device.IsOpen())
    {
        for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
            if (HasScannedRange(info.Key))
                m_rangeKeys.push_back(info.Key);
        }
    }

    Extremes Run(TraceProgress& progress)
    {
        const int worthwhile = m_layout.TraceCount / m_tracesPerBlock / BlocksPerThread;
        std::vector<std::future<Extremes>> helpers;
        for (int thread = 1; thread < std::min({worthwhile, QThread::idealThreadCount(), MostThreads});
             ++thread)
            helpers.push_back(std::async(std::launch::async, [this] { return TakeBlocks(nullptr); }));

        Extremes extremes = TakeBlocks(&progress);
        for (std::future<Extremes>& helper : helpers)
            extremes.Include(helper.get());
        progress.Reach(m_tracesDone);
        return extremes;
    }

    bool HasFailed() const { return m_failed; }

    void Store(const Extremes& extremes, DatasetDescription& description) const
    {
        for (std::size_t i = 0; i < m_rangeKeys.size(); ++i)
            description.Ranges[m_rangeKeys[i]] = extremes.Ranges[i].OrZero();
        description.MaximumAbsoluteAmplitude = extremes.Amplitude;
    }

private:
    Extremes TakeBlocks(TraceProgress* progress)
    {
        Extremes extremes{std::vector(m_rangeKeys.size(), HeaderRange::Empty())};
        std::vector<char> block;
        SeismicTrace trace;
        while (!m_failed) {
            const qint64 next = m_nextTrace.fetch_add(m_tracesPerBlock);
            if (next >= m_layout.TraceCount)
                break;
            const int first = static_cast<int>(next);
            const int count = std::min(m_tracesPerBlock, m_layout.TraceCount - first);
            block.resize(m_layout.SizeOf(count));
            if (!m_device.ReadAt(m_layout.BytePosition(first), block)) {
                m_failed = true;
                break;
            }
            trace.SetSampleCount(m_dataset.SamplesPerTrace);
            for (int i = 0; i < count; ++i)
                TakeTrace(m_layout.TraceBytes(block, i), first + i, trace, extremes);
            m_tracesDone += count;
            if (progress)
                progress->Reach(m_tracesDone);
        }
        return extremes;
    }

    void TakeTrace(std::span<const char> bytes, int index, SeismicTrace& trace, Extremes& extremes)
    {
        SegyTraceDecoder(m_dataset.Format(), m_dataset, m_layout.AdditionalHeaderBytes)
            .Decode(bytes, {m_layout.BytePosition(index), index + 1}, trace);
        m_keys.FillRow(trace.Header, m_rows.Row(index));
        for (std::size_t i = 0; i < m_rangeKeys.size(); ++i)
            extremes.Ranges[i].Include(trace.Header.Field(m_rangeKeys[i]));
        extremes.Amplitude = std::max(extremes.Amplitude, trace.LargestMagnitude());
    }

    const SegyData& m_dataset;
    const SegyLayout m_layout;
    const TraceHeaderKeyMap& m_keys;
    TraceHeadersList& m_rows;
    const DiskDevice m_device;
    const int m_tracesPerBlock;
    std::vector<TraceHeaderKey> m_rangeKeys;
    std::atomic<qint64> m_nextTrace = 0;
    std::atomic<int> m_tracesDone = 0;
    std::atomic<bool> m_failed;
};

} // namespace

bool ScanSegyHeaders(SegyData& dataset, const TraceHeaderKeyMap& keys, TraceHeadersList& rows)
{
    const BusyCursor busy;
    const QString name = dataset.Device()->ShownName();
    Scan scan(dataset, keys, rows);
    {
        TraceProgress progress(dataset.Console(), QString("Scanning trace headers: %1").arg(name),
                               rows.RowCount(), "Scan of traces: %1  completed");
        const Extremes extremes = scan.Run(progress);
        if (scan.HasFailed())
            return false;
        if (rows.RowCount() > 0)
            scan.Store(extremes, dataset);
    }
    const TraceProgress completed(dataset.Console(), QString("Completed scan trace headers: %1").arg(name),
                                  0);
    return true;
}
