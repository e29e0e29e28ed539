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

void BandSpectra(numerics::MatrixView<const float> rows, int fftLength, int firstBin,
                 numerics::MatrixView<complex> spectra)
{
    std::vector<complex> buffer(fftLength);
    const int samples = std::min(rows.columns(), fftLength);
    for (int row = 0; row < spectra.rows(); ++row) {
        std::fill(buffer.begin(), buffer.end(), complex());
        const std::span<const float> values = rows[row];
        for (int t = 0; t < samples; ++t)
            buffer[t] = values[t];
        numerics::fft_radix2(buffer, 1);
        std::copy_n(buffer.begin() + firstBin, spectra.columns(), spectra[row].begin());
    }
}

void RowsFromBand(numerics::MatrixView<const complex> spectra, int fftLength, int firstBin,
                  numerics::MatrixView<float> rows)
{
    std::vector<complex> buffer(fftLength);
    const int samples = std::min(rows.columns(), fftLength);
    // A real trace's negative frequencies mirror its positive ones, so the band stands for both halves:
    // each bin counts twice, but for 0 and the Nyquist bin, which have no mirror.
    const int nyquist = fftLength / 2;
    const auto scale = 2.0F / static_cast<float>(fftLength);
    for (int row = 0; row < rows.rows(); ++row) {
        std::fill(buffer.begin(), buffer.end(), complex());
        const std::span<const complex> spectrum = spectra[row];
        std::copy(spectrum.begin(), spectrum.end(), buffer.begin() + firstBin);
        for (const int unmirrored : {0, nyquist})
            if (unmirrored >= firstBin && unmirrored < firstBin + std::ssize(spectrum))
                buffer[unmirrored] *= 0.5F;
        numerics::fft_radix2(buffer, -1);
        const std::span<float> values = rows[row];
        for (int t = 0; t < samples; ++t)
            values[t] = buffer[t].real() * scale;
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
