/*
 * Builds tables of piecewise cubics from nodes and evaluates them. Both builders go through one
 * routine, which stores the values, fixes the two end slopes, lets a callback fill in the inner
 * slopes and then derives the second and third derivatives from the slopes. Evaluation looks up
 * the node that starts a position's interval and sums that node's Taylor series, so it needs the
 * abscissae with which the table was built. The search keeps no state of its own; the caller
 * carries the hint.
 */
#include "numerics/CubicInterpolation.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <cmath>

namespace numerics {
namespace {

/// The straight line from one node to the next.
struct Chord
{
    float Width;
    float Slope;
};

struct Nodes
{
    std::span<const float> X;
    std::span<const float> Y;

    Chord chord(std::size_t first) const
    {
        // The division needs distinct abscissae: two equal neighbours have width 0 and no finite
        // slope.
        const float width = X[first + 1] - X[first];
        return {width, (Y[first + 1] - Y[first]) / width};
    }
};

/// The slope of the parabola through an end's three nodes, limited so that the cubic keeps their shape.
float end_slope(Chord outer, Chord inner)
{
    const float width = outer.Width + inner.Width;
    // With widths of 1 and slopes of 1 and 2, this is 1.5 * 1 - 0.5 * 2 = 0.5.
    const float slope = (outer.Width + width) / width * outer.Slope - outer.Width / width * inner.Slope;
    // A slope against the outer chord would make the cubic turn inside the end interval. Widths of
    // 1 with slopes 1 and 4 give -0.5, hence 0; a flat outer chord gives 0 too.
    if (slope * outer.Slope <= 0)
        return 0;
    // Where the chords change sign, the end slope is held to three times the outer one: slopes 1
    // and -5 give 4, cut to 3.
    const bool overshoots = outer.Slope * inner.Slope < 0 && std::abs(slope) > std::abs(3 * outer.Slope);
    return overshoots ? 3 * outer.Slope : slope;
}

/// Solves the spline's tridiagonal system between the two end slopes.
void set_spline_slopes(const Nodes& nodes, std::span<CubicNode> table)
{
    // What each slope still owes to the next one, after the elimination.
    WorkArray<float> coupling(table.size());
    // Row by row, share * previous + 2 * own + (1 - share) * next slope equals the right side,
    // which makes the second derivative continuous at the node. Both end slopes must already be in
    // the table; coupling[0] is 0 because the first one is known.
    for (std::size_t node = 1; node + 1 < table.size(); ++node) {
        const Chord before = nodes.chord(node - 1);
        const Chord after = nodes.chord(node);
        const float share = after.Width / (before.Width + after.Width);
        // The share and the coupling lie between 0 and 1 for increasing abscissae, so the pivot is
        // at least 1 and no row exchange is needed.
        const float pivot = 2 - share * coupling[node - 1];
        const float rightSide = 3 * (share * before.Slope + (1 - share) * after.Slope);
        table[node].FirstDerivative = (rightSide - share * table[node - 1].FirstDerivative) / pivot;
        coupling[node] = (1 - share) / pivot;
    }
    // Runs backwards because a slope is final only once its right neighbour is; the last node's
    // slope was given.
    for (std::size_t node = table.size() - 2; node > 0; --node)
        table[node].FirstDerivative -= coupling[node] * table[node + 1].FirstDerivative;
}

/// A weighted harmonic mean of the chords' slopes, and 0 at a turning point.
void set_monotone_slopes(const Nodes& nodes, std::span<CubicNode> table)
{
    for (std::size_t node = 1; node + 1 < table.size(); ++node) {
        const Chord before = nodes.chord(node - 1);
        const Chord after = nodes.chord(node);
        // Taken in double so that the product of two tiny slopes does not underflow to 0 and pass
        // for a turning point.
        const double slopes = double{before.Slope} * after.Slope;
        const double width = before.Width + after.Width;
        const double weighted =
            ((width + before.Width) * before.Slope + (width + after.Width) * after.Slope) / (3 * width);
        // Equal widths with slopes 1 and 3 give 3 / 2 = 1.5. The test also avoids a division by 0,
        // since the weighted mean can vanish only if the slopes differ in sign or are both 0.
        table[node].FirstDerivative = slopes <= 0 ? 0 : static_cast<float>(slopes / weighted);
    }
}

void set_higher_derivatives(const Nodes& nodes, std::span<CubicNode> table)
{
    const std::size_t last = table.size() - 1;
    for (std::size_t node = 0; node < last; ++node) {
        const auto [width, slope] = nodes.chord(node);
        // Zero when the two end slopes average to the chord's, as for a parabola: y = x * x from 0
        // to 1 has slopes 0 and 2 and chord 1, so the second derivative is 2 and the third 0.
        const float bend = table[node].FirstDerivative + table[node + 1].FirstDerivative - 2 * slope;
        table[node].SecondDerivative = 2 * (slope - table[node].FirstDerivative - bend) / width;
        table[node].ThirdDerivative = bend / width * (6 / width);
    }
    table[last].ThirdDerivative = table[last - 1].ThirdDerivative;
    table[last].SecondDerivative =
        table[last - 1].SecondDerivative + nodes.chord(last - 1).Width * table[last].ThirdDerivative;
}

void build_table(const Nodes& nodes, std::span<CubicNode> table,
                 void (&setInnerSlopes)(const Nodes&, std::span<CubicNode>))
{
    const std::size_t count = nodes.X.size();
    require(nodes.Y.size() >= count && table.size() >= count,
            "an array is shorter than the nodes of its cubic");
    table = table.first(count);
    // Two nodes make a straight line, with the higher derivatives left at 0; a single node makes a
    // constant.
    for (std::size_t node = 0; node < count; ++node)
        table[node] = {.Value = nodes.Y[node], .FirstDerivative = count == 2 ? nodes.chord(0).Slope : 0};
    if (count < 3)
        return;
    // The end slopes come before the callback, which may read them as boundary values. The
    // outermost chord is the first argument at both ends.
    table.front().FirstDerivative = end_slope(nodes.chord(0), nodes.chord(1));
    table.back().FirstDerivative = end_slope(nodes.chord(count - 2), nodes.chord(count - 3));
    setInnerSlopes(nodes, table);
    set_higher_derivatives(nodes, table);
}

double evaluate(const CubicNode& node, int derivative, double distance)
{
    constexpr double oneSixth = 0.1666667;
    const auto& [value, first, second, third] = node;
    switch (derivative) {
    // Horner's form of the Taylor series about the node; the cases below are its successive
    // derivatives.
    case 0: return ((third * oneSixth * distance + second / 2) * distance + first) * distance + value;
    case 1: return (third / 2 * distance + second) * distance + first;
    case 2: return third * distance + second;
    case 3: return third;
    default: return 0;
    }
}

} // namespace

void cubic_spline_coefficients(std::span<const float> x, std::span<const float> y, std::span<CubicNode> table)
{
    build_table({x, y}, table, set_spline_slopes);
}

void shape_preserving_cubic_coefficients(std::span<const float> x, std::span<const float> y,
                                         std::span<CubicNode> table)
{
    build_table({x, y}, table, set_monotone_slopes);
}

void cubic_table_eval(int derivative, std::span<const float> x, std::span<const CubicNode> table,
                      std::span<const float> positions, std::span<float> results)
{
    require(!x.empty() && table.size() >= x.size(), "a cubic lacks nodes");
    int node = 0;
    // Captured by reference, so that copies of the lambda made by the loop still share one `node`.
    // Each search starts from the previous result, which is quick for sorted positions and still
    // right for others.
    const auto resultAt = [&](float position) {
        node = table_locate(x, position, node);
        return evaluate(table[node], derivative, position - x[node]);
    };
    elementwise(FloatsOut(results), resultAt, FloatsIn(positions));
}

int table_locate(std::span<const float> table, float value, int hint)
{
    if (table.empty())
        return 0;
    const auto isReached = [value, rises = table.back() > table.front()](float entry) {
        return rises ? entry <= value : entry >= value;
    };
    // Hunt outward in growing steps until the result is bracketed, then bisect.
    const auto count = std::ssize(table);
    // Any hint is allowed, since it is clamped into the table.
    auto low = std::clamp<std::ptrdiff_t>(hint, 0, count - 1);
    auto high = low + 1;
    // Afterwards, `low` is reached or 0, and if the loop ran, `high` is an entry not reached, so
    // the next loop stops at once.
    for (std::ptrdiff_t step = 1; low > 0 && !isReached(table[low]); step *= 2)
        high = std::exchange(low, std::max<std::ptrdiff_t>(low - step, 0));
    for (std::ptrdiff_t step = 1; high < count && isReached(table[high]); step *= 2)
        low = std::exchange(high, std::min(high + step, count));
    // Entries 0, 10, 20, 30, 40 with value 35 and hint 0 are bracketed by 2 and 4; the bisection
    // finds 4 as the first entry not reached, and the result is 3.
    return static_cast<int>(std::partition_point(table.begin() + low + 1, table.begin() + high, isReached) -
                            table.begin()) -
           1;
}

} // namespace numerics
