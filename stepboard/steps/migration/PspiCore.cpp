/*
 * Carries a wavefield down one depth step by phase shift at a few reference velocities and blends
 * the results by the local velocity. PhaseShiftOperator makes the plane for one reference;
 * ExtrapolateReferences transforms the wavefield once, multiplies it by each plane and transforms
 * back; InterpolateRows then weighs the results, and ExtrapolateStep applies the lens and forms
 * the images. The operators leave out the phase of vertical travel, k times dz. Work is split
 * through `share`, which must return only when its pieces are done, since each stage reads what
 * the one before wrote. TaperEdges and PadVelocity treat the edges of the wavefield and of the
 * velocities.
 */
#include "steps/migration/PspiCore.h"

#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "voklib/containers/Fft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace pspi {

std::optional<float> Band::Weight(float f) const
{
    // The low cut itself is outside the band and the high cut inside, so a frequency at LowCut has
    // no weight at all, while one at HighCut gets 0.
    if (f <= LowCut || f > HighCut)
        return std::nullopt;
    const auto cosine = [](double fraction) {
        return static_cast<float>(0.5 * (1 + std::cos(std::numbers::pi * fraction)));
    };
    // The fraction runs from -1 at the low cut to 0 at the low pass, so the weight rises from 0 to
    // 1. With a cut at 5 and a pass at 10, 7.5 gives the fraction -0.5 and the weight 0.5.
    if (f < LowPass)
        return cosine((f - LowPass) / double{LowPass - LowCut});
    if (f < HighPass)
        return 1.0F;
    // Without a slope at the high end, only a frequency exactly at HighCut gets here, and the
    // division below would be 0 / 0.
    if (HighCut == HighPass)
        return 0.0F;
    return cosine((f - HighPass) / double{HighCut - HighPass});
}

std::vector<float> ReferenceVelocities(float lowest, float highest)
{
    // A repeated velocity would make a zero denominator in InterpolateRows, so equal limits give a
    // single reference.
    if (highest == lowest)
        return {lowest};
    if (lowest * 1.4F > highest)
        return {lowest, highest};
    // The geometric mean puts the same ratio on both sides: 1500 and 6000 get 3000 between them.
    // Limits of 2000 and 2500 differ by a factor below 1.4 and stay two.
    return {lowest, std::sqrt(lowest * highest), highest};
}

namespace {

/// The wavenumber index of transform position `index` of `count`.
int Folded(int index, int count)
{
    // Positions past the middle hold the negative wavenumbers, which share the value of their
    // positive partner. For a count of 8 the indices are 0, 1, 2, 3, 0, 3, 2, 1. The middle one
    // goes to 0 because the half tables end at half - 1. The count has to be even: with 7,
    // position 4 would give 3, one past the table.
    const int half = count / 2;
    return index < half ? index : index == half ? 0 : count - index;
}

} // namespace

void PhaseShiftOperator(const Wavenumbers& grid, float k, float dz, float damping, Plane& op)
{
    op = Plane(grid.Rows, grid.Columns, std::complex<float>());
    const float k2 = k * k;
    // The phase of vertical travel, taken back out. Evanescent elements get it too, so that they
    // fit the propagating ones, whose phase is reduced by the same k * dz.
    const std::complex<float> turn(std::cos(-k * dz), std::sin(-k * dz));
    const int halfColumns = grid.Columns / 2;
    if (grid.Rows == 1) {
        std::vector<std::complex<float>> half(static_cast<std::size_t>(halfColumns));
        // Counts the evanescent columns of the half axis before the operator is filled. Where
        // there is only one, its element keeps the zero it was created with.
        int evanescent = 0;
        for (int j = 0; j < halfColumns; ++j)
            evanescent += static_cast<float>(j) * grid.ColumnStep > k;
        for (int j = 0; j < halfColumns; ++j) {
            const float kx = static_cast<float>(j) * grid.ColumnStep;
            const float reduced = kx * kx - k2;
            if (kx <= k) {
                // The vertical wavenumber less k, so that a vertically travelling wave is left
                // unchanged. With k = 5 and kx = 3 the root is 4 and the phase is -dz.
                const float phase = (std::sqrt(-reduced) - k) * dz;
                half[j] = {std::cos(phase), std::sin(phase)};
            } else if (evanescent >= 2) {
                half[j] = std::exp(-damping * dz * std::sqrt(reduced)) * turn;
            }
        }
        // The operator depends on kx only through its square, so half the axis is computed and
        // then mirrored over the whole row.
        for (int c = 0; c < grid.Columns; ++c)
            op[0][c] = half[static_cast<std::size_t>(Folded(c, grid.Columns))];
        return;
    }

    const int halfRows = grid.Rows / 2;
    // With rows as well as columns the operator is even in both wavenumbers, so one quarter is
    // computed and folded out both ways below.
    Plane quarter(halfRows, halfColumns, std::complex<float>());
    for (int i = 0; i < halfRows; ++i) {
        const float ky = static_cast<float>(i) * grid.RowStep;
        for (int j = 0; j < halfColumns; ++j) {
            const float kx = static_cast<float>(j) * grid.ColumnStep;
            const float horizontal = ky * ky + kx * kx;
            if (horizontal <= k2) {
                const float phase = (std::sqrt(k2 - horizontal) - k) * dz;
                quarter[i][j] = {std::cos(phase), std::sin(phase)};
            } else {
                quarter[i][j] = std::exp(-std::sqrt(horizontal) * dz * damping) * turn;
            }
        }
    }
    for (int r = 0; r < grid.Rows; ++r) {
        const int i = Folded(r, grid.Rows);
        for (int c = 0; c < grid.Columns; ++c)
            op[r][c] = quarter[i][Folded(c, grid.Columns)];
    }
}

