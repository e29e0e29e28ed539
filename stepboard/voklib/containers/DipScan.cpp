/*
 * Finds, for each sample of one panel, the shift that best aligns it with another, applies such
 * shifts, and picks samples out of a cube by index. The search multiplies the panels at every
 * trial shift, smooths the products along the rows with convRows, and keeps only a running peak
 * with its two neighbouring trials. Those three values feed a parabola that refines the shift to a
 * fraction of a sample. A final pass replaces weak or edge results with the fill value. The shift
 * matrix it yields has the form that diffusion2 reads: column offsets into the second panel.
 */
#include "voklib/containers/DipScan.h"

#include "voklib/containers/Checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kaj {

namespace {

/// Hamming: 1 at the centre of an odd length, 0.54 - 0.46 cos(pi / L) at the ends.
KAJvec<float> Window(int length, bool tapered)
{
    // A length below 1, which a large shift can produce, gives an empty window.
    KAJvec<float> window(std::max(length, 0), 1.0F);
    if (!tapered)
        return window;
    const auto step = static_cast<float>(6.283185307179586 / length);
    // For length 3 the step is about 2.094, so the ends get 0.54 + 0.46 * (-0.5) = 0.31 and the
    // centre 1.
    for (int n = 0; n < window.size(); ++n)
        window[n] =
            0.54F + 0.46F * std::cos((static_cast<float>(n) - static_cast<float>(length - 1) * 0.5F) * step);
    return window;
}

/// One row of convRows: the full convolution's indices lo .. lo + out.size() - 1.
void ConvolveRow(const float* row, int columns, const KAJvec<float>& window, int lo, float* out, int count)
{
    const int length = window.size();
    for (int index = 0; index < count; ++index) {
        const int j = index + lo;
        float sum = 0;
        // The limits keep both row[k] and window[j - k] in range. With 10 columns, a window of 5
        // and j = 2, k runs from 0 to 2.
        for (int k = std::max(0, j - length + 1), last = std::min(j, columns - 1); k <= last; ++k)
            sum += row[k] * window[j - k];
        out[index] = sum;
    }
}

} // namespace

KAJmat<float> convRows(const KAJmat<float>& m, const KAJvec<float>& window, bool same)
{
    const int length = window.size();
    const int columns = m.cols;
    const int lo = same ? (length - 1) / 2 : 0;
    const int count = same ? columns : std::max(columns + length - 1, 0);
    KAJmat<float> out(m.rows, count, 0.0F);
    // An empty window leaves the zeros in place.
    if (length < 1)
        return out;
    for (int r = 0; r < m.rows; ++r)
        ConvolveRow(m[r], columns, window, lo, out[r], count);
    return out;
}

// A running peak over the trial shifts takes the place of the cube of correlations: the slice before a
// new peak and the one after it are kept for the parabola.
void diffusion3(const KAJmat<float>& a, const KAJmat<float>& b, int maxShift, int halfLength, float threshold,
                float fill, bool tapered, bool quadratic, KAJmat<float>& shifts)
{
    const int rows = std::min(a.rows, b.rows);
    const int columns = std::min(a.cols, b.cols);
    shifts.resize(a.rows, a.cols);
    // Done before the early return, so empty input, and cells outside the area common to both
    // panels, hold the fill value.
    shifts.fill(fill);
    if (rows < 1 || columns < 1 || maxShift < 0)
        return;

    const int count = rows * columns;
    // Negative infinity lets the first trial's finite value become the peak, even if it is
    // negative.
    std::vector<float> peak(count, -std::numeric_limits<float>::infinity());
    std::vector<int> index(count, 0);
    std::vector<float> before(count, 0);
    std::vector<float> after(count, 0);
    std::vector<float> previous(count, 0);
    KAJmat<float> products(rows, columns);
    KAJvec<float> normaliser;
    // A maxShift of 2 gives 5 trials, for shifts -2 to 2.
    const int trials = 2 * maxShift + 1;
    for (int k = 0; k < trials; ++k) {
        const int shift = k - maxShift;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const int other = j + shift;
                products[i][j] = other >= 0 && other < columns ? a[i][j] * b[i][other] : 0.0F;
            }
        }
        // The window shrinks as the shift grows: a halfLength of 5 gives 11 samples at shift 0 and
        // 9 at shift 2 or -2.
        const KAJvec<float> window = Window(2 * halfLength + 1 - std::abs(shift), tapered);
        KAJmat<float> correlation = convRows(products, window, true);
        // Centres the window on column j of b for negative shifts, as it is on a for the others.
        // At shift -2, column 3 takes the value from column 5, whose central product is a[5] *
        // b[3]. Working left to right is essential, since each read lies ahead of the writes.
        if (shift < 0) {
            const int places = -shift;
            for (int i = 0; i < rows; ++i) {
                float* row = correlation[i];
                for (int j = 0; j < columns; ++j)
                    row[j] = j + places < columns ? row[j + places] : 0.0F;
            }
            // After the loop this holds the window of shift -1, the last negative trial, with 2 *
            // halfLength samples. The threshold step uses it for both energies.
            normaliser = window;
        }
        for (int i = 0, e = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j, ++e) {
                const float value = correlation[i][j];
                // Must precede the peak test, which may move index[e] to k. Values 1, 3, 2 end
                // with before 1, peak 3 and after 2.
                if (k > 0 && index[e] == k - 1)
                    after[e] = value;
                // The strict comparison keeps the earliest of equal peaks.
                if (value > peak[e]) {
                    peak[e] = value;
                    index[e] = k;
                    before[e] = k > 0 ? previous[e] : value;
                }
                // Updated last, because before[e] needs the value of the preceding trial.
                previous[e] = value;
            }
        }
    }

    for (int e = 0; e < count; ++e) {
        // A peak in the last trial has no successor, so its own value stands in. Where the trial
        // before was lower, the parabola then adds exactly half a sample.
        if (index[e] == trials - 1)
            after[e] = peak[e];
        float shift = static_cast<float>(index[e] - maxShift);
        if (quadratic) {
            float denominator = 2 * peak[e] - before[e] - after[e];
            // Three equal values have no vertex; the huge divisor makes the correction practically
            // zero.
            if (denominator == 0)
                denominator = 1e20F;
            const float numerator = 0.5F * (after[e] - before[e]);
            const float fraction = numerator / denominator;
            shift += fraction;
            // Raises the peak to the top of the parabola. For 1, 3, 2 the fraction is 0.5 / 3,
            // about 0.17, and the peak becomes about 3.04.
            peak[e] += 0.5F * numerator * fraction;
        }
        shifts[e / columns][e % columns] = shift;
    }

    if (threshold > 0) {
        KAJmat<float> squares(rows, columns);
        const auto energy = [&](const KAJmat<float>& m) {
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j < columns; ++j)
                    squares[i][j] = m[i][j] * m[i][j];
            }
            return convRows(squares, normaliser, true);
        };
        const KAJmat<float> ea = energy(a);
        const KAJmat<float> eb = energy(b);
        for (int i = 0, e = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j, ++e) {
                float norm = std::sqrt(ea[i][j] * eb[i][j]);
                // Avoids dividing by zero; the raw peak is then compared with the threshold.
                if (norm == 0)
                    norm = 1;
                if (peak[e] / norm <= threshold)
                    shifts[i][j] = fill;
            }
        }
    } else {
        // Without a threshold only the low edge is rejected. For a maxShift of 5, a peak in the
        // first trial gives -5, or about -5.5 once refined, and both become fill.
        for (float& shift : shifts) {
            if (shift <= static_cast<float>(-maxShift))
                shift = fill;
        }
    }
}

