/*
 * Samples cosine windows, and mutes a zone of a trace with a gain of 1 outside it and 0 inside,
 * but for ramps at its edges. Both ways of muting decide which ramps fit, put them in a Gate and
 * let it run over the samples. One computes its ramp from window_value; the other takes slices of
 * the caller's table.
 */
#include "numerics/Tapers.h"

#include "numerics/Elementwise.h"

#include <numbers>

namespace numerics {
namespace {

// Value i is taken at startAngle + 2 pi i / n, so the period closes one step past the last value.
// Four Hanning values from angle 0 are 1, 0.5, 0 and 0.5.
template <class Real>
void fill_window(std::span<Real> window, WindowShape shape, double startAngle = 0)
{
    const double step = 2 * std::numbers::pi / static_cast<double>(window.size());
    for (int position = 0; Real & value : window)
        value = static_cast<Real>(window_value(shape, startAngle + position++ * step));
}

/// Zero from Start to End - 1, but for the ramps: Fall runs down the trace from Start, and Rise, which
/// prevails, up from RiseEnd.
template <class Real>
struct Gate
{
    std::ptrdiff_t Start;
    std::ptrdiff_t End;
    std::span<const Real> Fall;
    std::ptrdiff_t RiseEnd;
    std::span<const Real> Rise;

    Real gain(std::ptrdiff_t sample) const
    {
        // Tested first so that Rise wins where the ramps overlap. It is read backwards: with
        // RiseEnd 20 and four values, samples 17 to 20 get Rise[3] to Rise[0]. An empty span fails
        // the size test, which leaves a hard edge.
        if (sample <= RiseEnd && RiseEnd - sample < std::ssize(Rise))
            return Rise[RiseEnd - sample];
        if (sample >= Start && sample - Start < std::ssize(Fall))
            return Fall[sample - Start];
        return sample >= Start && sample < End ? 0 : 1;
    }

    template <class Sample>
    void apply(Strided<const Sample> x, Strided<Sample> y) const
    {
        // The counter numbers samples in the order of the calls, so elementwise has to go from the
        // first sample up.
        std::ptrdiff_t sample = 0;
        elementwise(
            y, [&](Sample value) { return value * gain(sample++); }, x);
    }
};

bool has_rise(std::ptrdiff_t end, std::ptrdiff_t rampLength, std::ptrdiff_t count)
{
    // The first test keeps a rise near the top when the second fails on a short trace: with end 5,
    // a ramp of 6 and 10 samples, 5 < 4 is false but 5 < 6 holds.
    return end < rampLength || end < count - rampLength;
}

template <class Real>
void mute_with_window(Strided<const Real> x, WindowShape shape, std::ptrdiff_t taperLength,
                      std::ptrdiff_t start, std::ptrdiff_t end, Strided<Real> y)
{
    const std::ptrdiff_t count = std::min(x.size(), y.size());
    taperLength = std::max<std::ptrdiff_t>(taperLength, 0);
    start = std::max<std::ptrdiff_t>(start, 0);
    end = std::min(end, count - 1);
    // Indices beyond count - 1 would not be reached, so a longer ramp is cut, yet the angles still
    // divide by the full taperLength and keep its slope. A length of 0 leaves the ramp empty.
    WorkArray<float> ramp(std::min(taperLength, count));
    for (int position = 0; float& value : ramp)
        value = static_cast<float>(
            window_value(shape, std::numbers::pi * position++ / static_cast<double>(taperLength)));

    // The zone includes `end`, hence the + 1, and the rise has ramp[0] at `end` itself. The gains
    // are floats for double traces too.
    Gate<float> gate{.Start = start, .End = end + 1, .RiseEnd = end};
    if (start > taperLength && start + taperLength < count)
        gate.Fall = ramp;
    if (has_rise(end, taperLength, count))
        gate.Rise = ramp;
    gate.apply(x, y);
}

template <class Real>
void mute_with_ramps(Strided<const Real> x, Strided<Real> y, std::ptrdiff_t start, std::ptrdiff_t end,
                     std::span<const Real> ramps)
{
    // Halving keeps both slices within the table. For a zone from 100 to 103 inside a long trace
    // and a table of 8, r is 3: sample 100 gets ramps[0], and 101 to 103 get ramps[5], ramps[4]
    // and ramps[3].
    const auto rampLength = std::clamp<std::ptrdiff_t>(end - start, 0, std::ssize(ramps) / 2);
    Gate<Real> gate{.Start = start, .End = end, .RiseEnd = end};
    if (rampLength < start)
        gate.Fall = ramps.first(rampLength);
    if (has_rise(end, rampLength, std::min(x.size(), y.size())))
        gate.Rise = ramps.subspan(rampLength, rampLength);
    gate.apply(x, y);
}

} // namespace

double window_value(WindowShape shape, double angle)
{
    const double cosine = std::cos(angle);
    switch (shape) {
    case WindowShape::Hanning: return (1 + cosine) / 2;
    case WindowShape::Hamming: return 0.54 + 0.46 * cosine;
    case WindowShape::Blackman: return 0.58 + 0.5 * cosine - 0.08 * std::cos(2 * angle);
    case WindowShape::Zero: return 0;
    }
    // The cosine is negative past pi/2, so a ramp of this shape flips the sign of samples in its
    // second half.
    return cosine;
}

void window_function(std::span<float> window, WindowShape shape) { fill_window(window, shape); }
void window_function_d(std::span<double> window, WindowShape shape) { fill_window(window, shape); }

void hann_taper(std::span<float> taper, WindowShape shape)
{
    // Starting at pi puts the minimum first: four values are 0, 0.5, 1 and 0.5.
    if (shape == WindowShape::Hanning)
        fill_window(taper, shape, std::numbers::pi);
}

void taper_trace(FloatsIn x, WindowShape shape, int taperLength, int start, int end, FloatsOut y)
{
    mute_with_window(x, shape, taperLength, start, end, y);
}

void taper_trace_d(DoublesIn x, WindowShape shape, int taperLength, int start, int end, DoublesOut y)
{
    mute_with_window(x, shape, taperLength, start, end, y);
}

void taper_multiply(FloatsIn x, FloatsOut y, int start, int end, std::span<const float> ramps)
{
    mute_with_ramps(x, y, start, end, ramps);
}

void taper_multiply_d(DoublesIn x, DoublesOut y, int start, int end, std::span<const double> ramps)
{
    mute_with_ramps(x, y, start, end, ramps);
}

} // namespace numerics