void Multiply(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* out,
              std::size_t count)
{
    // Where no part of a factor exceeds 1e18, no product or sum of the plain product overflows, and it is
    // what the operator gives; otherwise the operator itself, which recovers infinities, takes them.
    constexpr float Modest = 1e18F;
    // A std::complex array may be read as pairs of floats, real part first, which lets the loops
    // below work on plain numbers.
    const float* const x = reinterpret_cast<const float*>(a);
    const float* const y = reinterpret_cast<const float*>(b);
    const std::size_t parts = 2 * count;
    int modest = 1;
    // Looks at every part without leaving early, which keeps branches out of the loop. A NaN fails
    // the comparison, so it goes to the operator as well.
    for (std::size_t i = 0; i < parts; ++i)
        modest &= static_cast<int>(std::abs(x[i]) <= Modest) & static_cast<int>(std::abs(y[i]) <= Modest);
    if (modest == 0) {
        std::transform(a, a + count, b, out, std::multiplies<>());
        return;
    }
    float* const z = reinterpret_cast<float*>(out);
    for (std::size_t i = 0; i < count; ++i) {
        // All four parts are read before either result is written, so `out` may be the same array
        // as `a` or `b`.
        const float xr = x[2 * i], xi = x[2 * i + 1], yr = y[2 * i], yi = y[2 * i + 1];
        z[2 * i] = xr * yr - xi * yi;
        z[2 * i + 1] = xr * yi + xi * yr;
    }
}

void InterpolateRows(std::span<const Plane> references, std::span<const float> velocities,
                     const KAJmat<float>& local, Plane& out, int first, int end)
{
    const int count = static_cast<int>(references.size());
    const bool constant = local.rows == 1 && local.cols == 1;
    std::vector<float> denominators(static_cast<std::size_t>(count), 1);
    // Lagrange interpolation: each reference is divided by the product of its differences from the
    // others, so the velocities must all differ. With a single reference the product is empty and
    // stays 1.
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            if (a != b)
                denominators[static_cast<std::size_t>(a)] *= velocities[a] - velocities[b];
    const auto columns = static_cast<std::size_t>(out.cols);
    std::vector<float> weights(columns);
    for (int r = first; r < end; ++r) {
        float* const row = reinterpret_cast<float*>(out[r]);
        // The row is a running sum over the references, so whatever `out` held before has to go
        // first.
        std::fill_n(row, 2 * columns, 0.0F);
        // Each reference in turn adds its weighted wavefield to every element of the row: the sums of each
        // element in the order of the references.
        for (int a = 0; a < count; ++a) {
            const float denominator = denominators[static_cast<std::size_t>(a)];
            // The weight is 1 at the reference's own velocity and 0 at the others. Between 2000
            // and 3000, a local velocity of 2250 weighs the first by (2250 - 3000) / (2000 - 3000)
            // = 0.75 and the second by 0.25.
            const auto weightAt = [&](float v) {
                float weight = 1;
                for (int b = 0; b < count; ++b)
                    if (a != b)
                        weight *= v - velocities[b];
                return weight / denominator;
            };
            // One reference weighs the same everywhere, whatever the velocity.
            if (constant || count == 1) {
                // A 1 x 1 `local` stands for the whole plane and has no row r to read, so its one
                // value fills the weights.
                std::fill(weights.begin(), weights.end(), weightAt(local[0][0]));
            } else {
                const float* const velocity = local[r];
                for (std::size_t c = 0; c < columns; ++c)
                    weights[c] = weightAt(velocity[c]);
            }
            const float* const reference = reinterpret_cast<const float*>(references[a][r]);
            for (std::size_t c = 0; c < columns; ++c) {
                row[2 * c] += reference[2 * c] * weights[c];
                row[2 * c + 1] += reference[2 * c + 1] * weights[c];
            }
        }
    }
}

