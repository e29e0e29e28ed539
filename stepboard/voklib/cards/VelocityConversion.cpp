#include "voklib/cards/VelocityConversion.h"

#include "numerics/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// A depth over a velocity, times this, is a two-way time in milliseconds.
constexpr double TwoWayMilliseconds = 2000;

/// The floors of what a layer adds to velocity times time, and to squared velocity times time.
constexpr double LeastPath = 1;
constexpr double LeastSquaredPath = 0.001;

double Positive(double velocity)
{
    return std::max<double>(velocity, VelocityConversion::DefaultMinimumVelocity);
}

double TravelTime(double thickness, double velocity)
{
    return TwoWayMilliseconds * thickness / Positive(velocity);
}

double Thickness(double time, double velocity) { return time * Positive(velocity) / TwoWayMilliseconds; }

/// Replaces the times or depths by the running sum of `across(step, interval velocity)`.
void ChangeDomain(TimeCurve& curve, double (*across)(double, double))
{
    double previous = 0;
    double sum = 0;
    for (CurvePoint& point : curve) {
        sum += across(point.Time - previous, point.Value);
        previous = std::exchange(point.Time, sum);
    }
}

void DepthToTime(TimeCurve& curve) { ChangeDomain(curve, TravelTime); }
void TimeToDepth(TimeCurve& curve) { ChangeDomain(curve, Thickness); }

void TakeValues(TimeCurve& curve, const TimeCurve& source, double CurvePoint::*field)
{
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i].Value = source[i].*field;
}

/// Gives each pick but the first `velocityOf(pick above, pick)`, and raises all to the minimum.
void StripLayers(TimeCurve& curve, double minimum, auto velocityOf)
{
    for (std::size_t i = curve.size(); i-- > 0;) {
        const bool isLayer = i > 0 && curve[i].Time != curve[i - 1].Time;
        curve[i].Value = std::max(isLayer ? velocityOf(curve[i - 1], curve[i]) : curve[i].Value, minimum);
    }
}

void AverageToInterval(TimeCurve& curve, double minimum)
{
    StripLayers(curve, minimum, [](CurvePoint top, CurvePoint base) {
        return std::max(base.Value * base.Time - top.Value * top.Time, LeastPath) / (base.Time - top.Time);
    });
}

/// Dix's equation.
void RmsToInterval(TimeCurve& curve, double minimum)
{
    StripLayers(curve, minimum, [](CurvePoint top, CurvePoint base) {
        const double squaredPath = base.Value * base.Value * base.Time - top.Value * top.Value * top.Time;
        return std::sqrt(std::max(squaredPath, LeastSquaredPath) / (base.Time - top.Time));
    });
    curve.front().Value = std::max(curve.front().Value, LeastSquaredPath);
}

void AverageToIntervalInDepth(TimeCurve& curve, double minimum)
{
    TimeCurve inTime = curve;
    for (CurvePoint& point : inTime)
        point.Time = TravelTime(point.Time, point.Value);
    AverageToInterval(inTime, minimum);
    TakeValues(curve, inTime, &CurvePoint::Value);
}

/// The time through a layer depends on its velocity, so Dix's equation becomes a quadratic:
/// velocity^2 - growth * velocity - RMS^2 = 0.
void RmsToIntervalInDepth(TimeCurve& curve, double minimum)
{
    CurvePoint top = curve.front();
    double topTime = TravelTime(top.Time, top.Value);
    for (CurvePoint& point : std::span(curve).subspan(1)) {
        const CurvePoint base = point;
        const double thickness = base.Time - top.Time;
        const double growth =
            (base.Value * base.Value - top.Value * top.Value) * topTime / (TwoWayMilliseconds * thickness);
        point.Value = std::max((std::hypot(growth, 2 * base.Value) + growth) / 2, minimum);
        topTime += TravelTime(thickness, point.Value);
        top = base;
    }
}

/// Gives each pick but the first the mean of the values from time 0 down to it.
void IntervalToAverage(TimeCurve& curve)
{
    double sum = curve.front().Value * curve.front().Time;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        sum += curve[i].Value * (curve[i].Time - curve[i - 1].Time);
        if (curve[i].Time != 0)
            curve[i].Value = sum / curve[i].Time;
    }
}

void IntervalToRms(TimeCurve& curve)
{
    const double topLayer = curve.front().Value;
    for (CurvePoint& point : curve)
        point.Value *= point.Value;
    IntervalToAverage(curve);
    for (CurvePoint& point : curve)
        point.Value = std::sqrt(std::abs(point.Value));
    curve.front().Value = topLayer;
}

