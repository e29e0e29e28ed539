/*
 * Fits a polynomial one orthogonal term at a time and evaluates it from the stored recurrence. The
 * fit builds each polynomial from the two before it, weights it against what earlier terms left in
 * the residuals, and subtracts it. Evaluation needs only the coefficient array.
 */
#include "numerics/OrthogonalPolynomials.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <functional>

namespace numerics {
namespace {

// Views of the caller's array, which must outlive them. Count is declared first because the other
// members' initialisers use it. An array of 10 holds 3 terms, and its last value is unused.
template <class T>
struct Terms
{
    explicit Terms(std::span<T> coefficients)
        : Count(std::ssize(coefficients) / 3), Alpha(coefficients.first(Count)),
          Beta(coefficients.subspan(Count, Count)), Weight(coefficients.subspan(2 * Count, Count))
    {}

    std::ptrdiff_t Count;
    std::span<T> Alpha;
    std::span<T> Beta;
    std::span<T> Weight;
};

} // namespace

void orthopoly_fit(std::span<const float> x, std::span<const float> y, std::span<float> residuals,
                   std::span<float> coefficients)
{
    const auto points = std::ssize(x);
    require(std::ssize(y) >= points && std::ssize(residuals) >= points,
            "an array of a polynomial fit is too short");
    std::ranges::fill(coefficients, 0.0f);
    move_values(y.first(points), residuals.data());

    // In double: the squares of a polynomial of offsets or times soon pass the range of float.
    const Terms terms(coefficients);
    WorkArray<double> previous(points);
    WorkArray<double> current(points);
    current.fill(1);
    double previousNorm = 0;
    for (std::ptrdiff_t term = 0; term < std::min(terms.Count, points); ++term) {
        const DoublesIn polynomial(current);
        const auto norm = sum_of<double>(std::multiplies(), polynomial, polynomial);
        // The points are exhausted: with x of 2 and 2, alpha is 2 and the next polynomial is zero
        // at both. The remaining coefficients keep their zeros.
        if (norm == 0)
            return;
        const auto moment = sum_of<double>([](double value, double at) { return at * value * value; },
                                           polynomial, FloatsIn(x));
        terms.Weight[term] =
            static_cast<float>(sum_of<double>(std::multiplies(), polynomial, FloatsIn(residuals)) / norm);
        if (term + 1 < terms.Count) {
            terms.Alpha[term] = static_cast<float>(moment / norm);
            terms.Beta[term] = term > 0 ? static_cast<float>(norm / previousNorm) : 0;
        }
        for (std::ptrdiff_t point = 0; point < points; ++point) {
            residuals[point] -= static_cast<float>(terms.Weight[term] * current[point]);
            // Uses alpha and beta as rounded to float, the same values that evaluation will read.
            previous[point] =
                (double{x[point]} - terms.Alpha[term]) * current[point] - terms.Beta[term] * previous[point];
        }
        std::swap(previous, current);
        previousNorm = norm;
    }
}

double orthopoly_eval(double x, std::span<const float> coefficients)
{
    // Clenshaw's recurrence.
    const Terms terms(coefficients);
    double sum = 0;
    double carried = 0;
    for (std::ptrdiff_t term = terms.Count - 1; term >= 0; --term) {
        // Here `carried` is the beta of the term above times the sum from two terms above, so it
        // must be used before it is replaced.
        const double next = (x - terms.Alpha[term]) * sum + terms.Weight[term] - carried;
        carried = terms.Beta[term] * sum;
        sum = next;
    }
    return sum;
}

} // namespace numerics