void InterpolateWavefields(const Share& share, std::span<const Plane> references,
                           std::span<const float> velocities, const KAJmat<float>& local, Plane& out)
{
    const Plane& first = references.front();
    // The plane gets its size before the sharing; the pieces then write separate rows of it.
    out = Plane(first.rows, first.cols, std::complex<float>());
    share(first.rows, [&](int firstRow, int endRow) {
        InterpolateRows(references, velocities, local, out, firstRow, endRow);
    });
}

namespace {

/// Transforms of `count` rows or columns from `first` of a plane, as kaj::fft2 makes them.
void TransformRows(Plane& plane, int sign, int first, int end)
{
    // The points of a row are 1 apart and the rows `cols` apart. For columns, below, the two
    // distances change places.
    numerics::Pfa<float>::transform_many(sign, plane.cols, end - first, 1, plane.cols,
                                         plane.data() + static_cast<std::ptrdiff_t>(first) * plane.cols);
}

void TransformColumns(Plane& plane, int sign, int first, int end)
{
    numerics::Pfa<float>::transform_many(sign, plane.rows, end - first, plane.cols, 1, plane.data() + first);
}

/// kaj::fft2's division after an inverse transform, of the rows [first, end) or of the columns.
void ScaleRows(Plane& plane, float scale, int first, int end)
{
    // Treats the rows as one unbroken run, since a plane keeps them one after another.
    for (std::complex<float>& value : std::span(plane[first], plane[end - 1] + plane.cols))
        value *= scale;
}

void ScaleColumns(Plane& plane, float scale, int first, int end)
{
    for (int r = 0; r < plane.rows; ++r) {
        std::complex<float>* const row = plane[r];
        for (int c = first; c < end; ++c)
            row[c] *= scale;
    }
}

void MultiplyColumns(const Plane& spectrum, const Plane& op, Plane& out, int first, int end)
{
    for (int r = 0; r < spectrum.rows; ++r)
        Multiply(spectrum[r] + first, op[r] + first, out[r] + first, static_cast<std::size_t>(end - first));
}

} // namespace

std::vector<Plane> ExtrapolateReferences(const Share& share, const Plane& wavefield,
                                         std::span<const Plane> operators, int dimension)
{
    Plane spectrum;
    std::vector<Plane> extrapolated;
    // Makes new buffers for each call. A caller that goes through many depth steps can keep its
    // own and use the other overload.
    ExtrapolateReferences(share, wavefield, operators, dimension, spectrum, extrapolated);
    return extrapolated;
}

