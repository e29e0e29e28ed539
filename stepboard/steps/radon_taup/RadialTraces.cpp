/*
 * Resamples an offset gather along straight lines through offset 0 and puts the result back on the
 * gather's own rows. AnalyseOffsets comes first, since it corrects signs in place and sets the
 * spacing that MakeFan and PaddedPositions work from. ForwardRadial then fills a panel with one
 * row per velocity and one column per window sample, and InverseRadial or InterpolateRadial reads
 * such a panel back into gather rows. All three take one time at a time, where a line's offset is
 * its velocity times that time. The two that write back search those offsets by bisection, so
 * velocities must ascend and times must not be negative.
 */
#include "steps/radon_taup/RadialTraces.h"

#include "voklib/containers/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString RiseAndFall =
    "Offsets increase and then decrease. Sorting error, or data is not 2D. Please resort and resubmit. \n";
const QString NotIncreasing = "Offsets must be increasing. Please resort and resubmit. \n";

/// The largest index whose value is at or below `value` in an ascending list; -1 below the first.
int AtOrBelow(std::span<const float> ascending, float value)
{
    // upper_bound finds the first value above, so one less is the last at or below; of equal
    // values it is the last one: in 0, 0, 50 the value 0 gives 1.
    return static_cast<int>(std::upper_bound(ascending.begin(), ascending.end(), value) - ascending.begin()) -
           1;
}

} // namespace

QString AnalyseOffsets(RadialOffsets& analysis)
{
    std::vector<float>& x = analysis.Offsets;
    const int n = static_cast<int>(x.size());
    if (n < 2)
        return NotIncreasing;
    const auto [least, greatest] = std::ranges::minmax_element(x);
    analysis.Split = *least < 0;
    if (!analysis.Split) {
        // A strict peak such as 100, 300, 200 cannot come from one sorted spread. It is looked for
        // only while no offset is negative, as signed offsets already tell the two arms apart.
        for (int i = 1; i + 1 < n; ++i)
            if (x[i - 1] < x[i] && x[i] > x[i + 1])
                return RiseAndFall;
        const auto nearest = std::ranges::min_element(x, {}, [](float value) { return std::abs(value); });
        const int a = static_cast<int>(nearest - x.begin());
        if (*least > 0 && a > 0 && a < n - 1) {
            analysis.Split = true;
            // The nearest trace joins the arm whose next trace is the farther one, which keeps the
            // steps even. In 250, 150, 100, 200, 300 the right neighbour 200 exceeds 150, so only
            // the first two are negated: -250, -150, 100, 200, 300. In 300, 200, 100, 150, 250 the
            // 100 is negated too.
            const int armEnd = x[a + 1] > x[a - 1] ? a - 1 : a;
            for (int i = 0; i <= armEnd; ++i)
                x[i] = -x[i];
        }
    }
    float step = x[1] - x[0];
    for (int i = 2; i < n; ++i)
        step = std::min(step, x[i] - x[i - 1]);
    if (step < 0)
        return NotIncreasing;
    // Repeated offsets are allowed, but a spacing of 0 would give the fan a velocity step of 0.
    // The smallest step is therefore taken again among the distinct values, of which there must be
    // two.
    if (step == 0) {
        std::vector<float> distinct = x;
        std::ranges::sort(distinct);
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        if (distinct.size() < 2)
            return NotIncreasing;
        step = distinct[1] - distinct[0];
        for (std::size_t i = 2; i < distinct.size(); ++i)
            step = std::min(step, distinct[i] - distinct[i - 1]);
    }
    analysis.Spacing = 0.75F * step;
    return {};
}

