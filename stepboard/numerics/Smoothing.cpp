/*
 * Smooths traces and panels. The means and gains come from running totals: the sum over a window
 * is the difference of two totals, so the work per sample does not grow with the window. The
 * totals are complete before the first result is written, which is what lets a result overwrite
 * its input. The Gaussian instead convolves the rows into a work array and then gathers the
 * columns from that array.
 */
#include "numerics/Smoothing.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Convolution.h"
#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <limits>
#include <numbers>
#include <vector>

namespace numerics {
namespace {

/// Element k is the sum of term(0) to term(k - 1), for k up to `count`.
template <class Term>
WorkArray<double> running_totals(std::ptrdiff_t count, Term term)
{
    // The loop writes from element 1 on, so element 0 has to start as 0, the sum of no terms.
    WorkArray<double> totals(count + 1);
    double total = 0;
    for (std::ptrdiff_t position = 0; position < count; ++position)
        totals[position + 1] = total += term(position);
    return totals;
}

template <class Real>
void reflected_mean(Strided<const Real> x, Strided<Real> y, int length)
{
    const std::ptrdiff_t count = std::min(x.size(), y.size());
    if (count == 0)
        return;
    const std::ptrdiff_t last = count - 1;
    // An even length widens to the next odd one: 4 and 5 both give a half of 2 and a window of 5.
    // The upper limit keeps the reflected indices, which reach `half` past either end, inside the
    // trace.
    const auto half = std::clamp<std::ptrdiff_t>(length / 2, 0, last);
    // Position 0 stands for sample -half. For the trace 1, 2, 3 and a length of 3, the continued
    // trace is 0, 1, 2, 3, 4 and the means are again 1, 2, 3.
    const auto totals = running_totals(count + 2 * half, [&](std::ptrdiff_t position) -> double {
        const std::ptrdiff_t sample = position - half;
        return sample < 0      ? 2.0 * x[0] - x[-sample]
               : sample > last ? 2.0 * x[last] - x[2 * last - sample]
                               : x[sample];
    });
    const std::ptrdiff_t window = 2 * half + 1;
    for (std::ptrdiff_t sample = 0; sample < count; ++sample)
        y[sample] =
            static_cast<Real>((totals[sample + window] - totals[sample]) / static_cast<double>(window));
}

struct Kernel
{
    WorkArray<float> Weights;
    int FirstLag;
};

/// Without the lags beyond `reach`, which would meet no sample.
Kernel gaussian_kernel(float sigma, int reach)
{
    // A `sigma` of 1 gives 7 weights, for lags -3 to 3. An even length has its extra lag on the
    // negative side: a `sigma` of 1.5 gives 10 weights, for lags -5 to 4.
    const int length = truncate_to(6 * sigma + 1);
    const int firstLag = -std::min(length / 2, reach);
    const int lastLag = std::min(length - 1 - length / 2, reach);
    Kernel kernel{WorkArray<float>(lastLag - firstLag + 1), firstLag};
    for (double lag = firstLag; float& weight : kernel.Weights) {
        const double distance = lag++ / sigma;
        weight = static_cast<float>(std::exp(-distance * distance / 2) /
                                    (std::sqrt(2 * std::numbers::pi) * sigma));
    }
    return kernel;
}

} // namespace

void running_abs_mean(std::span<const float> samples, int firstLength, int lastLength, std::span<float> gains)
{
    require(gains.size() >= samples.size(), "the gains are fewer than the samples");
    const auto count = static_cast<int>(samples.size());
    if (count == 0)
        return;
    // As running_totals would give them, in a buffer of the thread's that a gain of every trace reuses.
    thread_local std::vector<double> totals;
    totals.resize(static_cast<std::size_t>(count));
    // Sample 0 enters no total: element k sums the magnitudes of samples 1 to k.
    totals[0] = 0;
    double total = 0;
    for (int before = 0; before < count - 1; ++before)
        totals[before + 1] = total += std::abs(samples[before + 1]);
    // Of the samples after `above`, down to `bottom`.
    const auto gainOf = [&, sums = totals.data()](int above, int bottom, int length) {
        // A silent window divides by 0. The resulting infinity, or the NaN of a zero length,
        // becomes a gain of 0.
        const auto gain = static_cast<float>(
            length / (sums[std::clamp(bottom, 0, count - 1)] - sums[std::clamp(above, 0, count - 1)]));
        return std::isfinite(gain) ? gain : 0.0f;
    };

    // With both lengths held to the count, `slideStart` cannot pass `slideEnd`, so each gain is
    // written once. For 100 samples and lengths of 10 and 20, samples 0 to 4 share the first gain,
    // 5 to 89 slide, and 90 to 99 share the last.
    firstLength = std::clamp(firstLength, 0, count);
    lastLength = std::clamp(lastLength, 0, count);
    const int slideStart = firstLength / 2;
    const int slideEnd = count - lastLength / 2;
    // The 1 avoids a division by 0 when no sample slides, as when both lengths equal an even
    // count.
    const float growth =
        static_cast<float>(lastLength - firstLength) / static_cast<float>(std::max(slideEnd - slideStart, 1));
    std::ranges::fill(gains.first(slideStart), gainOf(0, firstLength - 1, firstLength));
    if (firstLength == lastLength) {
        // One length all the way: the window lies within the trace, and the loop vectorises.
        const double length = firstLength;
        const int half = firstLength / 2;
        const double* const sums = totals.data();
        // The highest index read is slideEnd - 1 + half, which is count - 1, so the clamps of
        // `gainOf` are not needed here.
        for (int sample = slideStart; sample < slideEnd; ++sample) {
            const auto gain = static_cast<float>(length / (sums[sample + half] - sums[sample - half]));
            // The comparison is false for NaN as well as for infinity, so it agrees with the test
            // in `gainOf`.
            gains[sample] = std::abs(gain) <= std::numeric_limits<float>::max() ? gain : 0.0f;
        }
    }
    for (int sample = firstLength == lastLength ? slideEnd : slideStart; sample < slideEnd; ++sample) {
        // Lies between the two lengths, so the conversion is safe.
        const auto length = static_cast<int>(static_cast<float>(sample - slideStart) * growth +
                                             static_cast<float>(firstLength));
        gains[sample] = gainOf(sample - length / 2, sample + length / 2, length);
    }
    std::ranges::fill(gains.first(count).subspan(slideEnd), gainOf(count - lastLength, count, lastLength));
}

void running_mean_reflect(FloatsIn x, FloatsOut y, int length) { reflected_mean(x, y, length); }
void running_mean_reflect_d(DoublesIn x, DoublesOut y, int length) { reflected_mean(x, y, length); }

void boxcar_smooth(std::span<float> values, int length)
{
    const auto count = std::ssize(values);
    if (length < 2 || length >= count)
        return;
    const int half = length / 2;
    const auto totals = running_totals(count, [&](std::ptrdiff_t position) { return values[position]; });
    for (std::ptrdiff_t position = 0; position < count; ++position) {
        // The minimum has to be applied last, because the lower limit can exceed the upper: 9
        // values and a length of 8 give limits of 5 and 4. Taking 4 puts `end` at 9, the last
        // total there is. With 10 values and a length of 3, positions 0 to 2 all use centre 2, the
        // mean of values 1 to 3.
        const std::ptrdiff_t centre =
            std::min(std::max<std::ptrdiff_t>(position, half + 1), count - half - 1);
        const std::ptrdiff_t end = centre + half + 1;
        values[position] = static_cast<float>((totals[end] - totals[end - length]) / length);
    }
}

void boxcar_smooth(MatrixView<float> rows, int length)
{
    for (int row = 0; row < rows.rows(); ++row)
        boxcar_smooth(rows[row], length);
}

void gaussian_smooth(float sigma, MatrixView<const float> panel, MatrixView<float> smoothed)
{
    require(panel.counts() == smoothed.counts(), "the smoothed panel has another shape");
    // Written as a negation so that a `sigma` of NaN also copies.
    if (!(sigma > 0))
        return move_values(panel.flat(), smoothed.flat().data());

    const int rows = panel.rows();
    // One kernel serves both passes, so its reach is the longer side of the panel.
    const auto [weights, firstLag] = gaussian_kernel(sigma, std::max(rows, panel.columns()));
    WorkArray<float, 2> alongRows(panel.columns(), rows);
    for (int row = 0; row < rows; ++row)
        convolve(weights, firstLag, panel[row], 0, alongRows[row], 0);

    // Down the columns, a whole row at a time.
    std::ranges::fill(smoothed.flat(), 0.0f);
    for (int row = 0; row < rows; ++row) {
        // The source row starts furthest down and moves up as the lag grows. With a `sigma` of 1,
        // row 0 takes rows 3 to 0 and skips -1 to -3, which count as zeros.
        for (int source = row - firstLag; const float weight : weights) {
            if (source >= 0 && source < rows)
                add_multiple(smoothed[row], weight, alongRows[source].data());
            --source;
        }
    }
}

} // namespace numerics
