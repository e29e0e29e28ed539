/*
 * Splits a trace into band-limited copies by multiplying its spectrum with one Gaussian per scale,
 * rebuilds a trace from such copies, and finds which scale dominates a column. Both directions
 * build their filters through waveletOfScale and motherWavelet, so they match only when given the
 * same WaveletScales. The scale indices build no filter: they reduce one column's amplitudes to a
 * single row value and count the logarithmic steps from a reference down to it. The forward
 * transform leaves its rows reversed in time, and the inverse undoes this when it reads its
 * result.
 */
#include "voklib/kernels/Wavelets.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Reductions.h"
#include "numerics/Statistics.h"
#include "numerics/WorkArray.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kaj {
namespace {

using numerics::complex;
using numerics::MatrixView;
using numerics::WorkArray;
using std::numbers::ln2;
using std::numbers::pi;

constexpr double MillisecondsPerSecond = 1000;
/// Bins this far below the peak, as a natural logarithm, are lost in rounding and are left at zero.
constexpr double NegligibleDecay = 40;
/// A scale's frequency, rounded to a float, must not be truncated to the scale above.
constexpr double IndexTolerance = 1e-4;

// The wavelet's spectrum is proportional to exp(-Decay(bin)).
class Gaussian
{
public:
    // The centre is a fractional bin: 25 Hz at 4 ms over 1000 samples is bin 25 * 0.004 * 1000 =
    // 100. Dividing by its square makes the width grow with the centre, so that the decay depends
    // on the ratio of the frequencies alone: at twice the centre it is about 14.2 times the
    // bandwidth factor, whatever the scale.
    Gaussian(float centreFrequency, float bandwidthFactor, float intervalMs, std::size_t length)
        : m_centreBin(double{centreFrequency} * intervalMs / MillisecondsPerSecond *
                      static_cast<double>(length)),
          m_sharpness(bandwidthFactor * pi * pi / (m_centreBin * m_centreBin * ln2))
    {}

    double Decay(int bin) const { return m_sharpness * (bin - m_centreBin) * (bin - m_centreBin); }
    // A centre above the last bin gives the last bin, which is then the strongest one that the
    // spectrum can hold.
    int NearestBin(int lastBin) const { return std::clamp(numerics::round_to(m_centreBin), 0, lastBin); }

private:
    double m_centreBin;
    double m_sharpness;
};

// For 8 bins the weights are 1, 2, 2, 2, 1, 0, 0, 0. Doubling makes up for the dropped negative
// frequencies; bin 0 and the middle bin have no mirror image and stay at 1.
float analyticWeight(int bin, int length)
{
    return bin > length / 2 ? 0.0F : bin == 0 || bin == length / 2 ? 1 : 2;
}

double scaleOf(int row, const WaveletScales& scales)
{
    return std::exp2(-static_cast<double>(row) / scales.VoicesPerOctave);
}

void waveletOfScale(int row, const WaveletScales& scales, std::span<complex> spectrum)
{
    motherWavelet(static_cast<float>(scaleOf(row, scales) * scales.TopFrequency), scales.BandwidthFactor,
                  scales.IntervalMs, spectrum);
}

// Steps count downwards: with 4 per octave and a reference of 80, a dominant value of 40 gives 4
// and one of 160 gives -4, so the index can fall outside the rows. There must be a row value for
// each amplitude.
template <class Statistic>
int indexOfColumn(std::span<const float> amplitudes, std::span<const float> rowValues, float reference,
                  int stepsPerOctave, Statistic statistic)
{
    const double dominant = statistic(amplitudes, rowValues.first(amplitudes.size()));
    const double steps = -stepsPerOctave * std::log2(dominant / reference);
    // The tolerance points away from zero, so that 3.99995 counts as 4 and -3.99995 as -4. A
    // dominant value of 0 has an infinite logarithm and ends up as index 0.
    return std::isfinite(steps) ? numerics::truncate_to(steps + std::copysign(IndexTolerance, steps)) : 0;
}

template <class Statistic>
int scaleIndex(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
               int stepsPerOctave, int column, Statistic statistic)
{
    // Kept between calls, since there is one for every sample.
    thread_local std::vector<float> amplitudes;
    amplitudes.resize(rows.rows());
    for (int row = 0; row < rows.rows(); ++row)
        amplitudes[row] = numerics::complex_abs(rows[row][column]);
    return indexOfColumn(amplitudes, rowValues, reference, stepsPerOctave, statistic);
}

// A column's amplitudes lie a whole row apart: read a row at a time, a tile of columns stays in the cache.
template <class Statistic>
void scaleIndices(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                  int stepsPerOctave, std::span<int> indices, Statistic statistic)
{
    constexpr int TileColumns = 64;
    const int count = rows.rows();
    thread_local std::vector<float> tile;
    // Stored column after column, so that the statistic gets each column's amplitudes as one
    // contiguous span. With 130 columns the tiles are 64, 64 and 2 wide, and the last one leaves
    // the rest of the buffer unread.
    tile.resize(static_cast<std::size_t>(count) * TileColumns);
    const int columns = static_cast<int>(indices.size());
    for (int first = 0; first < columns; first += TileColumns) {
        const int width = std::min(TileColumns, columns - first);
        for (int row = 0; row < count; ++row) {
            const std::span<const complex> values = rows[row].subspan(first, width);
            for (int column = 0; column < width; ++column)
                tile[static_cast<std::size_t>(column) * count + row] = numerics::complex_abs(values[column]);
        }
        for (int column = 0; column < width; ++column)
            indices[first + column] = indexOfColumn(
                std::span<const float>(tile).subspan(static_cast<std::size_t>(column) * count, count),
                rowValues, reference, stepsPerOctave, statistic);
    }
}

} // namespace