QString MakeFan(float minimumVelocity, float maximumVelocity, float spacing, float span, bool split, int cap,
                RadialFan& fan)
{
    // Neighbouring lines drift apart by half a spacing over the span: a spacing of 75 and 3 s give
    // a step of 12.5, and velocities from 500 to 3000 then ask for 2500 / 12.5 + 1 = 201 traces.
    const auto step = static_cast<float>(double(spacing) / (2.0 * span));
    const float wanted = (maximumVelocity - minimumVelocity) / step + 1;
    // The bound comes before the conversion because a float beyond the range of int has no defined
    // result; infinity and NaN fail the comparison and take the bound as well.
    fan.Wanted = wanted < 1e7F ? static_cast<int>(wanted) : 10000000;
    fan.Split = split;
    fan.Velocities.clear();
    int count = std::min(fan.Wanted, cap);
    const QString tooFew =
        "Radial Transform Filter: the velocity range gives fewer than two radial traces a side.";
    if (split) {
        const int half = count / 2;
        if (half < 2)
            return tooFew;
        // Each side gets half the count, and its step is stretched to end on the maximum velocity:
        // 201 traces give 100 a side, 2500 / 99 or about 25.3 apart. The cap thus widens the step
        // here, whereas in the one-sided fan it leaves out the highest velocities.
        const float halfStep = (maximumVelocity - minimumVelocity) / static_cast<float>(half - 1);
        for (int i = half - 1; i >= 0; --i)
            fan.Velocities.push_back(-(minimumVelocity + static_cast<float>(i) * halfStep));
        for (int i = 0; i < half; ++i)
            fan.Velocities.push_back(minimumVelocity + static_cast<float>(i) * halfStep);
    } else {
        if (count < 2)
            return tooFew;
        for (int j = 0; j < count; ++j)
            fan.Velocities.push_back(minimumVelocity + static_cast<float>(j) * step);
    }
    return {};
}

std::vector<float> PaddedPositions(const RadialOffsets& offsets)
{
    // Needs at least one offset, and a spacing above 0 to keep the positions ascending.
    std::vector<float> positions{offsets.Offsets.front() - offsets.Spacing};
    positions.insert(positions.end(), offsets.Offsets.begin(), offsets.Offsets.end());
    positions.push_back(offsets.Offsets.back() + offsets.Spacing);
    return positions;
}

std::vector<int> LiveEnds(const RadialFan& fan, const RadialOffsets& offsets, std::span<const float> times)
{
    const auto [least, greatest] = std::ranges::minmax_element(offsets.Offsets);
    const int samples = static_cast<int>(times.size());
    std::vector<int> ends;
    for (const float velocity : fan.Velocities) {
        const float edge = velocity < 0 ? *least : *greatest;
        const auto position = [&](int k) { return velocity * times[k]; };
        const bool ascending = position(samples - 1) >= position(0);
        // Bisection between two bounds outside the window, so that low can end at -1, where even
        // the first sample is past the edge, or at the last sample, where the line stays inside.
        // The comparison turns round for negative velocities, whose positions fall with time. The
        // window must hold at least one time.
        int low = -1, high = samples;
        while (high - low > 1) {
            const int middle = (high + low) >> 1;
            if ((edge >= position(middle)) == ascending)
                low = middle;
            else
                high = middle;
        }
        // A falling line that starts exactly on the edge would end the search at -1, though its
        // first sample still lies on the spread.
        ends.push_back(edge == position(0) ? 0 : low);
    }
    return ends;
}