void ExtrapolateReferences(const Share& share, const Plane& wavefield, std::span<const Plane> operators,
                           int dimension, Plane& spectrum, std::vector<Plane>& extrapolated)
{
    const int rows = wavefield.rows, columns = wavefield.cols;
    // True where a length is already one that the even-length transform takes, so that the rows or
    // columns can be transformed in place, piece by piece.
    const auto padded = [](int length) { return length == numerics::pfa_valid_length_even(length); };
    const bool alongRows = dimension != kaj::DownColumns, downColumns = dimension != kaj::AlongRows;
    // What the transform itself reports and refuses, it does on one thread.
    if (wavefield.empty() || (alongRows && !padded(columns)) || (downColumns && !padded(rows))) {
        // The spectrum is made once and copied for each operator, giving the same products and
        // inverse transforms as the shared path.
        spectrum = wavefield;
        kaj::fft2(spectrum, -1, dimension);
        extrapolated.clear();
        for (const Plane& op : operators) {
            Plane& reference = extrapolated.emplace_back(spectrum);
            std::transform(reference.begin(), reference.end(), op.begin(), reference.begin(),
                           std::multiplies<>());
            kaj::fft2(reference, 1, dimension);
        }
        return;
    }

    // Every element of each extrapolated plane is written below, so a plane kept from the last step needs no
    // clearing.
    spectrum = wavefield;
    // Planes kept by the caller are resized rather than made anew. This has to come before the
    // sharing, as the pieces write into them side by side.
    extrapolated.resize(operators.size());
    for (Plane& reference : extrapolated)
        reference.resize(rows, columns);
    // The number of points that one element's transform runs over, and so what a forward and an
    // inverse transform multiply it by. A 4 x 8 plane is scaled by 1/32 in both dimensions and by
    // 1/8 along the rows alone.
    const int points = dimension == kaj::BothDimensions ? rows * columns : alongRows ? columns : rows;
    const float scale = 1 / static_cast<float>(points);
    if (!downColumns) {
        // Each row on its own, from the forward transform to the division.
        share(rows, [&](int first, int end) {
            TransformRows(spectrum, -1, first, end);
            for (std::size_t i = 0; i < operators.size(); ++i) {
                // The pointers cover the rows [first, end) as one run, so operators and results
                // must have the wavefield's shape.
                std::transform(spectrum[first], spectrum[end - 1] + columns, operators[i][first],
                               extrapolated[i][first], std::multiplies<>());
                TransformRows(extrapolated[i], 1, first, end);
                ScaleRows(extrapolated[i], scale, first, end);
            }
        });
        return;
    }
    // kaj::fft2 transforms along the rows first, then down the columns, in both directions.
    if (alongRows)
        share(rows, [&](int first, int end) { TransformRows(spectrum, -1, first, end); });
    share(columns, [&](int first, int end) {
        // Across both dimensions the rows are all finished by now, as the call above has returned.
        // A column could not be transformed while some of its rows were still pending.
        TransformColumns(spectrum, -1, first, end);
        for (std::size_t i = 0; i < operators.size(); ++i) {
            MultiplyColumns(spectrum, operators[i], extrapolated[i], first, end);
            // With columns alone the inverse can follow at once in the same piece. In both
            // dimensions it starts along the rows, which cross all the pieces of columns, so it
            // has to wait for the next pass.
            if (!alongRows) {
                TransformColumns(extrapolated[i], 1, first, end);
                ScaleColumns(extrapolated[i], scale, first, end);
            }
        }
    });
    if (alongRows) {
        share(rows, [&](int first, int end) {
            for (Plane& reference : extrapolated)
                TransformRows(reference, 1, first, end);
        });
        share(columns, [&](int first, int end) {
            for (Plane& reference : extrapolated) {
                TransformColumns(reference, 1, first, end);
                // The division is made once, in the last pass, and covers both directions.
                ScaleColumns(reference, scale, first, end);
            }
        });
    }
}

Plane ExtrapolateStep(const Share& share, const Plane& wavefield, std::span<const Plane> operators,
                      std::span<const float> references, const KAJmat<float>& local, const Plane& lens,
                      int levels, int rows, int columns, std::span<KAJmat<float>> images)
{
    // A line is a plane of one row, which needs no transform down its columns.
    const int dimension = wavefield.rows > 1 ? kaj::BothDimensions : kaj::AlongRows;
    const std::vector<Plane> extrapolated = ExtrapolateReferences(share, wavefield, operators, dimension);
    Plane bottom(wavefield.rows, wavefield.cols);
    // A copy, because the levels below multiply it in place and the caller's wavefield is const.
    Plane top = wavefield;
    const bool single = lens.rows == 1 && lens.cols == 1;
    // Given their size here, before the pieces write into them. `images` must have room for
    // `levels` entries, and only the unpadded rows and columns are kept.
    for (int level = 1; level <= levels; ++level)
        images[static_cast<std::size_t>(level - 1)] = KAJmat<float>(rows, columns);
    // Each row is interpolated and carried through the levels on its own.
    share(top.rows, [&](int firstRow, int endRow) {
        InterpolateRows(extrapolated, references, local, bottom, firstRow, endRow);
        const std::size_t offset = static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(top.cols);
        const std::size_t size =
            static_cast<std::size_t>(endRow - firstRow) * static_cast<std::size_t>(top.cols);
        // Top and bottom have the same shape, so one offset and size pick this piece's rows in
        // both, and in the lens where that is a full plane.
        const std::span<std::complex<float>> topRows(top.begin() + offset, size);
        const std::span<std::complex<float>> bottomRows(bottom.begin() + offset, size);
        for (int level = 1; level <= levels; ++level) {
            // The products stay from level to level: at level n both wavefields have been
            // multiplied by the lens n times. The bottom that is returned therefore carries it
            // `levels` times.
            if (single) {
                const std::complex<float> factor = lens[0][0];
                for (std::complex<float>& value : topRows)
                    value *= factor;
                for (std::complex<float>& value : bottomRows)
                    value *= factor;
            } else {
                const std::complex<float>* const factors = lens.begin() + offset;
                std::transform(topRows.begin(), topRows.end(), factors, topRows.begin(), std::multiplies<>());
                std::transform(bottomRows.begin(), bottomRows.end(), factors, bottomRows.begin(),
                               std::multiplies<>());
            }
            // The image goes linearly from the top wavefield to the bottom one. With 4 levels, the
            // first takes 0.25 of the bottom and 0.75 of the top, and the last takes the bottom
            // alone.
            const float below = static_cast<float>(level) / static_cast<float>(levels);
            const float above = static_cast<float>(levels - level) / static_cast<float>(levels);
            KAJmat<float>& image = images[static_cast<std::size_t>(level - 1)];
            // Padding rows are interpolated and multiplied like the others, as the next step needs
            // them, but they have no place in the image.
            for (int r = firstRow; r < std::min(endRow, rows); ++r)
                for (int c = 0; c < columns; ++c)
                    image[r][c] = below * bottom[r][c].real() + above * top[r][c].real();
        }
    });
    return bottom;
}

