/*
 * Reads traces at fractional sample positions, finds where a table of positions is compressed, and
 * computes velocities and conversion points sample by sample. Interpolation runs in two layers:
 * add_interpolated checks the lengths and chooses the mode once, then passes blocks of at most 64
 * times to a routine compiled for that mode and precision. Its results are added to the output, so
 * the caller clears the sums or lets several traces accumulate there. The stretch search relies on
 * the same kind of table, but reads only the steps between neighbouring times. Nothing is kept
 * between calls.
 */
#include "numerics/Moveout.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <array>
#include <cmath>

namespace numerics {
namespace {

constexpr int BlockLength = 64;

// Finding the samples and weighting them vectorise, and fetching them does not: hence three passes. A time
// outside the trace fetches sample 1 and drops the result. Before the first sample the trace reads zeros, as
// the same trace padded with zeros in front does: a time between -1 and 1 takes its part of the first sample.
template <MoveoutInterpolation mode, class Real>
void add_interpolated_block(std::span<const float> times, float timeLimit, std::span<const Real> trace,
                            Real* sums)
{
    constexpr float snapDistance = 0.05F;
    const auto is_inside = [timeLimit](float time) { return time > -1 && time < timeLimit; };
    const int count = static_cast<int>(times.size());
    const int lastSample = static_cast<int>(trace.size()) - 1;

    std::array<int, BlockLength> samples, nextSamples;
    for (int output = 0; output < count; ++output) {
        // The range test comes before the conversion because a NaN or a huge time has no int
        // value. A time of -0.25 floors to -1, so its fraction is 0.75 and in linear mode it adds
        // 0.75 of sample 0.
        samples[output] = is_inside(times[output]) ? static_cast<int>(std::floor(times[output])) : 1;
        // Held at the last sample, so that a time within the final interval does not read past the
        // trace.
        nextSamples[output] = std::min(samples[output] + 1, lastSample);
    }

    const auto at = [trace](int sample) { return sample < 0 ? Real{0} : trace[sample]; };
    std::array<Real, BlockLength> before, here, after;
    for (int output = 0; output < count; ++output) {
        if constexpr (mode == MoveoutInterpolation::Quadratic)
            before[output] = at(samples[output] - 1);
        here[output] = at(samples[output]);
        after[output] = trace[nextSamples[output]];
    }

    for (int output = 0; output < count; ++output) {
        const Real fraction = times[output] - static_cast<float>(samples[output]);
        Real change = after[output] - here[output];
        if constexpr (mode == MoveoutInterpolation::Quadratic) {
            // The parabola through the three samples: with 1, 3, 2 and a fraction of 0.5, the
            // curvature is -1.5, the change 0.5 - 0.75 = -0.25, and the value 3 - 0.125 = 2.875.
            const Real curvature = (before[output] + after[output]) / 2 - here[output];
            change = (after[output] - before[output]) / 2 + fraction * curvature;
        }
        // The snap works on one side only: 7.03 takes sample 7 unchanged, while 7.97 is
        // interpolated.
        const Real value = here[output] + (fraction < snapDistance ? 0 : fraction * change);
        sums[output] += is_inside(times[output]) ? value : 0;
    }
}

template <class Real>
void add_interpolated(MoveoutInterpolation mode, std::span<const float> times, std::span<const Real> trace,
                      std::span<Real> sums)
{
    using enum MoveoutInterpolation;
    require(sums.size() >= times.size(), "the output trace is shorter than its time table");
    // The block routine reads sample 1 for times outside the trace, so a trace without one must be
    // turned away here.
    if (trace.size() < 2)
        return;
    // A time past the trace's last sample reads what zeros there give: the caller ends the trace with one.
    const auto timeLimit = static_cast<float>(trace.size());
    const auto add_block =
        mode == Linear ? add_interpolated_block<Linear, Real> : add_interpolated_block<Quadratic, Real>;
    for (std::size_t first = 0; first < times.size(); first += BlockLength) {
        const std::size_t count = std::min<std::size_t>(BlockLength, times.size() - first);
        add_block(times.subspan(first, count), timeLimit, trace, &sums[first]);
    }
}

// Finds the last compressed step by searching from the end. An unstretched table advances by 1 per
// sample; with 30 percent, a step below 0.7 counts as stretched, and so does a step backwards. A
// step that is NaN, as between two infinite times, compares false and does not count.
template <class Real>
int last_stretched(int percent, std::span<const Real> times)
{
    const auto leastStep = static_cast<Real>(1 - percent / 100.0);
    const auto is_stretched = [&](int sample) { return times[sample + 1] - times[sample] < leastStep; };

    // Most of a trace is not stretched, and a block of it is passed over with vector instructions.
    int last = static_cast<int>(times.size()) - 3;
    for (; last >= BlockLength; last -= BlockLength) {
        int stretched = 0;
        for (int sample = last - BlockLength + 1; sample <= last; ++sample)
            stretched += is_stretched(sample);
        // Leaves `last` at the top of the block that holds a stretched step, for the loop below to
        // find the exact one. That loop also covers the samples left when fewer than a block
        // remain.
        if (stretched > 0)
            break;
    }
    while (last > 0 && !is_stretched(last))
        --last;
    // A table of fewer than three times starts the search below 0.
    return std::max(last, 0);
}

// Each round recomputes the distance from the previous estimate. With a ratio of 2, a squared
// depth of 1000000, an offset of 1000 and an estimate of 500, the radicand is 4.75 and the new
// estimate about 685; the next round gives about 699. Rounds end once the relative change is at
// most 0.0001, or when the radicand is not positive, which keeps the latest estimate.
float conversion_point(float velocityRatio, float squaredDepth, float estimate, float offset)
{
    constexpr int mostRounds = 10;
    constexpr float tolerance = 0.0001f;
    const float squaredRatio = velocityRatio * velocityRatio;
    for (int round = 0; round < mostRounds && squaredDepth > 0; ++round) {
        const float radicand = estimate * estimate / squaredDepth * (squaredRatio - 1) + squaredRatio;
        if (radicand <= 0)
            break;
        const float legRatio = std::sqrt(radicand);
        const float previous = std::exchange(estimate, legRatio * offset / (legRatio + 1));
        if (std::abs(1 - previous / estimate) <= tolerance)
            break;
    }
    return estimate;
}

} // namespace

void nmo_interpolate(MoveoutInterpolation mode, std::span<const float> times, std::span<const float> trace,
                     std::span<float> sums)
{
    add_interpolated(mode, times, trace, sums);
}

void nmo_interpolate_d(MoveoutInterpolation mode, std::span<const float> times, std::span<const double> trace,
                       std::span<double> sums)
{
    add_interpolated(mode, times, trace, sums);
}

int nmo_stretch_mute_index(int percent, std::span<const float> times)
{
    return last_stretched(percent, times);
}
int nmo_stretch_mute_index_d(int percent, std::span<const double> times)
{
    return last_stretched(percent, times);
}

void converted_wave_iterate(std::span<const float> velocityRatios, std::span<const float> squaredDepths,
                            std::span<float> conversionPoints, float offset)
{
    const auto improved = [offset](float velocityRatio, float squaredDepth, float estimate) {
        return conversion_point(velocityRatio, squaredDepth, estimate, offset);
    };
    // The estimates are read from and written to the same array, so the caller must fill it first.
    elementwise(FloatsOut(conversionPoints), improved, FloatsIn(velocityRatios), FloatsIn(squaredDepths),
                FloatsIn(conversionPoints));
}

void dix_interval_velocity(std::span<const float> rmsVelocities, std::span<const float> times,
                           std::span<float> intervalVelocities)
{
    const std::size_t count = std::min({rmsVelocities.size(), times.size(), intervalVelocities.size()});
    double momentAbove = 0;
    for (std::size_t sample = 0; sample < count; ++sample) {
        const double rms = rmsVelocities[sample];
        const double moment = rms * rms * times[sample];
        if (sample == 0) {
            intervalVelocities[0] = rmsVelocities[0];
        } else {
            // The unit of time cancels out. Velocities of 2000 at time 1 and 2200 at time 2 give
            // 9680000 - 4000000 = 5680000, whose root is about 2383. Equal times divide by zero,
            // and the test below rejects the infinity or NaN.
            const double square = (moment - momentAbove) / (double{times[sample]} - times[sample - 1]);
            const bool isReal = square > 0 && std::isfinite(square);
            intervalVelocities[sample] =
                isReal ? static_cast<float>(std::sqrt(square)) : intervalVelocities[sample - 1];
        }
        // Updated even where the result was rejected, since the next interval starts at this
        // sample.
        momentAbove = moment;
    }
}

} // namespace numerics