/// A pick at time 0 takes the velocity of the next.
void TravelTimesToAverage(TimeCurve& curve, double CurvePoint::*time, double CurvePoint::*depth)
{
    double velocity = 0;
    for (auto point = curve.rbegin(); point != curve.rend(); ++point) {
        if ((*point).*time != 0)
            velocity = TwoWayMilliseconds * (*point).*depth / (*point).*time;
        point->Value = velocity;
    }
}

void ValuesInOtherDomain(TimeCurve& curve, void (*changeDomain)(TimeCurve&))
{
    TimeCurve other = curve;
    changeDomain(other);
    TakeValues(curve, other, &CurvePoint::Time);
}

} // namespace

void VelocityConversion::SetInputKind(VelocityKind kind, bool inDepth)
{
    InputKind = OutputKind = kind;
    InputInDepth = OutputInDepth = inDepth;
}

void VelocityConversion::SetOutputKindAndDepth(VelocityKind kind, bool inDepth)
{
    OutputKind = kind;
    OutputInDepth = inDepth;
}

void VelocityConversion::SortAndMerge(TimeCurve& curve)
{
    SortByTime(curve);
    const auto atOneTime = [](CurvePoint first, CurvePoint second) { return first.Time == second.Time; };
    curve.erase(curve.begin(), std::unique(curve.rbegin(), curve.rend(), atOneTime).base());
}

void VelocityConversion::Convert(TimeCurve& curve) const
{
    if ((OutputKind == InputKind && OutputInDepth == InputInDepth) || curve.size() < 2)
        return;
    SortAndMerge(curve);
    if (!IsVelocity(InputKind))
        return;

    ToInterval(curve);
    if (InputInDepth && !OutputInDepth)
        DepthToTime(curve);
    else if (OutputInDepth && !InputInDepth)
        TimeToDepth(curve);
    FromInterval(curve);
    LimitToSamples(curve);
}

void VelocityConversion::ToInterval(TimeCurve& curve) const
{
    if (InputKind == VelocityKind::Average)
        (InputInDepth ? AverageToIntervalInDepth : AverageToInterval)(curve, MinimumVelocity);
    else if (InputKind == VelocityKind::Rms)
        (InputInDepth ? RmsToIntervalInDepth : RmsToInterval)(curve, MinimumVelocity);
}

void VelocityConversion::FromInterval(TimeCurve& curve) const
{
    if (OutputKind != VelocityKind::Average && OutputKind != VelocityKind::Rms)
        return;

    // Both are means over time, also for a function of depth.
    TimeCurve inTime = curve;
    if (OutputInDepth)
        DepthToTime(inTime);
    (OutputKind == VelocityKind::Average ? IntervalToAverage : IntervalToRms)(inTime);
    TakeValues(curve, inTime, &CurvePoint::Value);
}

TimeCurve VelocityConversion::ConvertToVectors(std::span<const SeismicPick> rows) const
{
    TimeCurve curve = CurveOf(rows, &SeismicPick::Attribute);
    Convert(curve);
    return curve;
}

void VelocityConversion::ConvertAndSample(std::span<const SeismicPick> rows, float interval, double weight,
                                          std::span<float> samples, float start) const
{
    TimeCurve curve = ConvertToVectors(rows);
    SortAndMerge(curve);
    const CurveShape shape = OutputKind == VelocityKind::Interval ? CurveShape::Blocky : CurveShape::Linear;
    AddSampledCurve(curve, shape, interval, weight, samples, start);
}

void VelocityConversion::Smooth(std::span<float> samples) const
{
    if (OutputKind == VelocityKind::Interval)
        numerics::boxcar_smooth(samples, SmoothingLength);
}

void VelocityConversion::IntervalToTimeInDepth(TimeCurve& curve) { ValuesInOtherDomain(curve, DepthToTime); }
void VelocityConversion::IntervalToDepthInTime(TimeCurve& curve) { ValuesInOtherDomain(curve, TimeToDepth); }

void VelocityConversion::TimeDepthToInterval(TimeCurve& curve) const
{
    TravelTimesToAverage(curve, &CurvePoint::Time, &CurvePoint::Value);
    AverageToInterval(curve, MinimumVelocity);
}

void VelocityConversion::DepthTimeToInterval(TimeCurve& curve) const
{
    TravelTimesToAverage(curve, &CurvePoint::Value, &CurvePoint::Time);
    AverageToIntervalInDepth(curve, MinimumVelocity);
}
