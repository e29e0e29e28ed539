// A function of time or depth that is given at a few points, and its sampling at a regular interval.
#pragma once

#include "voklib/cards/SeismicPick.h"

#include <concepts>
#include <span>
#include <vector>

struct CurvePoint
{
    double Time = 0; ///< Or depth.
    double Value = 0;

    bool operator==(const CurvePoint&) const = default;
};

using TimeCurve = std::vector<CurvePoint>;

/// What lies between two points.
enum class CurveShape {
    Linear,
    Blocky, ///< The value of the later point.
};

/// The times of the rows and one of their fields, in the rows' order and within `LimitToSamples`.
TimeCurve CurveOf(std::span<const SeismicPick> rows, double SeismicPick::*value);

/// Rounds to single precision, in a range that leaves room for sums. What is not a number becomes 0.
void LimitToSamples(TimeCurve& curve);

/// Stable.
void SortByTime(TimeCurve& curve);

/// Adds `weight` times the curve, at `start`, `start` + `interval`, `start` + 2 * `interval` and so on, to
/// the samples. The curve is in time order, and level beyond its ends.
template <std::floating_point Sample>
void AddSampledCurve(const TimeCurve& curve, CurveShape shape, double interval, double weight,
                     std::span<Sample> samples, double start = 0);
