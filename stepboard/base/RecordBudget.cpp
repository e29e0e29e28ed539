/*
 * Computes a record's size without overflow and words the refusal of one above the budget; exactly
 * 2 GiB, as 16384 traces of 16384 samples, still fits.
 */
#include "base/RecordBudget.h"

#include <algorithm>
#include <limits>

qint64 RecordBytes(qint64 traces, qint64 samples)
{
    traces = std::max<qint64>(traces, 0);
    samples = std::max<qint64>(samples, 0);
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // Dividing avoids the overflow that it tests for: with 2^30 samples the bound is 2^30 - 1, so
    // 2^30 traces are clipped.
    if (samples > 0 && traces > most / RecordSampleBytes / samples)
        return most;
    return traces * samples * RecordSampleBytes;
}

QString RecordBeyondBudget(qint64 traces, qint64 samples, const QString& what)
{
    const qint64 bytes = RecordBytes(traces, samples);
    if (bytes <= RecordBudgetBytes)
        return {};
    constexpr double mebibyte = 1 << 20;
    return QString("%1 make a record of %2 traces of %3 samples, %4 MiB, beyond the limit of %5 MiB for one "
                   "record")
        .arg(what)
        .arg(traces)
        .arg(samples)
        .arg(bytes / mebibyte, 0, 'f', 1)
        .arg(RecordBudgetBytes / mebibyte, 0, 'f', 0);
}
