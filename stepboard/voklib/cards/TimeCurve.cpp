#include "voklib/cards/TimeCurve.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>

namespace {

float Limited(double number)
{
    constexpr double largest = 1e30;
    return std::isnan(number) ? 0 : static_cast<float>(std::clamp(number, -largest, largest));
}

template <class Sample>
void AddRamp(double first, double step, std::span<Sample> samples)
{
    const int count = static_cast<int>(samples.size());
    for (int i = 0; i < count; ++i)
        samples[i] += static_cast<Sample>(first + step * i);
}

} // namespace

TimeCurve CurveOf(std::span<const SeismicPick> rows, double SeismicPick::*value)
{
    TimeCurve curve;
    curve.reserve(rows.size());
    for (const SeismicPick& row : rows)
        curve.push_back({row.Time, row.*value});
    LimitToSamples(curve);
    return curve;
}

void LimitToSamples(TimeCurve& curve)
{
    for (CurvePoint& point : curve)
        point = {Limited(point.Time), Limited(point.Value)};
}

void SortByTime(TimeCurve& curve)
{
    if (!std::ranges::is_sorted(curve, {}, &CurvePoint::Time))
        std::ranges::stable_sort(curve, {}, &CurvePoint::Time);
}

template <std::floating_point Sample>
void AddSampledCurve(const TimeCurve& curve, CurveShape shape, double interval, double weight,
                     std::span<Sample> samples, double start)
{
    if (curve.empty())
        return;

    const int count = static_cast<int>(samples.size());
    int first = 0;
    const CurvePoint* earlier = &curve.front();
    for (const CurvePoint& later : curve) {
        const int end =
            std::clamp(numerics::truncate_to(std::ceil((later.Time - start) / interval)), first, count);
        const bool slopes = shape == CurveShape::Linear && later.Time > earlier->Time;
        const double slope = slopes ? (later.Value - earlier->Value) / (later.Time - earlier->Time) : 0;
        const double value =
            slopes ? earlier->Value + slope * (start + first * interval - earlier->Time) : later.Value;
        AddRamp(weight * value, weight * slope * interval, samples.subspan(first, end - first));
        first = end;
        earlier = &later;
    }
    AddRamp(weight * curve.back().Value, 0, samples.subspan(first));
}

template void AddSampledCurve(const TimeCurve&, CurveShape, double, double, std::span<float>, double);
template void AddSampledCurve(const TimeCurve&, CurveShape, double, double, std::span<double>, double);
