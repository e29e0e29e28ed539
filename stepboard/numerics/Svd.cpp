/*
 * Factors a matrix in place into left vectors, singular values and right vectors, and solves
 * linear systems from those factors. Householder reflections first reduce the matrix to a diagonal
 * and the elements just above it; the reflections are then multiplied out into the two sets of
 * vectors, and QR sweeps remove the elements above the diagonal while turning the vectors to
 * match. The singular values are made non-negative as they converge, but they are not sorted.
 * Back-substitution works only from the finished factors.
 */
#include "numerics/Svd.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <functional>
#include <tuple>

namespace numerics {
namespace {

// Counted for each singular value. Convergence is tested before a sweep and not after the last
// one, so success takes at most 29 sweeps.
constexpr int MostSweeps = 30;

// The sign given to a magnitude whose sign source is exactly 0. Either choice gives a valid
// reflection or shift, but the signs of the resulting vectors can differ.
enum class ZeroIs { Negative, Positive };

float hypotenuse(float a, float b) { return pythag(a, b); }
double hypotenuse(double a, double b) { return pythag_d(a, b); }

/// A column from `firstRow` down.
template <class T>
Strided<T> column_of(MatrixView<T> matrix, int column, int firstRow = 0)
{
    const int count = matrix.rows() - firstRow;
    // The step between elements is the column count, so the rows must lie one after another
    // without gaps. A start below the last row gives an empty column, and no address outside the
    // matrix is formed; this happens when there are more columns than rows.
    return strided(count > 0 ? &matrix[firstRow][column] : nullptr, matrix.columns(), count);
}

template <class Real>
Strided<Real> row_of(MatrixView<Real> matrix, int row, int firstColumn)
{
    return matrix[row].subspan(firstColumn);
}

template <class First, class Second>
auto dot(Strided<First> first, Strided<Second> second)
{
    return sum_of<std::remove_const_t<First>>(std::multiplies(), first, second);
}

template <class Real>
void add_scaled(Strided<Real> sums, Real factor, Strided<Real> values)
{
    elementwise(
        sums, [factor](Real sum, Real value) { return sum + factor * value; }, sums, values);
}

template <class Real>
void multiply(Strided<Real> values, Real factor)
{
    elementwise(
        values, [factor](Real value) { return value * factor; }, values);
}

template <class Real>
void clear(Strided<Real> values)
{
    elementwise(values, [] { return 0; });
}

/// A plane (Givens) rotation.
template <class Real>
struct Rotation
{
    Real Cosine;
    Real Sine;

    // With a cosine of a / r and a sine of b / r, where r is the hypotenuse, the pair (a, b)
    // becomes (r, 0): for 3 and 4 the factors are 0.6 and 0.8, and the result is (5, 0).
    std::pair<Real, Real> operator()(Real first, Real second) const
    {
        return {first * Cosine + second * Sine, second * Cosine - first * Sine};
    }

    void turn_columns(MatrixView<Real> matrix, int first, int second) const
    {
        // Both new values are computed before either is stored, so the second still sees the old
        // first.
        for (int row = 0; row < matrix.rows(); ++row)
            std::tie(matrix[row][first], matrix[row][second]) =
                (*this)(matrix[row][first], matrix[row][second]);
    }
};

template <class Real>
class Decomposition
{
public:
    Decomposition(MatrixView<Real> matrix, std::span<Real> singularValues, MatrixView<Real> rightVectors,
                  ZeroIs zeroIs)
        : m_left(matrix), m_diagonal(singularValues), m_right(rightVectors),
          m_aboveDiagonal(matrix.columns()), m_rows(matrix.rows()), m_columns(matrix.columns()),
          m_zeroIs(zeroIs)
    {
        // The singular values may have room to spare, but the right vectors must be exactly
        // square.
        require(std::ssize(singularValues) >= m_columns && rightVectors.rows() == m_columns &&
                    rightVectors.columns() == m_columns,
                "the results of a singular value decomposition have the wrong shape");
    }

    /// Returns how many singular values have not converged.
    int run()
    {
        // The order matters. The row reflections lie in `m_left` to the right of the diagonal,
        // where `accumulate_left` clears them, so `accumulate_right` has to read them first. Both
        // sets of vectors must exist before `converge` rotates them.
        bidiagonalize();
        accumulate_right();
        accumulate_left();
        int failures = 0;
        // Works from the bottom up, since each finished value shortens the block for the next. A
        // value that fails is counted and the others are still attempted.
        for (int last = m_columns - 1; last >= 0; --last)
            failures += converge(last) ? 0 : 1;
        return failures;
    }

private:
    Real with_sign_of(Real magnitude, Real signSource) const
    {
        return signSource > 0 || (signSource == 0 && m_zeroIs == ZeroIs::Positive) ? magnitude : -magnitude;
    }

