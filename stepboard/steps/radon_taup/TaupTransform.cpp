#include "steps/radon_taup/TaupTransform.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Radix2Fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using numerics::complex;

TaupBand MakeTaupBand(float lowCut, float lowPass, float highPass, float highCut, float binSpacing)
{
    const auto bin = [binSpacing](float frequency) { return numerics::truncate_to(frequency / binSpacing); };
    const int i1 = bin(lowCut), i2 = bin(lowPass), i3 = bin(highPass), i4 = bin(highCut);
    TaupBand band{.FirstBin = i1, .Window = std::vector<float>(std::max(i4 - i1 + 1, 1), 0.0F)};
    const int rise = i2 - i1;
    if (rise > 0) {
        const auto angle = static_cast<float>(std::numbers::pi / rise);
        for (int k = 0; k < rise; ++k)
            band.Window[k] = 0.5F * (1 - std::cos(angle * static_cast<float>(k)));
    }
    for (int m = std::max(rise, 0); m < i3 - i1; ++m)
        band.Window[m] = 1;
    const int fall = i4 - i3;
    if (fall > 0) {
        const auto angle = static_cast<float>(std::numbers::pi / fall);
        for (int k = 0; k < fall; ++k)
            band.Window[i3 - i1 + k] = 0.5F * (1 + std::cos(angle * static_cast<float>(k)));
    }
    band.Window.back() = 0;
    return band;
}

float OffsetInterval(std::span<const float> offsets)
{
    if (offsets.size() < 2)
        return 0;
    std::vector<float> steps(offsets.size() - 1);
    for (std::size_t j = 1; j < offsets.size(); ++j)
        steps[j - 1] = offsets[j] - offsets[j - 1];
    const auto middle = steps.begin() + std::ssize(steps) / 2;
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

int TaupFftLength(int samplesPerTrace)
{
    return numerics::next_power_of_two(numerics::truncate_to(1.2F * static_cast<float>(samplesPerTrace)));
}

// Two real rows go through one complex transform, the first as the real part and the second as the
// imaginary: Z = A + iB, and a real row's spectrum is Hermitian, so A[k] = (Z[k] + conj Z[-k]) / 2 and
// B[k] = (Z[k] - conj Z[-k]) / 2i. A last row alone goes with a row of zeros.
void BandSpectra(numerics::MatrixView<const float> rows, int fftLength, int firstBin,
                 numerics::MatrixView<complex> spectra)
{
    std::vector<complex> buffer(fftLength);
    const int samples = std::min(rows.columns(), fftLength);
    const auto length = static_cast<std::size_t>(fftLength);
    for (int row = 0; row < spectra.rows(); row += 2) {
        const bool paired = row + 1 < spectra.rows();
        std::fill(buffer.begin(), buffer.end(), complex());
        const std::span<const float> first = rows[row];
        for (int t = 0; t < samples; ++t)
            buffer[t] = first[t];
        if (paired) {
            const std::span<const float> second = rows[row + 1];
            for (int t = 0; t < samples; ++t)
                buffer[t].imag(second[t]);
        }
        numerics::fft_radix2(buffer, 1);
        const std::span<complex> firstSpectrum = spectra[row];
        for (int m = 0; m < spectra.columns(); ++m) {
            const auto bin = static_cast<std::size_t>(firstBin + m);
            const complex value = buffer[bin];
            const complex mirror = std::conj(buffer[(length - bin) % length]);
            firstSpectrum[m] = (value + mirror) * 0.5F;
            if (paired)
                spectra[row + 1][m] = (value - mirror) * complex(0, -0.5F);
        }
    }
}

// A real row is the real part of the band's inverse transform: with H[k] = P[k] + conj P[-k], Hermitian,
// Re Σ P[k] e^(-iωt) = Σ H[k] e^(-iωt) / 2, which is real. So two rows go through one transform of
// H_first + i H_second, and come out as its real and imaginary parts.
void RowsFromBand(numerics::MatrixView<const complex> spectra, int fftLength, int firstBin,
                  numerics::MatrixView<float> rows)
{
    std::vector<complex> buffer(fftLength);
    const int samples = std::min(rows.columns(), fftLength);
    const auto length = static_cast<std::size_t>(fftLength);
    // A real trace's negative frequencies mirror its positive ones, so the band stands for both halves:
    // each bin counts twice, but for 0 and the Nyquist bin, which have no mirror.
    const int nyquist = fftLength / 2;
    const auto scale = 1.0F / static_cast<float>(fftLength);
    const complex i(0, 1);
    for (int row = 0; row < rows.rows(); row += 2) {
        const bool paired = row + 1 < rows.rows();
        std::fill(buffer.begin(), buffer.end(), complex());
        const auto add = [&](std::span<const complex> spectrum, complex factor) {
            for (int m = 0; m < std::ssize(spectrum); ++m) {
                const int bin = firstBin + m;
                complex value = spectrum[m];
                if (bin == 0 || bin == nyquist)
                    value *= 0.5F;
                buffer[static_cast<std::size_t>(bin)] += factor * value;
                buffer[(length - static_cast<std::size_t>(bin)) % length] += factor * std::conj(value);
            }
        };
        add(spectra[row], 1);
        if (paired)
            add(spectra[row + 1], i);
        numerics::fft_radix2(buffer, -1);
        const std::span<float> first = rows[row];
        for (int t = 0; t < samples; ++t)
            first[t] = buffer[t].real() * scale;
        if (paired) {
            const std::span<float> second = rows[row + 1];
            for (int t = 0; t < samples; ++t)
                second[t] = buffer[t].imag() * scale;
        }
    }
}

void ApplyWindow(const TaupBand& band, numerics::MatrixView<complex> spectra)
{
    for (int row = 0; row < spectra.rows(); ++row) {
        const std::span<complex> spectrum = spectra[row];
        for (int k = 0; k < band.Length(); ++k)
            spectrum[k] *= band.Window[k];
    }
}

QString HighCutObjection(float highCut, float sampleInterval)
{
    const float nyquist = 500 / sampleInterval;
    if (highCut > nyquist)
        return QString("FilterHighCut must be at most %1 Hz, the input's Nyquist frequency, not %2")
            .arg(nyquist)
            .arg(highCut);
    return {};
}
