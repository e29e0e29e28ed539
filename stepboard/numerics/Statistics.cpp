/*
 * Computes weighted and plain moments of arrays, gains for the windows of a trace, and a distance
 * in the plane. The moments build on one another: deviations are taken from the weighted mean, the
 * weighted variance is a ratio of two deviation sums, and skewness and kurtosis use that variance
 * as their unit. A change to an inner one therefore alters those above it.
 */
#include "numerics/Statistics.h"

#include "numerics/Elementwise.h"
#include "numerics/Reductions.h"

#include <functional>

namespace numerics {
namespace {

/// The sum of ((|weight| value - weighted mean) / unit)^exponent.
float deviation_sum(FloatsIn weights, FloatsIn values, float exponent, float unit = 1)
{
    // The mean uses the signed weights, while the terms use their magnitudes. The exponents passed
    // in are whole numbers; a fractional one would turn each negative deviation into NaN.
    const float mean = weighted_mean(weights, values);
    const auto term = [=](float weight, float value) {
        return std::pow((std::abs(weight) * value - mean) / unit, exponent);
    };
    return sum_of<float>(term, weights, values);
}

double count_of(FloatsIn weights, FloatsIn values)
{
    return static_cast<double>(std::min(weights.size(), values.size()));
}

double standard_moment(FloatsIn weights, FloatsIn values, float exponent)
{
    return deviation_sum(weights, values, exponent, weighted_variance(weights, values)) /
           count_of(weights, values);
}

} // namespace

float weighted_mean(FloatsIn weights, FloatsIn values)
{
    // Trimming the weights makes the divisor cover the same elements as the sum when there are
    // more weights than values.
    return sum_of<float>(std::multiplies(), weights, values) / vec_sum(weights.part(0, values.size()));
}

float weighted_rms(FloatsIn weights, FloatsIn values)
{
    const auto term = [](float weight, float value) { return value * value * weight; };
    return std::sqrt(sum_of<float>(term, weights, values) / vec_sum(weights.part(0, values.size())));
}

float weighted_std_dev(FloatsIn weights, FloatsIn values)
{
    const float rms = weighted_rms(weights, values);
    const float mean = weighted_mean(weights, values);
    return std::sqrt(rms * rms - mean * mean);
}

float centroid(FloatsIn weights, FloatsIn values)
{
    const auto term = [](float weight, float value) { return std::abs(weight) * value; };
    return sum_of<float>(term, weights, values) / vec_sum_abs(weights.part(0, values.size()));
}

float weighted_variance(FloatsIn weights, FloatsIn values)
{
    // Weights 1, 3 and values 2, 4 have a mean of 3.5 and deviations of -1.5 and 8.5, so the ratio
    // is 74.5 / 7, and n - 1 is 1.
    const float ratio = deviation_sum(weights, values, 2) / deviation_sum(weights, values, 1);
    return static_cast<float>(ratio / (count_of(weights, values) - 1));
}

float weighted_skewness(FloatsIn weights, FloatsIn values)
{
    return static_cast<float>(standard_moment(weights, values, 3));
}

float weighted_kurtosis(FloatsIn weights, FloatsIn values)
{
    constexpr double kurtosisOfGaussian = 3;
    return static_cast<float>(standard_moment(weights, values, 4) - kurtosisOfGaussian);
}

float vec_variance(FloatsIn values)
{
    const auto count = static_cast<float>(values.size());
    // The values -1 and 1 have a centre of 1, not 0, and so a variance of 4.
    const float centre = vec_sum_abs(values) / count;
    return sum_of<float>([centre](float value) { return (value - centre) * (value - centre); }, values) /
           (count - 1);
}

float vec_std_dev(FloatsIn values) { return std::sqrt(vec_variance(values)); }

std::vector<WindowGain> window_rms_gains(std::span<const float> samples, int windowLength)
{
    constexpr float targetRms = 8192;
    const std::ptrdiff_t length = windowLength == 0 ? std::ssize(samples) : windowLength;
    std::vector<WindowGain> gains;
    // Ten samples and a length of 4 hold 2 whole windows, which gives 3 overlapping ones starting
    // at 0, 2 and 4. A trace shorter than the window gives -1, and the loop does not run.
    const std::ptrdiff_t count = length > 0 ? 2 * (std::ssize(samples) / length) - 1 : 0;
    for (std::ptrdiff_t window = 0; window < count; ++window) {
        // Multiplying before halving keeps odd lengths from drifting: a length of 5 starts at 0,
        // 2, 5.
        const std::ptrdiff_t start = window * length / 2;
        const float rms =
            std::sqrt(vec_sum_squares(samples.subspan(start, length)) / static_cast<float>(length));
        gains.push_back({static_cast<int>(start + length / 2), targetRms / rms});
    }
    return gains;
}

double distance2d(double firstX, double firstY, double secondX, double secondY)
{
    return std::sqrt(squared_magnitude(dcomplex(secondX - firstX, secondY - firstY)));
}

} // namespace numerics
