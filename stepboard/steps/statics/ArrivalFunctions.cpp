/*
 * Turns a trace into the characteristic function of the chosen method. Compute clears the output
 * and builds the running sums of squares, then hands over to one routine. The energy methods read
 * those sums through Energy, so they must not run before the sums are built; the array methods
 * work from the record's rows instead.
 */
#include "steps/statics/ArrivalFunctions.h"

#include <algorithm>
#include <cmath>

void ArrivalFunctions::Compute(ArrivalMethod method, std::span<const float> samples,
                               const ArrivalWindows& windows, const ArrivalArray& array, int row,
                               std::span<float> function)
{
    // The routines below skip samples or return early and count on these zeros; PeakTracking
    // leaves the whole function at 0.
    std::ranges::fill(function, 0.0F);
    const std::size_t count = samples.size();
    // One entry more than the samples, so that a window may end at the last one. Samples 1, 2, 3
    // give 0, 1, 5, 14, and Energy(1, 3) is 14 - 1 = 13.
    m_squares.resize(count + 1);
    m_squares[0] = 0;
    for (std::size_t k = 0; k < count; ++k)
        m_squares[k + 1] = m_squares[k] + static_cast<double>(samples[k]) * samples[k];

    switch (method) {
    case ArrivalMethod::EnergyRatio: EnergyRatio(samples, windows.Energy, function); break;
    case ArrivalMethod::ModifiedEnergyRatio: ModifiedEnergyRatio(samples, windows.Energy, function); break;
    case ArrivalMethod::StaLta: StaLta(windows.Energy, windows.LongTerm, function); break;
    case ArrivalMethod::ArrayEnergyRatio: ArrayDifferences(array, row, false, function); break;
    case ArrivalMethod::GradientNormal: ArrayDifferences(array, row, true, function); break;
    case ArrivalMethod::PeakTracking: break;
    }
}

// The energy of the window that starts at the sample against all the energy up to it.
void ArrivalFunctions::EnergyRatio(std::span<const float> samples, int window,
                                   std::span<float> function) const
{
    const int count = static_cast<int>(samples.size());
    for (int i = 0; i < count; ++i) {
        // The window is cut off at the trace's end, while the sum up to the sample includes the
        // sample itself, so both energies contain it.
        const double ahead = Energy(i, std::min(count, i + window));
        const double sofar = Energy(0, i + 1);
        function[i] = ahead != 0 && sofar != 0 ? static_cast<float>(ahead / sofar) : 0.0F;
    }
}

// The energies of equal windows after and before the sample, their ratio scaled by the sample, cubed.
void ArrivalFunctions::ModifiedEnergyRatio(std::span<const float> samples, int window,
                                           std::span<float> function) const
{
    const int count = static_cast<int>(samples.size());
    for (int i = 0; i < count; ++i) {
        // Both windows shrink to the shorter side, to stay equal near the ends. With 100 samples
        // and a window of 10, sample 3 gets 3 samples on each side and sample 98 gets 2. Sample 0
        // gets none, so its energies are 0 and it is skipped.
        const int length = std::min(i - std::max(0, i - window), std::min(count, i + window) - i);
        const double before = Energy(i - length, i), after = Energy(i, i + length);
        if (before == 0 || after == 0)
            continue;
        // The cube covers the whole product: a sample of -2 with energies 6 after and 4 before
        // gives 3, and so 27.
        function[i] = static_cast<float>(std::pow(std::abs(samples[i]) * after / before, 3));
    }
}

// The rise of the ratio of the mean energies of a short and a long window, both ending before the sample.
void ArrivalFunctions::StaLta(int shortWindow, int longWindow, std::span<float> function)
{
    const int count = static_cast<int>(function.size());
    m_ratios.assign(count, 0);
    for (int i = 1; i < count; ++i) {
        // Until the short window is full, both windows hold the same samples and the ratio is 1,
        // unless their energy is 0.
        const int shortLength = std::min(i, shortWindow), longLength = std::min(i, longWindow);
        if (shortLength <= 0 || longLength <= 0)
            continue;
        const double shortTerm = Energy(i - shortLength, i) / shortLength;
        const double longTerm = Energy(i - longLength, i) / longLength;
        m_ratios[i] = shortTerm != 0 && longTerm != 0 ? shortTerm / longTerm : 0;
    }
    // The ratio at k + 1 is the first whose windows contain sample k, so the difference puts a
    // rise on the sample that causes it. The last value has no successor and stays 0.
    for (int k = 0; k + 1 < count; ++k)
        function[k] = static_cast<float>(m_ratios[k + 1] - m_ratios[k]);
}

// Squared differences across the traces and along the trace; the gradient divides them by their spacings.
void ArrivalFunctions::ArrayDifferences(const ArrivalArray& array, int row, bool scaled,
                                        std::span<float> function)
{
    const int rows = static_cast<int>(array.Rows.size());
    const int count = static_cast<int>(function.size());
    if (rows < 2 || count < 2 || row < 0 || row >= rows)
        return;
    // Gives a central difference inside and a one-sided one at the ends: of 5 places, 2 gives 3
    // and 1, 0 gives 1 and 0, and 4 gives 4 and 3. It needs at least two places, hence the check
    // above.
    const auto neighbours = [](int at, int size) {
        if (at == 0)
            return std::pair(1, 0);
        if (at == size - 1)
            return std::pair(size - 1, size - 2);
        return std::pair(at + 1, at - 1);
    };
    const auto [next, previous] = neighbours(row, rows);
    // Covers two spacings inside the record but one at its edges, to match the pair of traces
    // chosen.
    const double traceSpacing = (next - previous) * array.TraceSpacing;
    const std::vector<float>& own = array.Rows[row];
    for (int t = 0; t < count; ++t) {
        const auto [later, earlier] = neighbours(t, count);
        double across = array.Rows[next][t] - array.Rows[previous][t];
        double along = own[later] - own[earlier];
        if (scaled) {
            along /= (later - earlier) * array.SecondsPerSample;
            across /= traceSpacing;
        }
        function[t] = static_cast<float>(across * across + along * along);
    }
}
