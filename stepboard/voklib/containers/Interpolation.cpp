/*
 * Finds where points lie in a table and interpolates values there. interp works with abscissae:
 * TableSearch gives the interval of each point and Curve evaluates it. interpPositions, interpRows
 * and lookup take positions that are already fractional indices, so they need no search and go
 * straight to the sample functions. Tables may ascend or descend but must be monotonic, as the
 * searches halve them.
 */
#include "voklib/containers/Interpolation.h"

#include "numerics/CheckedConversion.h"
#include "voklib/containers/Checks.h"
#include "voklib/containers/Elementwise.h"

#include <algorithm>
#include <span>

namespace kaj {
namespace {

using Samples = std::span<const float>;

/// Finds intervals in a table of at least one entry.
class TableSearch
{
public:
    // The direction is judged from the two ends alone; a table of one entry or of equal ends
    // counts as ascending.
    explicit TableSearch(Samples table)
        : m_table(table), m_last(static_cast<int>(table.size()) - 1),
          m_ascending(table.back() >= table.front())
    {}

    /// The last entry after `low` and before `high` that the point has reached, or `low`.
    int bisect(float point, int low, int high) const
    {
        // The entry at `low` is taken as reached and the one at `high` as not, and neither is
        // read. That is why locate can pass -1 and the table's size as bounds. In 10, 20, 30, 40
        // the point 25 with bounds 0 and 3 reaches entry 1 but not entry 2, which gives 1.
        while (high - low > 1) {
            const int middle = low + (high - low) / 2;
            (reaches(point, middle) ? low : high) = middle;
        }
        return low;
    }

    /// The interval of the point, sought outward from that of the point before.
    int next(float point)
    {
        // The first call bisects the whole table and later ones start from the last interval, so
        // points in sorted order need few steps.
        m_previous = m_previous < 0               ? bisect(point, 0, m_last)
                     : reaches(point, m_previous) ? huntUp(point)
                                                  : huntDown(point);
        // The remembered interval stays within the table, as the hunts need it to; only the
        // returned number becomes -1 before the first entry or m_last from the last one on.
        return !reaches(point, 0) ? -1 : reaches(point, m_last) ? m_last : m_previous;
    }

private:
    // In a descending table an entry is reached when the point is strictly below it, so a point
    // equal to an entry belongs to the interval before it.
    bool reaches(float point, int entry) const { return (point >= m_table[entry]) == m_ascending; }

    int huntUp(float point) const
    {
        // `low` is always a reached entry while the stride doubles. From entry 0 of a long table
        // 0, 1, 2, ... the point 20.5 moves it to 1, 3, 7 and 15, fails at 31, and is then
        // bisected between 15 and 31.
        int low = m_previous;
        int stride = 1;
        for (; stride < m_last - low && reaches(point, low + stride); stride *= 2)
            low += stride;
        return bisect(point, low, low + std::min(stride, m_last - low));
    }

    int huntDown(float point) const
    {
        // The mirror image: `high` is always an entry not reached. If even entry 0 is not reached
        // the result is 0, which next turns into -1.
        int high = m_previous;
        int stride = 1;
        for (; stride < high && !reaches(point, high - stride); stride *= 2)
            high -= stride;
        return bisect(point, std::max(high - stride, 0), high);
    }

    Samples m_table;
    int m_last;
    bool m_ascending;
    int m_previous = -1;
};

/// The values y at two or more abscissae x, evaluated in an interval as `locate` numbers them.
struct Curve
{
    Samples X;
    Samples Y;

    int last() const { return static_cast<int>(X.size()) - 1; }

    float inside(float point) const
    {
        // Holding the point between the end abscissae keeps the curve constant outside the table.
        // Taking min and max serves descending tables too.
        return detail::clipped(point, std::min(X.front(), X.back()), std::max(X.front(), X.back()));
    }

    // Takes the value at the far end of the interval: with abscissae 0, 10, 20 the point 5 is in
    // interval 0 and gets Y[1]. Interval -1 gives the first value and the last interval the last
    // one.
    float blocky(int interval) const { return Y[std::min(interval + 1, last())]; }

    float linear(float point, int interval) const
    {
        // Interval -1 uses the first segment and interval last() the final one.
        const int j = std::clamp(interval, 0, last() - 1);
        if (X[j + 1] == X[j]) // An end of the table is given twice.
            return Y[std::max(interval, 0)];
        return (inside(point) - X[j]) * (Y[j + 1] - Y[j]) / (X[j + 1] - X[j]) + Y[j];
    }

