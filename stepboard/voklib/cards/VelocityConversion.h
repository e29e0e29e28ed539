// Turns a velocity function into another kind of velocity, or from time to depth and back, always by way
// of interval velocities. Times are two-way, in milliseconds; velocities are lengths per second. An interval
// velocity holds from the pick before down to its own, and the first pick is the top layer.
#pragma once

#include "voklib/cards/TimeCurve.h"

#include <span>

/// Eta and gamma are carried, but never converted.
enum class VelocityKind { Interval = 0, Average = 1, Rms = 2, Eta = 3, Gamma = 4 };

constexpr bool IsVelocity(VelocityKind kind)
{
    return kind >= VelocityKind::Interval && kind <= VelocityKind::Rms;
}

class VelocityConversion
{
public:
    static constexpr float DefaultMinimumVelocity = 0.01F;

    VelocityKind InputKind = VelocityKind::Rms;
    bool InputInDepth = false;
    VelocityKind OutputKind = VelocityKind::Rms;
    bool OutputInDepth = false;
    /// The floor of interval velocities that are worked out from another kind.
    float MinimumVelocity = DefaultMinimumVelocity;
    /// In samples, of the moving average over sampled interval velocities.
    int SmoothingLength = 0;

    /// The output follows the input.
    void SetInputKind(VelocityKind kind, bool inDepth);
    void SetOutputKindAndDepth(VelocityKind kind, bool inDepth);

    /// A single pick, and a curve that is already what is wanted, stay exactly as they are. Any other is
    /// sorted and merged. The result is finite whatever the picks.
    void Convert(TimeCurve& curve) const;
    /// The rows of one function, converted.
    TimeCurve ConvertToVectors(std::span<const SeismicPick> rows) const;

    /// Adds `weight` times the converted function, sampled from `start` on, to the samples: in steps for
    /// interval velocities, else linearly. `Smooth` completes such a sum.
    void ConvertAndSample(std::span<const SeismicPick> rows, float interval, double weight,
                          std::span<float> samples, float start = 0) const;
    void Smooth(std::span<float> samples) const;

    /// Of the picks at one time, the last is kept.
    static void SortAndMerge(TimeCurve& curve);

    // For curves in time order whose values are times against depth, or depths against time.

    static void IntervalToTimeInDepth(TimeCurve& curve);
    static void IntervalToDepthInTime(TimeCurve& curve);
    void TimeDepthToInterval(TimeCurve& curve) const;
    void DepthTimeToInterval(TimeCurve& curve) const;

private:
    void ToInterval(TimeCurve& curve) const;
    void FromInterval(TimeCurve& curve) const;
};