// A raised cosine of 50 points at each end of an axis, or of a quarter of the axis where that is shorter,
// so that the two ends never meet and the middle of a small line or volume keeps its amplitude.
void TaperEdges(Plane& wavefield, int rows, int columns)
{
    static constexpr int Longest = 50;
    // Over a ramp of 4 the weights are about 0.15, 0.5, 0.85 and 1: the outermost sample is
    // reduced but not cleared, and the innermost is unchanged.
    const auto ramp = [](int j, int length) {
        return static_cast<float>(0.5 - 0.5 * std::cos((j + 1) * 0.06283185631 * Longest / length));
    };
    // 100 columns get ramps of 25, and 200 or more get the full 50. Fewer than 4 give 0, so the
    // loop does not run and `ramp` never divides by a zero length.
    const auto lengthOf = [](int count) { return std::min<int>(Longest, count / 4); };
    const int across = lengthOf(columns);
    for (int j = 0; j < across; ++j) {
        const float weight = ramp(j, across);
        // `rows` and `columns` are those of the data, so the right-hand ramp ends at the last data
        // column and not at the end of the padding.
        for (int r = 0; r < rows; ++r) {
            wavefield[r][j] *= weight;
            wavefield[r][columns - 1 - j] *= weight;
        }
    }
    if (wavefield.rows == 1)
        return;
    const int down = lengthOf(rows);
    for (int j = 0; j < down; ++j) {
        const float weight = ramp(j, down);
        for (int c = 0; c < columns; ++c) {
            // Elements near a corner have already been weighed across, so they end with the
            // product of both weights.
            wavefield[j][c] *= weight;
            wavefield[rows - 1 - j][c] *= weight;
        }
    }
}

void PadVelocity(KAJmat<float>& velocity, int rows, int columns)
{
    const int allColumns = velocity.cols, allRows = velocity.rows;
    // The transform treats an axis as a ring, so the padding leads from the last column's velocity
    // back to the first one's. With 3 columns in 6, g is 4, and going from 4000 at the last to
    // 2000 at the first fills in 3500, 3000 and 2500.
    const float g = static_cast<float>(allColumns - columns + 1);
    for (int i = 0; i < rows; ++i) {
        for (int c = columns; c < allColumns; ++c) {
            const auto r = static_cast<float>(c - columns + 1);
            velocity[i][c] = ((g - r) * velocity[i][columns - 1] + r * velocity[i][0]) * (1 / g);
        }
    }
    // The rows come second because they run over all the columns, including those just filled,
    // which makes the corner meet its neighbours on both axes. A line has no rows to pad.
    if (allRows != 1 && rows < allRows) {
        const float h = static_cast<float>(allRows - rows + 1);
        for (int r = rows; r < allRows; ++r) {
            const auto q = static_cast<float>(r - rows + 1);
            for (int c = 0; c < allColumns; ++c)
                velocity[r][c] = ((h - q) * velocity[rows - 1][c] + q * velocity[0][c]) * (1 / h);
        }
    }
}

} // namespace pspi