void diffusion2(const KAJmat<float>& b, const KAJmat<float>& shifts, bool quadratic, KAJmat<float>& out)
{
    const int rows = std::min(b.rows, shifts.rows);
    const int columns = std::min(b.cols, shifts.cols);
    // Built separately so that out may be one of the inputs. Cells beyond the common area stay
    // zero.
    KAJmat<float> result(b.rows, b.cols, 0.0F);
    const auto last = static_cast<float>(columns - 1);
    for (int i = 0; i < rows; ++i) {
        const float* row = b[i];
        const float* shift = shifts[i];
        float* target = result[i];
        for (int j = 0; j < columns; ++j) {
            // Holds the position on the row, so shifts past an end repeat the end sample.
            const float position = std::clamp(static_cast<float>(j) + shift[j], 0.0F, last);
            const int nearest = static_cast<int>(std::round(position));
            if (!quadratic) {
                target[j] = row[nearest];
                continue;
            }
            const float f = position - static_cast<float>(nearest);
            const float y0 = row[nearest];
            const float ym = row[std::max(nearest - 1, 0)];
            const float yp = row[std::min(nearest + 1, columns - 1)];
            // The quadratic through three neighbours; its weights add up to 1. Position 2.5 rounds
            // to 3, so f = -0.5 and the weights are 0.75, 0.375 and -0.125.
            target[j] = (1 - f * f) * y0 + 0.5F * (f * f - f) * ym + 0.5F * (f * f + f) * yp;
        }
    }
    out = std::move(result);
}

KAJmat<float> pick(const KAJmat3<float>& cube, const KAJmat<int>& idx, int& dim)
{
    // The inner max keeps the clamp's bounds in order even for size 0.
    const auto held = [](int value, int size) { return std::clamp(value, 0, std::max(size - 1, 0)); };
    if (dim < 1 || dim > 3) {
        report(checks::PickDimension);
        return {};
    }
    // The result spans the two dimensions that are not picked along. A cube of 4 by 5 by 6 with
    // dim 2 needs an index matrix of 4 by 6; any other shape returns an empty matrix.
    const int rows = dim == 1 ? cube.n2 : cube.n1;
    const int columns = dim == 3 ? cube.n2 : cube.n3;
    if (idx.rows != rows || idx.cols != columns || cube.empty())
        return {};
    KAJmat<float> result(rows, columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int k = idx[i][j];
            // Indices outside the cube take the nearest end: for size 4, -3 reads 0 and 9 reads 3.
            result[i][j] = dim == 1   ? cube[held(k, cube.n1)][i][j]
                           : dim == 2 ? cube[i][held(k, cube.n2)][j]
                                      : cube[i][j][held(k, cube.n3)];
        }
    }
    return result;
}

} // namespace kaj
