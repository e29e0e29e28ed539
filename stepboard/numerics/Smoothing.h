// Running means of traces and Gaussian smoothing of panels. Lengths are in samples; a result may be
// stored over its input. Running sums are kept in double, so weak samples survive a strong arrival.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Strided.h"

#include <span>

namespace numerics {

/// The gain of automatic gain control: 1 over the running mean of |x|, and 0 where that is 0 or not
/// finite. The window's length changes linearly from `firstLength` to `lastLength`. An odd window sums
/// one sample fewer than it divides by, so one below 2 samples gives 0.
void running_abs_mean(std::span<const float> samples, int firstLength, int lastLength,
                      std::span<float> gains);

/// A centred mean over the next odd length. The trace is continued by reflection through its end points,
/// so a straight line stays one.
void running_mean_reflect(FloatsIn x, FloatsOut y, int length);
void running_mean_reflect_d(DoublesIn x, DoublesOut y, int length);

/// A moving average, if `length` is at least 2 and below the count. An even window reaches one sample
/// further down than up, the first value enters no mean, and the ends repeat the nearest mean.
void boxcar_smooth(std::span<float> values, int length);
/// Each row on its own.
void boxcar_smooth(MatrixView<float> rows, int length);

/// Convolves the rows and then the columns with a Gaussian cut off at 3 `sigma`, and not renormalised.
/// Beyond the edges are zeros. A `sigma` of 0 or less copies.
void gaussian_smooth(float sigma, MatrixView<const float> panel, MatrixView<float> smoothed);

} // namespace numerics
