#include "numerics/Phase.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"
#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/Phasor.h"
#include "numerics/Radix2Fft.h"
#include "numerics/Require.h"

#include <algorithm>
#include <numbers>

namespace numerics {
namespace {

std::span<float> result_for(std::span<const float> samples, std::span<float> result)
{
    require(result.size() >= samples.size(), "the result is shorter than its trace");
    return result.first(samples.size());
}

template <class Transform>
void make_analytic(std::span<complex> values, Transform transform)
{
    const std::size_t nyquist = values.size() / 2;
    if (nyquist == 0)
        return;
    transform(1, values);
    scale_each(values.subspan(1, nyquist - 1), 2.0f);
    std::ranges::fill(values.subspan(nyquist + 1), complex());
    transform(-1, values);
    pfa_scale(values);
}

template <class Value>
void apply_ramp(double startPhase, double phaseStep, Strided<const Value> x, Strided<Value> y)
{
    Phasor phasor(from_polar(1, startPhase), phaseStep);
    elementwise(
        y, [&](dcomplex value) { return product(value, phasor.next()); }, x);
}

/// Turns bin k of a trace of a power-of-two length by startPhase + k phaseStep.
void turn_spectrum(std::span<float> samples, double startPhase, double phaseStep)
{
    const std::size_t nyquist = samples.size() / 2;
    fft_real_radix2(samples, 1);
    // Zero frequency and Nyquist are real, and keep only the real part of their turn.
    samples[0] *= static_cast<float>(std::cos(startPhase));
    if (nyquist == 0)
        return;
    samples[1] *= static_cast<float>(std::cos(startPhase + static_cast<double>(nyquist) * phaseStep));
    const auto bins = as_complex(samples).subspan(1);
    apply_ramp<complex>(startPhase + phaseStep, phaseStep, bins, bins);
    fft_real_radix2(samples, -1);
    scale_each(samples, 1 / static_cast<float>(nyquist));
}

/// The power of two that holds a trace and as many zeros after it, which a turn of its spectrum needs so
/// that what it moves beyond one end does not come back at the other.
int turning_length(std::size_t samples) { return next_power_of_two(2 * static_cast<int>(samples)); }

void shift_fractionally(std::span<const float> samples, double shift, std::span<float> shifted)
{
    const int length = turning_length(samples.size());
    auto padded = zero_padded(samples, length);
    turn_spectrum(padded, 0, 2 * std::numbers::pi * shift / length);
    std::copy_n(padded.begin(), shifted.size(), shifted.begin());
}

} // namespace

void analytic_signal(std::span<complex> values) { make_analytic(values, pfa_complex); }

int analytic_length(int samples)
{
    const int extended = 2 * samples <= LongestPfaLength ? 2 * samples : samples;
    return pfa_valid_length_even(std::max(extended, 1));
}

void analytic_signal_radix2(std::span<complex> values)
{
    make_analytic(values, [](int sign, std::span<complex> data) { fft_radix2(data, sign); });
}

int fft_shift(std::span<const float> samples, double shift, std::span<float> shifted, ShiftMode mode)
{
    shifted = result_for(samples, shifted);
    const bool isInRange = std::abs(shift) < static_cast<double>(samples.size());
    if (!isInRange)
        shift = 0;
    const int status = isInRange ? 0 : -1;
    if (mode != ShiftMode::Fractional && mode != ShiftMode::WholeSamples)
        return status;

    // The turn of the spectrum runs over the trace and as many zeros after it, so nothing comes back into
    // the trace from its other end: what it gives where the trace moved away is what the trace padded with
    // zeros gives there, the interpolation's tail of its end samples.
    if (mode == ShiftMode::Fractional) {
        if (shift != 0)
            shift_fractionally(samples, shift, shifted);
        else
            std::ranges::copy(samples, shifted.begin());
        return status;
    }
    const std::size_t vacated = std::abs(shift) < 1 ? 0 : round_to<std::size_t>(std::abs(shift));
    if (shift > 0)
        move_values(samples.first(samples.size() - vacated), shifted.data() + vacated);
    else
        move_values(samples.subspan(vacated), shifted.data());
    std::ranges::fill(shift > 0 ? shifted.first(vacated) : shifted.last(vacated), 0.0f);
    return status;
}

void phase_ramp(float startPhase, float phaseStep, ComplexIn x, ComplexOut y)
{
    apply_ramp(startPhase, phaseStep, x, y);
}
void phase_ramp_z(double startPhase, double phaseStep, DcomplexIn x, DcomplexOut y)
{
    apply_ramp(startPhase, phaseStep, x, y);
}

void phase_rotate(std::span<const float> samples, std::span<float> rotated, float angle)
{
    rotated = result_for(samples, rotated);
    move_values(samples, rotated.data());
    if (!rotated.empty())
        turn_spectrum(rotated, angle, 0);
}

void inst_phase_multiply(std::span<const float> samples, std::span<float> result, float factor)
{
    result = result_for(samples, result);
    require(samples.size() <= LongestPfaLength, "the trace is too long for a prime-factor transform");
    WorkArray<complex> signal(pfa_valid_length_even(static_cast<int>(samples.size())));
    std::ranges::copy(samples, signal.begin());
    analytic_signal(signal);
    elementwise(
        FloatsOut(result),
        [factor](dcomplex value) {
            return std::sqrt(squared_magnitude(value)) * std::cos(factor * std::arg(value));
        },
        ComplexIn(signal));
}

} // namespace numerics
