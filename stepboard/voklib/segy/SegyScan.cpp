/*
 * Reads each trace of the file once and turns it into an index row and a share of the dataset's
 * ranges. Threads draw blocks of traces from one atomic counter, decode them into buffers of their
 * own and hand the rows on; each gathers its own extremes, which are merged when the helpers end.
 * A failed read or a refused block sets a shared flag that the threads test before their next
 * block. The extremes reach the dataset only after a scan without failure.
 */
#include "voklib/segy/SegyScan.h"

#include "base/Prompts.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyTraceDecoder.h"
#include "voklib/segy/TraceProgress.h"
#include "voklib/segy/TraceRowTally.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

namespace {

constexpr int BlockBytes = 1 << 20;
constexpr int BlocksPerThread = 4;
constexpr int MostThreads = 16;

class Scan
{
public:
    // The scan reads through a device of its own, since the dataset's may be closed or write-only.
    Scan(const SegyData& dataset, const TraceHeaderKeyMap& keys, const ScannedRows& take)
        : m_dataset(dataset), m_layout(dataset.Layout()), m_keys(keys), m_take(take),
          m_device(VokConsole::Silent(), dataset.DataFileName(), OpenMode::Read),
          m_tracesPerBlock(std::max(1, BlockBytes / m_layout.TraceLength)), m_failed(!m_device.IsOpen())
    {}

    TraceExtremes Run(TraceProgress& progress)
    {
        // A thread has to have about four blocks to do. With traces of 4240 bytes a block holds
        // 247, so 10000 traces make 40 blocks and are worth 10 threads. The calling thread is one
        // of them, hence the loop from 1.
        const int worthwhile = m_layout.TraceCount / m_tracesPerBlock / BlocksPerThread;
        std::vector<std::future<TraceExtremes>> helpers;
        for (int thread = 1; thread < std::min({worthwhile, QThread::idealThreadCount(), MostThreads});
             ++thread)
            helpers.push_back(std::async(std::launch::async, [this] { return TakeBlocks(nullptr); }));

        TraceExtremes extremes = TakeBlocks(&progress);
        for (std::future<TraceExtremes>& helper : helpers)
            extremes.Include(helper.get());
        // Other threads may have finished blocks after the calling thread's last report.
        progress.Reach(m_tracesDone);
        return extremes;
    }

    bool HasFailed() const { return m_failed; }

private:
    TraceExtremes TakeBlocks(TraceProgress* progress)
    {
        TraceExtremes extremes;
        std::vector<char> block;
        std::vector<double> rows;
        SeismicTrace trace;
        while (!m_failed) {
            // Each call claims a separate range of traces without a lock. The counter runs past
            // the trace count, since each thread may add once more before it stops.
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
            // Decoding keeps the sample count that the trace has, so it is set beforehand.
            trace.SetSampleCount(m_dataset.SamplesPerTrace);
            const auto columns = static_cast<std::size_t>(m_keys.ColumnCount());
            rows.resize(columns * count);
            for (int i = 0; i < count; ++i)
                TakeTrace(m_layout.TraceBytes(block, i), first + i,
                          std::span(rows).subspan(i * columns, columns), trace, extremes);
            if (!m_take(first, rows)) {
                m_failed = true;
                break;
            }
            m_tracesDone += count;
            if (progress)
                progress->Reach(m_tracesDone);
        }
        return extremes;
    }

    void TakeTrace(std::span<const char> bytes, int index, std::span<double> row, SeismicTrace& trace,
                   TraceExtremes& extremes)
    {
        SegyTraceDecoder(m_dataset.Format(), m_dataset, m_layout.AdditionalHeaderBytes)
            .Decode(bytes, {m_layout.BytePosition(index), index + 1}, trace);
        m_keys.FillRow(trace.Header, row);
        extremes.Include(trace.Header, trace.LargestMagnitude());
    }

    const SegyData& m_dataset;
    // Members are initialised in this order: the block size needs the layout, and the failure flag
    // needs the device.
    const SegyLayout m_layout;
    const TraceHeaderKeyMap& m_keys;
    const ScannedRows& m_take;
    const DiskDevice m_device;
    const int m_tracesPerBlock;
    std::atomic<qint64> m_nextTrace = 0;
    std::atomic<int> m_tracesDone = 0;
    std::atomic<bool> m_failed;
};

} // namespace

bool ScanSegyHeaders(SegyData& dataset, const TraceHeaderKeyMap& keys, const ScannedRows& take)
{
    const BusyCursor busy;
    const QString name = dataset.Device()->ShownName();
    const int traceCount = dataset.Layout().TraceCount;
    Scan scan(dataset, keys, take);
    {
        TraceProgress progress(dataset.Console(), QString("Scanning trace headers: %1").arg(name), traceCount,
                               "Scan of traces: %1  completed");
        const TraceExtremes extremes = scan.Run(progress);
        if (scan.HasFailed())
            return false;
        // An empty file has no extremes to store, and the dataset keeps the ranges it had.
        if (traceCount > 0)
            extremes.Store(dataset);
    }
    const TraceProgress completed(dataset.Console(), QString("Completed scan trace headers: %1").arg(name),
                                  0);
    return true;
}
