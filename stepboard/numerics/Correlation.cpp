/*
 * Correlates and convolves traces by multiplying their spectra. One route pads to a prime-factor
 * length, transforms, multiplies and copies the wanted lags out of the circular result. The
 * normalized route uses power-of-two transforms in buffers that the caller keeps between calls,
 * and divides by the traces' energies; the peak search runs on its output. Both leave negative
 * lags at the end of the circular array. The plain correlation coefficient needs no transform.
 */
#include "numerics/Correlation.h"

#include "numerics/Elementwise.h"
#include "numerics/Peaks.h"
#include "numerics/Pfa.h"
#include "numerics/Radix2Fft.h"
#include "numerics/Require.h"

#include <functional>

namespace numerics {
namespace {

// Decides whether the second spectrum is conjugated. With the conjugate, lag k sums first(t + k)
// second(t), so a positive lag means that the first trace is the later one.
enum class Combination { Convolution, Correlation };

/// The unscaled circular result, over the shortest even valid length not below `minimumLength`.
template <class Real>
WorkArray<Real> combine(std::span<const Real> first, std::span<const Real> second, std::size_t minimumLength,
                        Combination combination)
{
    // Checked before the length is narrowed to int.
    require(minimumLength <= LongestPfaLength, "the traces are too long for a prime-factor transform");
    const int length = pfa_valid_length_even(static_cast<int>(minimumLength));
    const auto spectrumOf = [length](std::span<const Real> samples) {
        // A real trace of even length n has n / 2 + 1 complex bins, which take n + 2 reals. The
        // two extra elements let the spectrum replace the samples in place.
        auto parts = zero_padded(samples, length + 2);
        Pfa<Real>::to_spectrum(1, parts.span().first(length), as_complex(parts.span()));
        return parts;
    };
    // The same start is enough, because the second trace is cut to the length of the first. One
    // transform then serves for both.
    const bool isOneTrace = first.data() == second.data();
    auto firstParts = spectrumOf(first);
    auto secondParts = isOneTrace ? WorkArray<Real>() : spectrumOf(second.first(first.size()));
    const auto spectrum = as_complex(firstParts.span());
    const auto other = isOneTrace ? spectrum : as_complex(secondParts.span());
    // When both names refer to one spectrum, this still works: each bin is read in full before it
    // is overwritten, and no later bin needs it.
    for (std::size_t bin = 0; bin < spectrum.size(); ++bin)
        spectrum[bin] = product(spectrum[bin],
                                combination == Combination::Correlation ? std::conj(other[bin]) : other[bin]);

    WorkArray<Real> result(length);
    Pfa<Real>::to_samples(-1, spectrum, result, false);
    return result;
}

void require_length(std::size_t length, std::size_t needed)
{
    require(length >= needed, "an array of a correlation is too short");
}

/// Stores `negative` lags of a circular correlation, and then `others` from lag 0 on.
template <class Real>
void store_lags(std::span<const Real> circular, std::size_t negative, std::size_t others,
                std::span<Real> lags)
{
    require_length(lags.size(), negative + others);
    // Lag -k lies k places before the end of the circular array. With 8 elements, 2 negative lags
    // and 3 others, the order is 6, 7, 0, 1, 2. The inner copy runs first and returns where lag 0
    // goes.
    std::ranges::copy(circular.first(others), std::ranges::copy(circular.last(negative), lags.begin()).out);
}

template <class Real>
void crosscorrelate(std::span<const Real> first, std::span<const Real> second, std::span<Real> lags)
{
    require_length(second.size(), first.size());
    // An odd length rounds down: 5 samples give the lags -2 to 1. The padding here reaches just
    // the next valid length, so products from opposite ends of the traces can wrap into the outer
    // lags.
    const std::size_t half = first.size() / 2;
    store_lags<Real>(combine(first, second, first.size(), Combination::Correlation), half, half, lags);
}

std::span<float> room_for(WorkArray<float>& buffer, std::ptrdiff_t count)
{
    // Grows the buffer when needed and never shrinks it. Growing replaces the array, so spans
    // taken earlier must not be used afterwards.
    if (std::ssize(buffer) < count)
        buffer = WorkArray<float>(count);
    return buffer.span().first(count);
}

std::span<float> packed_spectrum(std::span<const float> values, int length, CorrelationInput input,
                                 WorkArray<float>& buffer)
{
    const auto spectrum = room_for(buffer, length);
    // The tail has to be cleared, since a reused buffer still holds values of an earlier call.
    std::fill(std::ranges::copy(values, spectrum.begin()).out, spectrum.end(), 0.0f);
    if (input == CorrelationInput::Samples)
        fft_real_radix2(spectrum, 1);
    return spectrum;
}

double energy(FloatsIn values)
{
    return sum_of<double>([](double value) { return value * value; }, values);
}

/// The circular correlation, long enough that the lags below `lagCount` do not wrap.
std::span<const float> normalized_circular(std::span<const float> first, std::span<const float> second,
                                           int lagCount, CorrelationInput input, CorrelationBuffers& buffers)
{
    require_length(second.size(), first.size());
    second = second.first(first.size());
    const auto count = static_cast<int>(first.size());
    // 100 samples and 20 lags need 120 places and get 128. Lag -19 then sits at 109, clear of the
    // positive lags, which end at 99. The minimum of 2 guarantees the two elements multiplied
    // separately below.
    const int length =
        std::max(2, input == CorrelationInput::Samples ? next_power_of_two(count + lagCount) : count);
    const auto result = packed_spectrum(first, length, input, buffers.First);
    const auto other = packed_spectrum(second, length, input, buffers.Second);

    // The first two floats are separate real bins, not one complex number, so they are multiplied
    // on their own and the loop starts at bin 1.
    result[0] *= other[0];
    result[1] *= other[1];
    const auto bins = as_complex(result);
    for (std::size_t bin = 1; bin < bins.size(); ++bin)
        bins[bin] = product(bins[bin], std::conj(as_complex(other)[bin]));
    fft_real_radix2(result, -1);

    const double energies = energy(first) * energy(second);
    // The root of the energies bounds the correlation of two sampled traces: energies 4 and 9
    // divide by 6. A silent trace has energy 0 and divides by 1 instead, which leaves zeros rather
    // than NaN.
    scale_each(result, 2.0 / length / (energies > 0 ? std::sqrt(energies) : 1));
    // A view of buffers.First, valid until that buffer is used again.
    return result;
}

} // namespace

void fft_autocorrelation(std::span<const float> samples, std::span<float> lags, bool oneSided)
{
    const std::size_t count = samples.size();
    // Twice the trace length keeps the lags below `count` from wrapping. For 6 samples the
    // one-sided form stores lags 0 to 5, the other -3 to 2.
    const auto circular = combine(samples, samples, 2 * count, Combination::Correlation);
    store_lags<float>(circular, oneSided ? 0 : count / 2, oneSided ? count : count / 2, lags);
}

void fft_convolve(std::span<const float> first, std::span<const float> second, std::span<float> result)
{
    require_length(second.size(), first.size());
    store_lags<float>(combine(first, second, 2 * first.size(), Combination::Convolution), 0, first.size(),
                      result);
}

void fft_crosscorrelation(std::span<const float> first, std::span<const float> second, std::span<float> lags)
{
    crosscorrelate(first, second, lags);
}

void fft_crosscorrelation_d(std::span<const double> first, std::span<const double> second,
                            std::span<double> lags)
{
    crosscorrelate(first, second, lags);
}

float correlation_coefficient(std::span<const float> first, std::span<const float> second)
{
    const auto mean = [](FloatsIn values) {
        return sum_of<double>(std::identity(), values) / static_cast<double>(values.size());
    };
    const auto covariance = [&](FloatsIn one, FloatsIn other) {
        // The means are computed once, when the lambda is made, not for each term.
        const auto term = [oneMean = mean(one), otherMean = mean(other)](double a, double b) {
            return (a - oneMean) * (b - otherMean);
        };
        return sum_of<double>(term, one, other);
    };
    // The sums are not divided by the number of samples, as that factor cancels. For 1, 2, 3 and
    // 2, 4, 6 this is 4 / sqrt(2 * 8) = 1. Empty traces, or one without any deviation from its
    // mean, give NaN.
    return static_cast<float>(covariance(first, second) /
                              std::sqrt(covariance(first, first) * covariance(second, second)));
}

void normalized_crosscorrelation(std::span<const float> first, std::span<const float> second,
                                 std::span<float> lags, int maxLag, CorrelationInput input,
                                 CorrelationBuffers& buffers)
{
    const int lagCount = std::min(maxLag, static_cast<int>(first.size()));
    // Stores 2 lagCount - 1 values with lag 0 at index lagCount - 1; a maxLag of 3 gives lags -2
    // to 2. Without the check, a count of 0 would turn lagCount - 1 into a huge unsigned number.
    if (lagCount > 0)
        store_lags(normalized_circular(first, second, lagCount, input, buffers), lagCount - 1, lagCount,
                   lags);
}

CorrelationPeak xcor_peak_lag(std::span<const float> first, std::span<const float> second, int negativeLags,
                              int positiveLags, bool refine, CorrelationInput input,
                              CorrelationBuffers& buffers)
{
    // The correlation is zero from a lag of the trace length on, so no search need go further.
    const auto count = static_cast<int>(first.size());
    negativeLags = std::clamp(negativeLags, 0, count);
    positiveLags = std::clamp(positiveLags, 0, count);
    const int lagCount = std::min(negativeLags + positiveLags, count);
    const auto circular = normalized_circular(first, second, lagCount, input, buffers);

    constexpr int fewestForAParabola = 3;
    // A separate buffer, because `circular` still views buffers.First. Entries added to reach
    // three lie outside the computed lags and become zero.
    const auto searched =
        room_for(buffers.Lags, std::max(negativeLags + positiveLags + 1, fewestForAParabola));
    for (int lag = -negativeLags; float& value : searched) {
        value = std::abs(lag) < lagCount ? circular[lag < 0 ? std::ssize(circular) + lag : lag] : 0;
        ++lag;
    }
    const Peak peak = peak_refine(searched, refine, Extremum::Maximum);
    // Positions count from 1, so lag 0 is at negativeLags + 1. With 10 negative lags, position 14
    // is lag 3.
    const float lag = peak.Position - static_cast<float>(negativeLags + 1);
    const bool isInside = lag > static_cast<float>(-negativeLags) && lag < static_cast<float>(positiveLags);
    // A maximum on or beyond the edge of the window is not accepted as a peak: the lag becomes 0,
    // but the value found is still returned.
    return {isInside ? lag : 0, peak.Value};
}

} // namespace numerics
