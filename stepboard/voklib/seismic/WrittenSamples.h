// What the writer of a dataset notes of the samples that it writes: those that its file cannot hold (not a
// number, infinite, or beyond single precision where samples are kept as floats), which are written as 0;
// whether a trace was written at all; and whether any sample of a live trace written was not 0 (a dead trace
// is written as it stands, and its samples are no part of the data). One object serves every
// worker that writes to the output, so that what is said of it at the end is the same at any thread count.
#pragma once

#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>

class WrittenSamples
{
public:
    /// What one record's traces held, as WrittenSamples::Clear notes it.
    struct Tally
    {
        long long Unheld = 0;
        long long Traces = 0;
        long long LiveTraces = 0;
        bool HeldSignal = false;
    };

    /// Beyond it, a sample is not held: single precision for samples kept as floats. An integer format
    /// clips a finite sample to its range, as ever, and holds no sample that is not a number or infinite.
    static double Limit(bool clipsToIntegers) { return clipsToIntegers ? DBL_MAX : FLT_MAX; }

    /// Writes 0 over each sample beyond `limit` or not a number, and notes the trace in `tally`; the samples
    /// of a trace that is not `live` count as no signal. One pass
    /// over the samples, without branches, and a second only where there is something to clear. The pass
    /// works on the bits of the magnitudes, which order as integers do, up to infinity's and past it for
    /// NaN: so the compiler makes vector instructions of it.
    static void Clear(std::span<double> samples, double limit, Tally& tally, bool live = true)
    {
        constexpr std::uint64_t magnitudeBits = ~(std::uint64_t{1} << 63);
        const auto limitBits = std::bit_cast<std::uint64_t>(std::abs(limit));
        std::uint64_t unheld = 0;
        std::uint64_t anyBits = 0;
        for (const double sample : samples) {
            const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(sample) & magnitudeBits;
            unheld |= (limitBits - magnitude) >> 63; // 1 where the magnitude is above the limit's
            anyBits |= magnitude;
        }
        const bool nonZero = anyBits != 0;
        ++tally.Traces;
        if (live)
            ++tally.LiveTraces;
        if (unheld == 0) {
            tally.HeldSignal = tally.HeldSignal || (live && nonZero);
            return;
        }
        for (double& sample : samples) {
            if (!(std::abs(sample) <= limit)) {
                sample = 0;
                ++tally.Unheld;
            } else if (sample != 0 && live) {
                tally.HeldSignal = true;
            }
        }
    }

    /// From any worker, once a record.
    void Add(const Tally& tally)
    {
        if (tally.Unheld > 0)
            m_unheld.fetch_add(tally.Unheld, std::memory_order_relaxed);
        if (tally.Traces > 0)
            m_traces.fetch_add(tally.Traces, std::memory_order_relaxed);
        if (tally.LiveTraces > 0)
            m_liveTraces.fetch_add(tally.LiveTraces, std::memory_order_relaxed);
        if (tally.HeldSignal && !m_heldSignal.load(std::memory_order_relaxed))
            m_heldSignal.store(true, std::memory_order_relaxed);
    }

    /// Samples written as 0 because no dataset could hold them.
    long long Unheld() const { return m_unheld.load(std::memory_order_relaxed); }
    long long Traces() const { return m_traces.load(std::memory_order_relaxed); }
    long long LiveTraces() const { return m_liveTraces.load(std::memory_order_relaxed); }
    /// Whether any sample of a live trace written was not 0.
    bool HeldSignal() const { return m_heldSignal.load(std::memory_order_relaxed); }

private:
    std::atomic<long long> m_unheld{0};
    std::atomic<long long> m_traces{0};
    std::atomic<long long> m_liveTraces{0};
    std::atomic<bool> m_heldSignal{false};
};