void waveletTransform(std::span<complex> trace, MatrixView<complex> rows, const WaveletScales& scales)
{
    numerics::pfa_complex(1, trace);
    for (int row = 0; row < rows.rows(); ++row) {
        const std::span<complex> band = rows[row].first(trace.size());
        waveletOfScale(row, scales, band);
        // The band holds the wavelet until the product replaces it. Conjugating the trace's
        // spectrum is what makes a real trace come back reversed in time.
        for (std::size_t bin = 0; bin < band.size(); ++bin)
            band[bin] = std::conj(trace[bin]) * band[bin].real();
        numerics::pfa_complex(-1, band);
    }
}

// The scales are summed as spectra, so that one transform brings them all back to time.
void waveletInverse(MatrixView<const complex> rows, std::span<float> trace, const WaveletScales& scales)
{
    const int length = rows.columns();
    WorkArray<complex> total(length);
    WorkArray<complex> band(length);
    WorkArray<complex> wavelet(length);
    for (int row = 0; row < rows.rows(); ++row) {
        std::ranges::copy(rows[row], band.begin());
        numerics::pfa_complex(1, band);
        waveletOfScale(row, scales, wavelet);
        const auto scale = static_cast<float>(scaleOf(row, scales));
        // The wavelet is zero above length / 2, so those bins have nothing to add. The factor
        // makes a row one octave down count half as much as the top row.
        for (int bin = 0; bin <= length / 2; ++bin)
            total[bin] += band[bin] * (scale * wavelet[bin].real());
    }
    numerics::pfa_complex(-1, total);
    numerics::pfa_scale(total);

    // Undoes the reversal: with a length of 8, time 3 is read from column 5, and the remainder
    // keeps time 0 at column 0 instead of 8.
    for (int time = 0; time < std::ssize(trace); ++time)
        trace[time] = time < length ? total[(length - time) % length].real() : 0;
}

void analyticWeights(std::span<float> weights)
{
    const int length = static_cast<int>(weights.size());
    for (int bin = 0; bin < length; ++bin)
        weights[bin] = analyticWeight(bin, length);
}

void plainMotherWavelet(float centreFrequency, float bandwidthFactor, float intervalMs,
                        std::span<complex> spectrum)
{
    const Gaussian gaussian(centreFrequency, bandwidthFactor, intervalMs, spectrum.size());
    // The peak falls as the frequency rises: at 20 Hz it is about 2.13 / 20 = 0.106.
    const double height = std::sqrt(pi / ln2) / centreFrequency;
    for (int bin = 0; bin < std::ssize(spectrum); ++bin)
        spectrum[bin] = static_cast<float>(height * std::exp(-gaussian.Decay(bin)));
}

void motherWavelet(float centreFrequency, float bandwidthFactor, float intervalMs,
                   std::span<complex> spectrum)
{
    if (spectrum.empty())
        return;
    std::ranges::fill(spectrum, complex{});

    // Taken relative to the strongest bin, a wavelet that is narrower than a bin does not vanish.
    const int length = static_cast<int>(spectrum.size());
    const Gaussian gaussian(centreFrequency, bandwidthFactor, intervalMs, spectrum.size());
    // With a factor of 100 and a centre at bin 0.4, bin 0 has a decay of about 1424, whose
    // exponential is 0 even in a double. Relative to itself the decay is 0, and the bin keeps the
    // value 1.
    const double leastDecay = gaussian.Decay(gaussian.NearestBin(length / 2));
    double energy = 0;
    for (int bin = 0; bin <= length / 2; ++bin) {
        if (const double decay = gaussian.Decay(bin) - leastDecay; decay < NegligibleDecay) {
            const double value = analyticWeight(bin, length) * std::exp(-decay);
            spectrum[bin] = static_cast<float>(value);
            energy += value * value;
        }
    }

    // A centre frequency of 0 makes the decays not a number, so no bin passes the test above; the
    // energy is then 0 and the spectrum stays at zero.
    const float gain = energy > 0 ? static_cast<float>(1 / std::sqrt(energy)) : 0;
    for (complex& value : spectrum.first(length / 2 + 1))
        value *= gain;
}

float waveletScaleFactor(float centreFrequency, float bandwidthFactor, int length, float intervalMs)
{
    WorkArray<complex> spectrum(length);
    motherWavelet(centreFrequency, bandwidthFactor, intervalMs, spectrum);
    // The bins are real and not negative, so their sum is the wavelet's peak, its value at time
    // zero, before any division by the length.
    double sum = 0;
    for (const complex value : spectrum)
        sum += value.real();
    return static_cast<float>(std::numbers::e * sum);
}

int meanScaleIndex(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                   int stepsPerOctave, int column)
{
    return scaleIndex(rows, rowValues, reference, stepsPerOctave, column, numerics::weighted_mean);
}

int peakScaleIndex(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                   int stepsPerOctave, int column)
{
    return scaleIndex(rows, rowValues, reference, stepsPerOctave, column, numerics::value_at_max);
}

int rmsScaleIndex(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                  int stepsPerOctave, int column)
{
    return scaleIndex(rows, rowValues, reference, stepsPerOctave, column, numerics::weighted_rms);
}

// The size of `indices` sets how many columns are read, and must not exceed the width of the rows.
void peakScaleIndices(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                      int stepsPerOctave, std::span<int> indices)
{
    scaleIndices(rows, rowValues, reference, stepsPerOctave, indices, numerics::value_at_max);
}

void rmsScaleIndices(MatrixView<const complex> rows, std::span<const float> rowValues, float reference,
                     int stepsPerOctave, std::span<int> indices)
{
    scaleIndices(rows, rowValues, reference, stepsPerOctave, indices, numerics::weighted_rms);
}

} // namespace kaj