    // Measures against the norm by rounding: a value is negligible if adding it changes nothing.
    // In float with a norm of 1000, 0.00002 is negligible and 0.0001 is not. The test needs the
    // sum rounded to the precision of Real.
    bool is_negligible(Real value) const { return std::abs(value) + m_norm == m_norm; }

    /// A Householder reflection: applies to others(first) ... others(end - 1) the one that gathers `pivot`
    /// into its first element. Returns that element, and leaves the reflection's vector in `pivot`.
    template <class Others>
    Real reflect(Strided<Real> pivot, int first, int end, Others others) const
    {
        // Dividing by the sum of magnitudes keeps the squares below from overflowing or
        // underflowing. A pivot of zeros, or an empty one, needs no reflection and is left as it
        // is.
        const auto scale = sum_of<Real>([](Real value) { return std::abs(value); }, pivot);
        if (scale == 0)
            return 0;
        elementwise(
            pivot, [scale](Real value) { return value / scale; }, pivot);
        const Real squares = dot(pivot, pivot);
        // The sign is opposite to that of the first element, so the subtraction below adds
        // magnitudes and cancels nothing, and the divisor is not near 0. A pivot of (3, 4) returns
        // -5 and leaves the vector (8, 4).
        const Real gathered = -with_sign_of(std::sqrt(squares), pivot[0]);
        const Real divisor = pivot[0] * gathered - squares;
        pivot[0] -= gathered;
        for (int other = first; other < end; ++other)
            add_scaled(others(other), dot(pivot, others(other)) / divisor, pivot);
        multiply(pivot, scale);
        return scale * gathered;
    }

    void bidiagonalize()
    {
        for (int step = 0; step < m_columns; ++step) {
            const int next = step + 1;
            // The reflection's vector stays in the column from the diagonal down, and that of the
            // row reflection to the right of the diagonal, so the two do not overlap. Past the
            // last row the column is empty and the diagonal element becomes 0.
            m_diagonal[step] = reflect(column_of(m_left, step, step), next, m_columns,
                                       [&](int column) { return column_of(m_left, column, step); });
            if (step < m_rows && next < m_columns)
                m_aboveDiagonal[next] = reflect(row_of(m_left, step, next), next, m_rows,
                                                [&](int row) { return row_of(m_left, row, next); });
            // The largest column sum of the reduced matrix, which sets the scale for
            // `is_negligible`. Element 0 above the diagonal is not assigned in this loop and has
            // to start as 0.
            m_norm = std::max(m_norm, std::abs(m_diagonal[step]) + std::abs(m_aboveDiagonal[step]));
        }
    }

    void accumulate_right()
    {
        // Runs backwards so that each reflection is applied only to the lower right block that is
        // already built. The zero test also keeps rows that a wide matrix lacks from being read.
        for (int step = m_columns - 1; step >= 0; --step) {
            const int next = step + 1;
            // Holds the scaled reflection vector while the columns to its right are updated. It is
            // cleared afterwards, because this column must end the step as a unit vector for the
            // next, larger block.
            const auto below = column_of(m_right, step, next);
            if (next < m_columns && m_aboveDiagonal[next] != 0) {
                const auto reflection = row_of(m_left, step, next);
                // Two divisions, since the product of the divisors may underflow.
                elementwise(
                    below, [&](Real value) { return value / reflection[0] / m_aboveDiagonal[next]; },
                    reflection);
                for (int column = next; column < m_columns; ++column) {
                    const auto target = column_of(m_right, column, next);
                    add_scaled(target, dot(reflection, target), below);
                }
            }
            clear(below);
            clear(row_of(m_right, step, next));
            m_right[step][step] = 1;
        }
    }

