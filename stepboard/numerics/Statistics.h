// The moments behind the spectral and statistical attributes. Several are not the textbook quantities of
// their names; stored attributes depend on them as they are. A zero divisor gives infinity or NaN.
#pragma once

#include "numerics/Strided.h"

#include <cmath>
#include <span>
#include <vector>

namespace numerics {

float weighted_mean(FloatsIn weights, FloatsIn values);
float weighted_rms(FloatsIn weights, FloatsIn values);
/// sqrt(rms^2 - mean^2)
float weighted_std_dev(FloatsIn weights, FloatsIn values);
/// The mean under the magnitudes of the weights.
float centroid(FloatsIn weights, FloatsIn values);

// With d = |weight| value - weighted_mean, and V the first of them:

/// sum(d^2) / sum(d) / (n - 1)
float weighted_variance(FloatsIn weights, FloatsIn values);
/// The mean of (d / V)^3.
float weighted_skewness(FloatsIn weights, FloatsIn values);
/// The mean of (d / V)^4, less 3.
float weighted_kurtosis(FloatsIn weights, FloatsIn values);

/// About the mean magnitude, so the sample variance only of values that are not negative.
float vec_variance(FloatsIn values);
float vec_std_dev(FloatsIn values);

struct WindowGain
{
    int Centre;
    float Gain; ///< brings the window to an rms of 8192
};

/// For each whole window, the windows overlapping by half. A length of 0 means the whole trace.
std::vector<WindowGain> window_rms_gains(std::span<const float> samples, int windowLength);

double distance2d(double firstX, double firstY, double secondX, double secondY);
inline bool is_not_nan(float value) { return !std::isnan(value); }
inline bool is_not_nan_d(double value) { return !std::isnan(value); }

} // namespace numerics
