#include "numerics/Moveout.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <cmath>

namespace numerics {
namespace {

template <class Real>
void add_interpolated(MoveoutInterpolation mode, std::span<const float> times, std::span<const Real> trace,
                      std::span<Real> sums)
{
    constexpr double snapDistance = 0.05;
    require(sums.size() >= times.size(), "the output trace is shorter than its time table");
    const std::ptrdiff_t lastSample = std::ssize(trace) - 1;
    const auto timeLimit = static_cast<double>(std::min(times.size(), trace.size()));
    for (std::size_t output = 0; output < times.size(); ++output) {
        const double time = times[output];
        if (!(time >= 1 && time < timeLimit))
            continue;
        const auto sample = static_cast<std::ptrdiff_t>(time);
        const double past = time - static_cast<double>(sample);
        const double fraction = past < snapDistance ? 0 : past;
        const double here = trace[sample];
        const double after = trace[std::min(sample + 1, lastSample)];
        double change = after - here;
        if (mode != MoveoutInterpolation::Linear) {
            const double before = trace[sample - 1];
            change = (after - before) / 2 + fraction * ((before + after) / 2 - here);
        }
        sums[output] += static_cast<Real>(fraction == 0 ? here : here + fraction * change);
    }
}

template <class Real>
int last_stretched(int percent, std::span<const Real> times)
{
    const auto leastStep = static_cast<Real>(1 - percent / 100.0);
    for (int sample = static_cast<int>(times.size()) - 3; sample > 0; --sample) {
        if (times[sample + 1] - times[sample] < leastStep)
            return sample;
    }
    return 0;
}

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
            const double square = (moment - momentAbove) / (double{times[sample]} - times[sample - 1]);
            const bool isReal = square > 0 && std::isfinite(square);
            intervalVelocities[sample] =
                isReal ? static_cast<float>(std::sqrt(square)) : intervalVelocities[sample - 1];
        }
        momentAbove = moment;
    }
}

} // namespace numerics