    /// Lagrange's parabola; a straight line where there are not three distinct abscissae.
    float quadratic(float point, int interval) const
    {
        // The interval's starting entry is the middle of the parabola, moved inwards at the ends.
        // std::clamp would not do here: with two abscissae its upper bound 0 would be below its
        // lower bound 1, which is undefined, whereas this gives 0 and leads to the straight line.
        const int j = std::min(std::max(interval, 1), last() - 1);
        if (j < 1 || X[j - 1] == X[j] || X[j] == X[j + 1])
            return linear(point, interval);
        const float at = inside(point);
        const float before = X[j - 1];
        const float middle = X[j];
        const float after = X[j + 1];
        const float first = (at - middle) * Y[j - 1] * (at - after) / ((before - after) * (before - middle));
        const float second = (at - after) * Y[j] * (at - before) / ((middle - after) * (middle - before));
        const float third = (at - before) * Y[j + 1] * (at - middle) / ((after - middle) * (after - before));
        return third + (second + first);
    }
};

/// The position truncated and clipped to first ... last. NaN gives `first`.
int sampleAt(double position, int first, std::size_t last)
{
    return std::clamp(numerics::truncate_to(position), first, static_cast<int>(last));
}

float nearestSample(Samples values, float position)
{
    // The sum is formed in double, so that a position just below 0.5 is not rounded up to 1.
    // Halves go up: 2.5 takes sample 3.
    return values[sampleAt(position + 0.5, 0, values.size() - 1)];
}

float linearSample(Samples values, float position)
{
    // Only the index is clipped, not the position, so the end segments extend as straight lines:
    // values 1, 3 at position 2 give 5. Needs two values or more.
    const int k = sampleAt(position, 0, values.size() - 2);
    return values[k] + (position - static_cast<float>(k)) * (values[k + 1] - values[k]);
}

float quadraticSample(Samples values, float position)
{
    // Needs three values, or the clamp's bounds would cross. Position 0.5 uses k = 1 and offset
    // -0.5, which gives the weights 0.375, 0.75 and -0.125.
    const int k = sampleAt(position, 1, values.size() - 2);
    const float offset = position - static_cast<float>(k);
    const float square = offset * offset;
    return 0.5f * (square - offset) * values[k - 1] + (1 - square) * values[k] +
           0.5f * (square + offset) * values[k + 1];
}

void resample(Samples values, Samples positions, float* out, std::string_view method)
{
    const auto withEach = [&](auto sample) {
        std::ranges::transform(positions, out, [&](float position) { return sample(values, position); });
    };
    // Too few values give a constant, or zero when there are none. An unknown method, or "quad"
    // with only two values, falls through to linear.
    if (values.size() < 2)
        std::fill_n(out, positions.size(), values.empty() ? 0 : values[0]);
    else if (method == "nearest")
        withEach(nearestSample);
    else if (method == "quad" && values.size() > 2)
        withEach(quadraticSample);
    else
        withEach(linearSample);
}

} // namespace

void locate(const KAJvec<float>& table, const KAJvec<float>& points, ivec& intervals)
{
    intervals.assign(points.n, -1);
    if (table.empty())
        return;
    TableSearch search(table);
    for (int i = 0; i < points.n; ++i)
        intervals.p[i] = search.next(points.p[i]);
}

int locate(const KAJvec<float>& table, float point)
{
    if (table.empty())
        return -1;
    // The test for equality matters in a descending table, where a point equal to the first entry
    // does not count as reaching it and would give -1.
    return point == table.p[0] ? 0 : TableSearch(table).bisect(point, -1, table.n);
}

ivec locate(const KAJvec<float>& table, const KAJvec<float>& points)
{
    return mapped(points, [&](float point) { return locate(table, point); });
}

float minstep(const KAJvec<float>& table, int& position)
{
    position = 0;
    // Steps are signed, so in a descending table the smallest is the steepest drop. Fewer than two
    // entries give 0.
    float smallest = table.n < 2 ? 0 : table.p[1] - table.p[0];
    for (int i = 2; i < table.n; ++i) {
        if (const float step = table.p[i] - table.p[i - 1]; step < smallest) {
            smallest = step;
            position = i;
        }
    }
    return smallest;
}

float minstep(const KAJvec<float>& table)
{
    int position = 0;
    return minstep(table, position);
}

void interp(const KAJvec<float>& values, const KAJvec<float>& abscissae, const KAJvec<float>& points,
            KAJvec<float>& out, std::string_view method)
{
    // Writing the results would overwrite the table still being read, so copies are used. `out`
    // may be `points`, since each point is read before its slot is written.
    if (&out == &values || &out == &abscissae)
        return interp(KAJvec<float>(values), KAJvec<float>(abscissae), KAJvec<float>(points), out, method);
    verify(values.n >= abscissae.n, checks::InterpolationValues);
    verify(values.n == 1 || !abscissae.empty(), checks::Vector<float>.ConstSubscript);
    const int count = std::min(values.size(), abscissae.size());
    // A curve needs two pairs; with fewer, every point gets the first value, or zero without
    // values.
    if (count < 2)
        return out.assign(points.n, values.empty() ? 0 : values.p[0]);

    // Abscissae without a value are cut off, so the search cannot return an interval that has no
    // value.
    const Curve curve{Samples(abscissae).first(count), values};
    const bool quadratic = method == "quad";
    const bool blocky = method == "blocky";
    TableSearch search(curve.X);
    out.resize(points.n);
    for (int i = 0; i < points.n; ++i) {
        const float point = points.p[i];
        const int interval = search.next(point);
        out.p[i] = quadratic ? curve.quadratic(point, interval)
                   : blocky  ? curve.blocky(interval)
                             : curve.linear(point, interval);
    }
}

void interpPositions(const KAJvec<float>& values, const KAJvec<float>& positions, KAJvec<float>& out,
                     std::string_view method)
{
    if (&out == &values)
        return interpPositions(KAJvec<float>(values), KAJvec<float>(positions), out, method);
    resizeLike(out, positions);
    resample(values, positions, out.p, method);
}

void interpRows(const KAJmat<float>& values, const KAJmat<float>& positions, KAJmat<float>& out,
                std::string_view method)
{
    if (&out == &values)
        return interpRows(KAJmat<float>(values), KAJmat<float>(positions), out, method);
    resizeLike(out, positions);
    // Row r of `values` serves row r of `positions`, so `values` needs at least as many rows.
    for (int r = 0; r < positions.rows; ++r)
        resample(values.rowSpan(r), positions.rowSpan(r), out[r], method);
}

KAJmat<float> lookup(const KAJvec<float>& table, const KAJmat<float>& positions)
{
    // nearestSample needs at least one entry, so an empty table gives an empty matrix rather than
    // zeros. Otherwise positions beyond the table take its end entries.
    if (table.empty() || positions.empty())
        return {};
    return mapped(positions,
                  [entries = Samples(table)](float position) { return nearestSample(entries, position); });
}

} // namespace kaj
