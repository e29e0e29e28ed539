/*
 * Sorts a window's drawable samples into equal bins: the first pass finds their number and peak,
 * which fix the bins that the second pass fills.
 */
#include "tools/segy/AmplitudeHistogram.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <bit>

// The traces are read twice, since a window can be larger than the memory.
std::vector<HistogramBin> ComputeHistogram(const TraceSource& traces, const TraceWindow& window)
{
    quint64 total = 0;
    double peak = 0;
    traces.ForEachTraceIn(window, [&](std::span<const double> samples) {
        total += std::ranges::count_if(samples, IsDrawable);
        peak = std::max(peak, PeakMagnitude(samples));
    });
    if (total == 0)
        return {};

    constexpr double leastHalfRange = 1e-8;
    // The small addition keeps the bin width above zero when all samples are zero.
    const double halfRange = peak + leastHalfRange;
    // For 1000 samples, bit_width(999) is 10 and the or makes it 11; a single sample gives 1. The
    // early return keeps total - 1 from wrapping round.
    const int binCount = static_cast<int>(std::bit_width(total - 1)) | 1;
    const double binWidth = 2 * halfRange / binCount;

    std::vector<HistogramBin> bins(binCount);
    traces.ForEachTraceIn(window, [&](std::span<const double> samples) {
        for (const double sample : samples) {
            if (IsDrawable(sample))
                ++bins[std::clamp(numerics::truncate_to((sample + halfRange) / binWidth), 0, binCount - 1)]
                      .Count;
        }
    });
    for (int index = 0; HistogramBin & bin : bins) {
        bin.Low = index++ * binWidth - halfRange;
        bin.High = bin.Low + binWidth;
        bin.Percent = 100 * static_cast<double>(bin.Count) / static_cast<double>(total);
    }
    return bins;
}