    void accumulate_left()
    {
        for (int step = std::min(m_rows, m_columns) - 1; step >= 0; --step) {
            const int next = step + 1;
            const auto reflection = column_of(m_left, step, step);
            clear(row_of(m_left, step, next));
            if (m_diagonal[step] != 0) {
                const Real reciprocal = 1 / m_diagonal[step];
                for (int column = next; column < m_columns; ++column) {
                    // The overlap leaves out row `step`, which was just cleared in the other
                    // columns and would add nothing.
                    const Real overlap = dot(column_of(m_left, step, next), column_of(m_left, column, next));
                    add_scaled(column_of(m_left, column, step), overlap / reflection[0] * reciprocal,
                               reflection);
                }
                multiply(reflection, reciprocal);
            } else {
                clear(reflection);
            }
            // The column is now the reflection applied to a unit vector. For the vector (8, 4) and
            // a diagonal of -5 it is (-0.6, -0.8), and -5 times that gives back the original (3,
            // 4). Where the diagonal is 0, it is the unit vector itself.
            reflection[0] += 1;
        }
    }

    /// Iterates until the singular value `last` stands alone.
    bool converge(int last)
    {
        for (int sweep = 0; sweep < MostSweeps; ++sweep) {
            const int first = split(last);
            if (first == last) {
                // Changing the sign of the value and of its right vector together leaves the
                // product of the factors unchanged.
                if (m_diagonal[last] < 0) {
                    m_diagonal[last] = -m_diagonal[last];
                    multiply(column_of(m_right, last), Real{-1});
                }
                return true;
            }
            qr_sweep(first, last);
        }
        return false;
    }

    /// The start of the block, ending at `last`, that is not coupled to the rows above it.
    int split(int last)
    {
        int first = last;
        // The coupling is tested before the diagonal above it. Stepping past an element therefore
        // shows that neither was negligible, and `shifted_start` divides by such elements.
        for (; first > 0 && !is_negligible(m_aboveDiagonal[first]); --first) {
            if (is_negligible(m_diagonal[first - 1])) {
                cancel_coupling(first, last);
                break;
            }
        }
        return first;
    }

    /// Rotates away the element above `first`, whose own row has a zero diagonal.
    void cancel_coupling(int first, int last)
    {
        // A cosine of 0 and a sine of 1 make the first pass take the whole element as the coupling
        // and leave 0 in its place, which separates the block from the row above.
        Rotation<Real> rotation{0, 1};
        for (int column = first; column <= last; ++column) {
            const Real coupling = rotation.Sine * m_aboveDiagonal[column];
            m_aboveDiagonal[column] *= rotation.Cosine;
            if (is_negligible(coupling))
                return;
            // Folding the coupling into this diagonal element pushes a smaller remainder one
            // column to the right. The chase ends when that remainder is negligible or the block
            // ends. The length is not 0, since the coupling is not negligible.
            const Real length = hypotenuse(coupling, m_diagonal[column]);
            rotation = {m_diagonal[column] / length, -coupling / length};
            m_diagonal[column] = length;
            rotation.turn_columns(m_left, first - 1, column);
        }
    }

    /// The first element of a sweep, shifted by an eigenvalue of the block's last 2 by 2 minor.
    Real shifted_start(int first, int last) const
    {
        const Real top = m_diagonal[first];
        const Real bottom = m_diagonal[last];
        const Real before = m_diagonal[last - 1];
        const Real coupling = m_aboveDiagonal[last];
        const Real couplingBefore = m_aboveDiagonal[last - 1];
        // Differences of squares are written as products, which loses less to rounding when the
        // two values are close.
        const Real spread = ((before - bottom) * (before + bottom) +
                             (couplingBefore - coupling) * (couplingBefore + coupling)) /
                            (2 * coupling * before);
        // Giving the hypotenuse the sign of `spread` makes the two add up, so the root is at least
        // 1 in magnitude and can be divided by.
        const Real root = spread + with_sign_of(hypotenuse(spread, Real{1}), spread);
        return ((top - bottom) * (top + bottom) + coupling * (before / root - coupling)) / top;
    }