void ForwardRadial(const RadialGather& gather, const RadialFan& fan, std::span<const float> times,
                   RadialInterpolation method, numerics::MatrixView<float> panel)
{
    const int rows = gather.Rows.rows();
    const int traces = rows - 2;
    const int count = fan.Count();
    KAJvec<float> column(rows), positions(rows), radial(count), values(count);
    for (int i = 0; i < rows; ++i)
        positions[i] = gather.Positions[i];
    const char* const how = method == RadialInterpolation::Quadratic ? "quad" : "linear";
    for (std::size_t k = 0; k < times.size(); ++k) {
        const auto sample = static_cast<std::ptrdiff_t>(gather.FirstSample + k);
        for (int i = 0; i < rows; ++i)
            column[i] = gather.Rows[i][sample];
        for (int j = 0; j < count; ++j)
            radial[j] = fan.Velocities[j] * times[k];
        if (method == RadialInterpolation::Nearest) {
            // The upper limit is the row of the last live trace, so the zero row beyond it is not
            // picked; index 0 is the zero row before the first.
            for (int j = 0; j < count; ++j)
                values[j] = column[std::clamp(kaj::locate(positions, radial[j]), 0, traces)];
        } else {
            kaj::interp(column, positions, radial, values, how);
        }
        for (int j = 0; j < count; ++j)
            panel[j][static_cast<std::ptrdiff_t>(k)] = values[j];
    }
}

void InverseRadial(numerics::MatrixView<const float> panel, const RadialFan& fan,
                   std::span<const float> times, const RadialGather& gather)
{
    const int rows = gather.Rows.rows();
    const int count = fan.Count();
    std::vector<float> radial(count);
    std::vector<int> below(rows);
    for (std::size_t k = 0; k < times.size(); ++k) {
        for (int j = 0; j < count; ++j)
            radial[j] = fan.Velocities[j] * times[k];
        for (int i = 0; i < rows; ++i)
            below[i] = std::clamp(AtOrBelow(radial, gather.Positions[i]), 0, count - 1);
        const auto sample = static_cast<std::ptrdiff_t>(gather.FirstSample + k);
        for (int i = 0; i + 1 < rows; ++i) {
            const int m = below[i];
            if (below[i + 1] > m && m >= 1 && m <= count - 2)
                gather.Rows[i][sample] = panel[m][static_cast<std::ptrdiff_t>(k)];
        }
    }
}

void InterpolateRadial(numerics::MatrixView<const float> panel, const RadialFan& fan,
                       std::span<const float> times, const RadialGather& gather)
{
    const int rows = gather.Rows.rows();
    const int count = fan.Count();
    std::vector<float> radial(count);
    for (std::size_t k = 0; k < times.size(); ++k) {
        for (int j = 0; j < count; ++j)
            radial[j] = fan.Velocities[j] * times[k];
        const auto sample = static_cast<std::ptrdiff_t>(gather.FirstSample + k);
        const auto column = static_cast<std::ptrdiff_t>(k);
        for (int i = 0; i < rows; ++i) {
            const float position = gather.Positions[i];
            const int m = AtOrBelow(radial, position);
            // Both m and m + 1 must lie inside the outermost lines, hence count - 3, and they must
            // differ for the division below. A position of 110 between lines at 100 and 140 gives
            // a share of 0.25.
            if (m < 1 || m > count - 3 || !(radial[m + 1] > radial[m]))
                continue;
            const float share = (position - radial[m]) / (radial[m + 1] - radial[m]);
            gather.Rows[i][sample] = std::lerp(panel[m][column], panel[m + 1][column], share);
        }
    }
}

std::vector<float> MuteTaper(int count, float fraction, float level)
{
    int rounded = static_cast<int>(std::round(static_cast<float>(count) * fraction));
    rounded = std::max(rounded, 3);
    // At most half the count, so that the two tapers never overlap.
    const int length = count / 2 > rounded ? rounded : count / 2;
    const auto angle = static_cast<float>(std::numbers::pi / (length + 1));
    std::vector<float> taper;
    for (int i = 0; i < length; ++i)
        taper.push_back((1 + level) / 2 + (1 - level) / 2 * std::cos(static_cast<float>(i + 1) * angle));
    std::vector<float> weights = taper;
    // Ten traces with a fraction of 0.3 and a level of 0 give 0.85, 0.5, 0.15, four zeros, then
    // the same taper mirrored, ten weights in all.
    weights.insert(weights.end(), std::max(count - 2 * length, 0), level);
    weights.insert(weights.end(), taper.rbegin(), taper.rend());
    return weights;
}
