/*
 * Computes convolutions directly and builds running means on them. An output range is chosen
 * first, then each output is summed from the overlapping samples. The smoothing functions convolve
 * with a kernel of ones and divide each sum by the number of samples its window really covered, so
 * the window must be limited before both steps use it.
 */
#include "voklib/containers/Convolution.h"

#include "numerics/Convolution.h"

#include <algorithm>
#include <span>

namespace kaj {
namespace {

/// The part of a full convolution that is wanted, along one dimension.
struct OutputRange
{
    // The index in the full convolution of the first value kept.
    int First;
    int Count;
};

OutputRange outputRange(int signalLength, int kernelLength, bool sameSize)
{
    signalLength = std::max(signalLength, 0);
    kernelLength = std::max(kernelLength, 0);
    // Signal 10 and kernel 5 give First 2 and Count 10, out of 14 values in full.
    if (sameSize)
        return {(kernelLength - 1) / 2, signalLength};
    return {0, std::max(signalLength + kernelLength - 1, 0)};
}

/// A window of more than twice the data covers no more of them.
int usefulWindow(int window, int length)
{
    // Halving the window avoids overflow in doubling the length. For 5 samples, a window of 12
    // becomes 11.
    return window / 2 > length ? 2 * std::max(length, 0) + 1 : std::max(window, 1);
}

int samplesInWindow(int centre, int window, int length)
{
    // Centre 0, window 4 and length 10 give first = -2 and a count of 2.
    const int first = centre - window / 2;
    return std::min(first + window, length) - std::max(first, 0);
}

void sumsToMeans(std::span<float> sums, int window, int rowsSummed)
{
    const int length = static_cast<int>(sums.size());
    for (int i = 0; i < length; ++i)
        sums[i] *= static_cast<float>(1.0 / (rowsSummed * samplesInWindow(i, window, length)));
}

} // namespace

KAJvec<float> conv(const KAJvec<float>& signal, const KAJvec<float>& kernel, bool sameSize)
{
    KAJvec<float> out;
    conv(signal, kernel, out, sameSize);
    return out;
}

void conv(const KAJvec<float>& signal, const KAJvec<float>& kernel, KAJvec<float>& out, bool sameSize)
{
    // Resizing out would spoil an input that is the same object, so the call is repeated with
    // temporaries.
    if (&out == &signal || &out == &kernel)
        return conv(KAJvec<float>(signal), KAJvec<float>(kernel), out, sameSize);
    const OutputRange range = outputRange(signal.n, kernel.n, sameSize);
    out.resize(range.Count);
    numerics::convolve(signal, 0, kernel, 0, out, range.First);
}

void conv2(const KAJmat<float>& panel, const KAJmat<float>& kernel, KAJmat<float>& out, bool sameSize)
{
    if (&out == &panel || &out == &kernel)
        return conv2(KAJmat<float>(panel), KAJmat<float>(kernel), out, sameSize);
    const OutputRange rows = outputRange(panel.rows, kernel.rows, sameSize);
    const OutputRange columns = outputRange(panel.cols, kernel.cols, sameSize);
    // The zeros are needed because each kernel row adds to the output.
    out.assign(rows.Count, columns.Count, 0);
    for (int r = 0; r < out.rows; ++r) {
        const int topRow = rows.First + r - (kernel.rows - 1); // The panel's row under the kernel's first.
        // Skips kernel rows that fall outside the panel: with topRow = -1 the loop starts at k =
        // 1.
        for (int k = std::max(-topRow, 0); k < std::min(kernel.rows, panel.rows - topRow); ++k)
            numerics::add_convolution(panel.rowSpan(topRow + k), 0, kernel.rowSpan(k), 0, out.rowSpan(r),
                                      columns.First);
    }
}

void smooth1(const KAJvec<float>& signal, int window, KAJvec<float>& out)
{
    window = usefulWindow(window, signal.n);
    conv(signal, KAJvec<float>(window, 1), out, true);
    sumsToMeans(out, window, 1);
}

void smooth2(const KAJmat<float>& panel, int windowRows, int windowColumns, KAJmat<float>& out)
{
    windowRows = usefulWindow(windowRows, panel.rows);
    windowColumns = usefulWindow(windowColumns, panel.cols);
    conv2(panel, KAJmat<float>(windowRows, windowColumns, 1), out, true);
    for (int r = 0; r < out.rows; ++r)
        sumsToMeans(out.rowSpan(r), windowColumns, samplesInWindow(r, windowRows, out.rows));
}

} // namespace kaj
