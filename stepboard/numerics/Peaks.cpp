/*
 * Locates extrema and zero crossings between samples. Refined peaks and the direct vertex
 * functions share one parabola through three samples, but peak_refine counts positions from 1 and
 * the others count from 0.
 */
#include "numerics/Peaks.h"

#include "numerics/Elementwise.h"

namespace numerics {
namespace {

// The centre needs a neighbour on each side. Samples 1, 3, 2 give a slope of 0.5 and a curvature
// of -1.5, hence an offset of 1/6 and a value of about 3.04. Three samples in a line return the
// centre itself.
template <class Real>
Peak vertex(std::span<const Real> samples, int centre)
{
    const double before = samples[centre - 1];
    const double middle = samples[centre];
    const double slope = (samples[centre + 1] - before) / 2;
    const double curvature = slope - (middle - before);
    const double offset = curvature == 0 ? 0 : -slope / (2 * curvature);
    return {static_cast<float>(centre + offset), static_cast<float>(middle + slope * offset / 2)};
}

template <class Real>
Peak find_peak(std::span<const Real> samples, bool refine, Extremum extremum)
{
    if (samples.empty())
        return {};
    // A minimum is sought as the largest negated sample; the value returned keeps its own sign.
    const Real polarity = extremum == Extremum::Maximum ? 1 : -1;
    const auto position = static_cast<int>(position_of_largest<Order::Backward>(
        Strided<const Real>(samples), [polarity](Real sample) { return polarity * sample; }));
    const bool isInner = position > 0 && position + 1 < std::ssize(samples);
    const Peak peak = refine && isInner
                          ? vertex(samples, position)
                          : Peak{static_cast<float>(position), static_cast<float>(samples[position])};
    return {peak.Position + 1, peak.Value};
}

} // namespace

Peak peak_refine(std::span<const float> samples, bool refine, Extremum extremum)
{
    return find_peak(samples, refine, extremum);
}
Peak peak_refine_d(std::span<const double> samples, bool refine, Extremum extremum)
{
    return find_peak(samples, refine, extremum);
}

Peak parabola_vertex(std::span<const float> samples, int centre) { return vertex(samples, centre); }
Peak parabola_vertex_d(std::span<const double> samples, int centre) { return vertex(samples, centre); }

std::vector<float> zero_crossings(std::span<const float> samples)
{
    // The list starts with 0 even for an empty trace, so the loop begins at sample 1. A rise from
    // -1 to 3 at sample 5 is placed at 5 - 3/4 = 4.25.
    std::vector<float> positions{0};
    for (std::size_t sample = 1; sample < samples.size(); ++sample) {
        const float before = samples[sample - 1];
        const float value = samples[sample];
        if (value > 0 && before < 0)
            positions.push_back(static_cast<float>(sample) - value / (value - before));
        else if (value == 0)
            positions.push_back(static_cast<float>(sample));
    }
    return positions;
}

} // namespace numerics
