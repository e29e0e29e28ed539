/*
 * Designs filters as gains per frequency bin. The band-pass and notch filters clear their output,
 * turn corner frequencies into bins and add cosine-tapered bands; the Gaussian band is computed
 * bin by bin, and the Ricker wavelet is built in time and then transformed. A minimum-phase
 * version is derived from amplitudes through the logarithm and the cepstrum, which can be done in
 * place. No state is kept between calls.
 */
#include "numerics/FilterSpectra.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"
#include "numerics/Pfa.h"
#include "numerics/Radix2Fft.h"
#include "numerics/Require.h"

#include <numbers>

namespace numerics {
namespace {

using std::numbers::pi;

constexpr double MillisecondsPerSecond = 1000;
constexpr double LowestPassedFrequency = 1;

/// The first `count` bins, set to zero.
template <class T>
std::span<T> cleared(std::span<T> bins, int count)
{
    // Callers go on with the returned part, so elements beyond `count` keep their old contents. A
    // negative count gives an empty part.
    require(count <= std::ssize(bins), "the array is too short for the filter's spectrum");
    bins = bins.first(std::max(count, 0));
    std::ranges::fill(bins, T{});
    return bins;
}

/// Adds as much of a band as lies within `gains`. `binOf` gives the fractional bin of a frequency.
template <class T, class BinOf>
void add_band(std::span<T> gains, const BandCorners& corners, BinOf binOf)
{
    // Raising each corner to the one before keeps them in order, and equal corners leave their
    // taper without bins, so `fall` never divides by 0.
    const int lowCut = std::max(0, truncate_to(binOf(corners.LowCut)));
    const int lowPass = std::max(lowCut, truncate_to(binOf(corners.LowPass)));
    const int highPass = std::max(lowPass, truncate_to(binOf(corners.HighPass)));
    const int highCut = std::max(highPass, truncate_to(binOf(corners.HighCut)));
    for (int bin = lowCut; bin < highCut && bin < std::ssize(gains); ++bin) {
        const auto fall = [bin](int from, int to) {
            return static_cast<float>(std::cos(pi / 2 * (bin - from) / (to - from)));
        };
        // Corners at bins 2, 4, 6 and 8 add 0 and 0.29 at bins 2 and 3, 1 from 4 to 6, and 0.71 at
        // 7. Bin 8 is left to a band that may start there. Gains add up, so the array must be
        // cleared first.
        gains[bin] += bin < lowPass    ? 1 - fall(lowCut, lowPass)
                      : bin < highPass ? 1
                                       : fall(highPass, highCut);
    }
}

} // namespace

void bandpass_spectrum(BandCorners corners, std::span<float> gains, int lengthMs, double intervalMs)
{
    // A window of 1000 ms at 4 ms has 250 bins, 1 Hz apart.
    gains = cleared(gains, truncate_to(lengthMs / intervalMs));
    if (corners.LowCut == 0)
        corners.LowCut = LowestPassedFrequency;
    const auto spacing = static_cast<float>(MillisecondsPerSecond / lengthMs);
    add_band(gains, corners, [spacing](double frequency) { return frequency / spacing; });
    // Must follow the band, since it replaces the gain of bin 1 itself. For 250 bins, Nyquist is
    // bin 125.
    if (gains.size() > 1)
        gains[1] = gains[gains.size() / 2];
}

void bandpass_operator(BandCorners corners, std::span<float> frequencies, std::span<complex> spectrum,
                       int lengthMs, OperatorPhase phase, double intervalMs)
{
    const int bins = std::max(0, truncate_to(lengthMs / intervalMs));
    const double spacing = MillisecondsPerSecond / lengthMs;
    for (int bin = 0; float& frequency : cleared(frequencies, bins))
        frequency = static_cast<float>(bin++ * spacing);

    spectrum = cleared(spectrum, next_power_of_two(bins));
    add_band(spectrum.first(bins), corners, [spacing](double frequency) { return frequency / spacing; });
    // Mirrors the positive frequencies to the end of the array, where a transform has the negative
    // ones: 250 bins in 256 elements copy bins 1 to 125 to elements 255 down to 131.
    for (int bin = 1; bin <= bins / 2; ++bin)
        spectrum[spectrum.size() - bin] = spectrum[bin];
    if (phase == OperatorPhase::Minimum)
        minimum_phase_spectrum(spectrum, spectrum);
}

void minimum_phase_spectrum(std::span<const complex> amplitudes, std::span<complex> spectrum)
{
    constexpr double whiteNoise = 0.0001;
    require(spectrum.size() >= amplitudes.size(), "the array is too short for the filter's spectrum");
    spectrum = spectrum.first(amplitudes.size());
    const auto power = [](dcomplex amplitude) { return product(amplitude, amplitude); };
    // Summed before the first write, because `spectrum` may be the same array as `amplitudes`.
    const dcomplex totalPower = sum_of<dcomplex>(power, ComplexIn(amplitudes));
    // Silence has no logarithm and stays 0. An empty array also ends here, before the division by
    // its size.
    if (totalPower == dcomplex()) {
        std::ranges::fill(spectrum, complex());
        return;
    }
    // A fraction of the mean power, which keeps the logarithm finite in empty bins. With a mean
    // power of 1, a zero bin counts as an amplitude of 0.01.
    const double noise = whiteNoise * totalPower.real() / static_cast<double>(amplitudes.size());
    std::ranges::transform(amplitudes, spectrum.begin(), [&](complex amplitude) {
        return complex(dcomplex_log(power(amplitude) + noise) / 2.0);
    });

    // The cepstrum of a minimum-phase wavelet is causal.
    const std::size_t half = spectrum.size() / 2;
    fft_radix2(spectrum, -1);
    // Element 0 has no mirror image and is not doubled.
    scale_each(spectrum.subspan(1, half), 2.0f);
    std::ranges::fill(spectrum.subspan(half + 1), complex());
    fft_radix2_norm(spectrum, 1, true);
    // Undoes the logarithm. The imaginary part that the one-sided cepstrum has brought in becomes
    // the phase.
    std::ranges::transform(spectrum, spectrum.begin(), complex_exp);
}

void notch_filter(std::span<float> gains, int length, float intervalMs, float frequency, float width)
{
    constexpr double mostHarmonics = 10000;
    gains = cleared(gains, length / 2 + 1);
    if (frequency < 0)
        return;
    const double harmonicsToNyquist = MillisecondsPerSecond / (2.0 * intervalMs) / frequency;
    // Written as a negation so that NaN is caught as well as infinity, which a frequency of 0
    // gives. It also bounds the number of bands added below.
    if (!(std::abs(harmonicsToNyquist) <= mostHarmonics)) {
        std::ranges::fill(gains, 1.0f);
        return;
    }

    // The window lasts length * intervalMs: 500 samples of 4 ms are 2 s, so 50 Hz is bin 100.
    const auto binOf = [=](double edge) { return edge * length * intervalMs / MillisecondsPerSecond; };
    const double notch = frequency;
    add_band(gains, {LowestPassedFrequency, LowestPassedFrequency, notch - width, notch}, binOf);
    // At 4 ms, Nyquist is 125 Hz and 50 Hz gives 2.5, so bands from 50 to 100 and from 100 to 150
    // Hz follow the first one; add_band cuts the last at the end of the gains.
    for (int harmonic = 1; harmonic < harmonicsToNyquist; ++harmonic) {
        const double below = harmonic * notch;
        const double above = (harmonic + 1) * notch;
        add_band(gains, {below, below + width, above - width, above}, binOf);
    }
}

void ricker_spectrum(std::span<complex> spectrum, float peakFrequency, float intervalMs)
{
    constexpr float periodsBeforePeak = 3;
    const float interval = intervalMs / static_cast<float>(MillisecondsPerSecond);
    const auto count = std::ssize(spectrum);
    // In a window too short for those periods, the wavelet is centred.
    const double lead = std::floor(periodsBeforePeak / peakFrequency / interval) + 1.0;
    // An infinite lead, from a peak frequency of 0, fails the test and is not converted to an
    // integer.
    const std::ptrdiff_t peak = lead >= 0 && lead <= count / 2 ? truncate_to(lead) : count / 2;
    for (std::ptrdiff_t sample = 0; sample < count; ++sample) {
        const double angle = static_cast<double>(sample - peak) * peakFrequency * interval * pi;
        // The wrap puts the peak at element 0, which makes the phase zero, and fills each element
        // once. At 20 Hz, 4 ms and 128 samples the peak is 38, so sample 0 goes to element 90.
        spectrum[(sample - peak + count) % count] =
            static_cast<float>(std::exp(-angle * angle) * (1 - 2 * angle * angle));
    }
    pfa_complex(1, spectrum);
}

void gaussian_band_spectrum(float centre, float intervalSeconds, int length, float sharpness, float width,
                            std::span<float> gains)
{
    gains = cleared(gains, length / 2 + 1);
    const float spacing = 1 / static_cast<float>(length) / intervalSeconds;
    const int last =
        std::min(static_cast<int>(gains.size()) - 1, truncate_to((centre + width / 2) / spacing));
    // The lower edge is truncated, so the first bin can lie just below the band. With bins 0.5 Hz
    // apart, a centre of 30 and a width of 9.5, bins 50 to 69 are set. A band wholly above Nyquist
    // sets none.
    for (int bin = std::max(0, truncate_to((centre - width / 2) / spacing)); bin <= last; ++bin) {
        const double distance = static_cast<float>(bin) * spacing - centre;
        gains[bin] = static_cast<float>(std::exp(-4 * sharpness * distance * distance) / length);
    }
}

} // namespace numerics