    /// One implicit QR step: rotations from the right and the left chase a bulge down the block.
    void qr_sweep(int first, int last)
    {
        Real lead = shifted_start(first, last);
        Real diagonal = m_diagonal[first];
        // Not a rotation, and not applied as one: the two ones let the first step take the element
        // above the diagonal whole, both as bulge and as `above`.
        Rotation<Real> rotation{1, 1};
        for (int step = first, next = first + 1; step < last; ++step, ++next) {
            Real bulge = rotation.Sine * m_aboveDiagonal[next];
            Real above = rotation.Cosine * m_aboveDiagonal[next];
            // In the first step this stores a value that belongs to no element of the matrix; it
            // is set to 0 after the loop.
            m_aboveDiagonal[step] = hypotenuse(lead, bulge);
            rotation = {lead / m_aboveDiagonal[step], bulge / m_aboveDiagonal[step]};
            // The rotation from the right acts on the right vectors and leaves a bulge below the
            // diagonal. The one from the left, further down, removes it, acts on the left vectors
            // and moves the bulge to the next column.
            rotation.turn_columns(m_right, step, next);
            std::tie(lead, above) = rotation(diagonal, above);
            bulge = m_diagonal[next] * rotation.Sine;
            diagonal = m_diagonal[next] * rotation.Cosine;

            m_diagonal[step] = hypotenuse(lead, bulge);
            // When both parts are 0 there is nothing to rotate away, so the previous rotation is
            // kept and a division by 0 avoided.
            if (m_diagonal[step] != 0)
                rotation = {lead / m_diagonal[step], bulge / m_diagonal[step]};
            rotation.turn_columns(m_left, step, next);
            std::tie(lead, diagonal) = rotation(above, diagonal);
        }
        m_aboveDiagonal[first] = 0;
        m_aboveDiagonal[last] = lead;
        m_diagonal[last] = diagonal;
    }

    // Starts as the matrix, holds the reflection vectors between the two reductions, and ends as
    // the left vectors.
    MatrixView<Real> m_left;
    std::span<Real> m_diagonal;
    MatrixView<Real> m_right;
    WorkArray<Real> m_aboveDiagonal; ///< element k lies above diagonal element k
    int m_rows;
    int m_columns;
    ZeroIs m_zeroIs;
    // Set by `bidiagonalize` and constant during the sweeps.
    Real m_norm = 0;
};

template <class Real>
void backsubstitute(MatrixView<const Real> leftVectors, std::span<const Real> singularValues,
                    MatrixView<const Real> rightVectors, std::span<const Real> rightSide,
                    std::span<Real> solution)
{
    const int unknowns = leftVectors.columns();
    require(std::ssize(rightSide) >= leftVectors.rows() && std::ssize(singularValues) >= unknowns &&
                std::ssize(solution) >= unknowns && rightVectors.rows() >= unknowns,
            "an array is too short for its singular value decomposition");
    WorkArray<Real> weights(unknowns);
    for (int column = 0; column < unknowns; ++column) {
        // The weight of a zero singular value stays at its initial 0, so that direction adds
        // nothing to the solution. Only an exact 0 is skipped; a caller who wants tiny values left
        // out has to set them to 0 first. Values of 2 and 0 with projections of 6 and 1 give
        // weights of 3 and 0.
        if (singularValues[column] != 0)
            weights[column] =
                dot(column_of(leftVectors, column), Strided<const Real>(rightSide)) / singularValues[column];
    }
    // The right side is no longer read here, so the solution may be stored over it.
    for (int row = 0; row < unknowns; ++row)
        solution[row] = dot(Strided<const Real>(rightVectors[row]), Strided<Real>(weights));
}

} // namespace

bool svd(MatrixView<float> matrix, std::span<float> singularValues, MatrixView<float> rightVectors)
{
    return Decomposition(matrix, singularValues, rightVectors, ZeroIs::Negative).run() == 0;
}

bool svd_d(MatrixView<double> matrix, std::span<double> singularValues, MatrixView<double> rightVectors)
{
    return Decomposition(matrix, singularValues, rightVectors, ZeroIs::Negative).run() == 0;
}

int svd_decompose(MatrixView<double> matrix, std::span<double> singularValues,
                  MatrixView<double> rightVectors)
{
    // Unlike the two functions above, this returns the number of values that failed, so 0 means
    // success.
    return Decomposition(matrix, singularValues, rightVectors, ZeroIs::Positive).run();
}

void svd_backsubstitute(MatrixView<const float> leftVectors, std::span<const float> singularValues,
                        MatrixView<const float> rightVectors, std::span<const float> rightSide,
                        std::span<float> solution)
{
    backsubstitute(leftVectors, singularValues, rightVectors, rightSide, solution);
}

void svd_backsubstitute_d(MatrixView<const double> leftVectors, std::span<const double> singularValues,
                          MatrixView<const double> rightVectors, std::span<const double> rightSide,
                          std::span<double> solution)
{
    backsubstitute(leftVectors, singularValues, rightVectors, rightSide, solution);
}

float pythag(float a, float b) { return complex_abs({a, b}); }
double pythag_d(double a, double b) { return dcomplex_abs({a, b}); }

} // namespace numerics
