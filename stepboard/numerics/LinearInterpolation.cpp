/*
 * Evaluates piecewise linear functions at whole samples, and inverts a rising function tabulated
 * on a uniform axis. The float and double entry points share two templates: `interpolate` takes
 * fractional node positions and searches afresh for the bracket of a sample between the ends,
 * while `interpolate_whole` takes integer positions and walks a cursor along them.
 * `interp_linear_uniform` walks a similar cursor along y. The cursors never step back, so both the
 * nodes and the points asked for have to ascend.
 */
#include "numerics/LinearInterpolation.h"

#include "numerics/CheckedConversion.h"
#include "numerics/OrderStatistics.h"

#include <algorithm>

namespace numerics {
namespace {

enum class Ends { Held, Extrapolated };

template <class Real>
void interpolate(Strided<const Real> values, FloatsIn positions, Strided<Real> samples, Ends ends)
{
    positions = positions.part(0, values.size());
    const auto last = static_cast<int>(positions.size()) - 1;
    if (last < 0)
        return;
    // The whole parts decide which samples belong to the ends: with positions 2.7 and 5.2, samples
    // up to 2 and from 5 on go to `beyond`, and only 3 and 4 are bracketed.
    const int firstSample = truncate_to(positions[0]);
    const int lastSample = truncate_to(positions[last]);
    const auto onLine = [&](int node, int other, int sample) {
        const Real distance = static_cast<Real>(sample) - positions[node];
        return values[node] +
               (values[other] - values[node]) * distance / (positions[other] - positions[node]);
    };
    // A single node has no neighbour to draw a line through, so its value holds in either mode.
    const auto beyond = [&](int end, int neighbour, int sample) {
        return ends == Ends::Held || last == 0 ? values[end] : onLine(end, neighbour, sample);
    };
    for (int sample = 0; sample < samples.size(); ++sample) {
        if (sample <= firstSample) {
            samples[sample] = beyond(0, 1, sample);
        } else if (sample >= lastSample) {
            samples[sample] = beyond(last, last - 1, sample);
        } else {
            const Bracket bracket = vec_bisect(sample, positions);
            // The sample lies strictly between firstSample and lastSample, so there are at least
            // two nodes and the clamp's bounds are in order.
            const int node = std::clamp(bracket.Below, 0, last - 1);
            samples[sample] = bracket.Found ? values[bracket.Below + 1] : onLine(node, node + 1, sample);
        }
    }
}

template <class Real>
void interpolate_whole(std::span<const int> positions, std::span<const Real> values, std::span<Real> samples)
{
    const std::size_t count = std::min(positions.size(), values.size());
    if (count == 0)
        return;
    std::size_t next = 0;
    for (std::ptrdiff_t sample = 0; sample < std::ssize(samples); ++sample) {
        // Stops at the first node after the sample. Where nodes coincide the last one counts, and
        // the divisor below is at least 1.
        while (next < count && positions[next] <= sample)
            ++next;
        if (next == 0 || next == count) {
            samples[sample] = values[next == 0 ? 0 : count - 1];
        } else {
            const std::ptrdiff_t start = positions[next - 1];
            // Nodes 2 and 6 with values 10 and 30 give sample 3 the weight 0.25, hence 7.5 + 7.5 =
            // 15.
            const Real weight =
                static_cast<Real>(sample - start) / static_cast<Real>(positions[next] - start);
            samples[sample] = (1 - weight) * values[next - 1] + weight * values[next];
        }
    }
}

} // namespace

void interp_linear(FloatsIn values, FloatsIn positions, FloatsOut samples)
{
    interpolate(values, positions, samples, Ends::Held);
}
void interp_linear_d(DoublesIn values, FloatsIn positions, DoublesOut samples)
{
    interpolate(values, positions, samples, Ends::Held);
}

void interp_linear_extrapolate(FloatsIn values, FloatsIn positions, FloatsOut samples)
{
    interpolate(values, positions, samples, Ends::Extrapolated);
}

void interp_nodes(std::span<const int> positions, std::span<const float> values, std::span<float> samples)
{
    interpolate_whole(positions, values, samples);
}

void interp_nodes_d(std::span<const int> positions, std::span<const double> values, std::span<double> samples)
{
    interpolate_whole(positions, values, samples);
}

void interp_linear_uniform(UniformAxis xAxis, std::span<const float> y, UniformAxis yAxis, float below,
                           float above, std::span<float> x)
{
    if (y.empty())
        return;
    std::size_t next = 1;
    for (std::size_t point = 0; point < x.size(); ++point) {
        const float wanted = yAxis.First + static_cast<float>(point) * yAxis.Interval;
        while (next < y.size() && y[next] < wanted)
            ++next;
        // This comes before the test for the end of y, because a y of one element starts with
        // `next` already there.
        if (wanted <= y[0]) {
            x[point] = wanted < y[0] ? below : xAxis.First;
        } else if (next == y.size()) {
            x[point] = above;
        } else {
            const float start = xAxis.First + static_cast<float>(next - 1) * xAxis.Interval;
            // With y = 0, 10, 30 and 20 wanted, `next` is 2 and x lies 1.5 intervals after the
            // first.
            x[point] = start + xAxis.Interval * (wanted - y[next - 1]) / (y[next] - y[next - 1]);
        }
    }
}

} // namespace numerics
