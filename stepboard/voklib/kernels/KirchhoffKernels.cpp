/*
 * Gives the scalar factors of one output sample, reads a trace between its samples, and rotates
 * the phase of a whole trace. The direct reading works out a sinc and a taper for each sample of
 * the window and divides by the weights' sum. The table's constructor fills its arrays from the
 * same taper and sinc, so a change to either shifts both readings together. The table is built
 * once and then shared as constant; the phase rotation uses none of this.
 */
#include "voklib/kernels/KirchhoffKernels.h"

#include "numerics/Pfa.h"
#include "numerics/WorkArray.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaj {

// The path is 2x, hence the 4: t0 = 3, x = 2, v = 1 gives sqrt(16 + 9) = 5. The velocity must not
// be 0.
float hyperbolicTime(float t0, float x, float v) { return std::sqrt(x * 4.0F * x / (v * v) + t0 * t0); }

float obliquityAngle(float t0, float t, float& angle, bool apply)
{
    // With t0 = 1 and t = 2 the cosine is 0.5 and the angle 60 degrees. A t below t0 would make
    // acos return NaN.
    const float cosine = t0 / t;
    angle = static_cast<float>(static_cast<double>(std::acos(cosine) * 180.0F) / std::numbers::pi);
    return apply ? cosine : 1.0F;
}

float antiAliasFrequency(float t, float x, float v, float highest, float traceSpacing)
{
    if (x == 0)
        return highest;
    // For t = 1, x = 1000, v = 2000 and a spacing of 25 the divisor is 0.0125, which gives 40 Hz.
    const float frequency = 0.5F / ((x + x) / (t * v * v) * traceSpacing);
    return std::min(highest, frequency);
}

float spreadingWeight(float t0, bool apply, bool threeD)
{
    // When applied, t0 must be above 0, or the weight is not finite; t0 = 4 gives 0.25 in 3-D and
    // 0.5 in 2-D.
    if (!apply)
        return 1;
    return threeD ? 1 / t0 : 1 / std::sqrt(t0);
}

namespace {

constexpr double TaperShape = 4;     ///< β of the Kaiser window.
constexpr double TaperHalfWidth = 4; ///< Samples.

} // namespace

double sincTaper(double distance)
{
    const double share = std::abs(distance) / TaperHalfWidth;
    // Written as a negation so that NaN also ends here; past it the square root's argument stays
    // positive.
    if (!(share < 1))
        return 0;
    // Less its value at the edge, so that it falls to 0 there without a step.
    const double edge = std::cyl_bessel_i(0.0, 0.0);
    return (std::cyl_bessel_i(0.0, TaperShape * std::sqrt(1 - share * share)) - edge) /
           (std::cyl_bessel_i(0.0, TaperShape) - edge);
}

double sincTraceValue(std::span<const double> samples, double interval, float t, float cutoff, float nyquist)
{
    // Truncated, so this is the sample at or before t, not the closest one. Rounding to float
    // first lets a position a hair below 3 count as 3; ReadAt does the same, so both choose the
    // same window.
    const auto nearest = static_cast<long>(static_cast<float>(t / interval));
    const auto [first, last] = sincWindow(nearest, static_cast<long>(samples.size()));
    // Truncation turns a position of -0.9 into sample 0, whose window is not empty, so the time
    // needs its own test.
    if (first > last || t / interval < -0.5)
        return 0;
    // Radians per second: at a Nyquist frequency of 125 and an interval of 0.004, one sample spans
    // π, and the sinc's zeros fall on the neighbouring samples.
    const double band = 2.0 * static_cast<double>(std::min(cutoff, nyquist)) * std::numbers::pi;
    const double time = t;
    double sum = 0, weights = 0;
    for (long i = first; i <= last; ++i) {
        const double argument = (time - static_cast<double>(i) * interval) * band;
        // Near 0 the series replaces the quotient, which would be 0/0 at a sample's own time.
        const double kernel =
            std::abs(argument) < 1e-6 ? 1.0 - argument * argument / 6 : std::sin(argument) / argument;
        const double weight = kernel * sincTaper(time / interval - static_cast<double>(i));
        sum += weight * samples[static_cast<std::size_t>(i)];
        weights += weight;
    }
    return weights > 0 ? sum / weights : 0;
}

double SincTable::ExactSinc(double argument)
{
    if (argument == 0)
        return 1;
    const double x = std::numbers::pi * argument;
    return std::sin(x) / x;
}

SincTable::SincTable()
{
    // One row past 1, for the slope of a fraction that single precision rounds up to 1.
    constexpr int rows = Steps + 2;
    m_fullBand.resize(static_cast<std::size_t>(rows) * Width);
    // Each row tapered and divided by its sum, so that a constant passes at its own level.
    for (int row = 0; row < rows; ++row) {
        double tapered[Width], total = 0;
        for (int m = 0; m < Width; ++m) {
            // Column 3 is the sample at or before the position: row 512 gives it a distance of 0.5
            // and column 4 one of -0.5.
            const double distance = static_cast<double>(row) / Steps + 3 - m;
            tapered[m] = ExactSinc(distance) * sincTaper(distance);
            total += tapered[m];
        }
        for (int m = 0; m < Width; ++m)
            m_fullBand[static_cast<std::size_t>(row) * Width + static_cast<std::size_t>(m)] =
                static_cast<float>(tapered[m] / total);
    }
    // These rows stay undivided, because below the full band the weights' sum depends on the
    // cut-off; Narrow divides after multiplying by the sinc.
    m_taperRows.resize(static_cast<std::size_t>(rows) * Width);
    for (int row = 0; row < rows; ++row)
        for (int m = 0; m < Width; ++m)
            m_taperRows[static_cast<std::size_t>(row) * Width + static_cast<std::size_t>(m)] =
                static_cast<float>(sincTaper(static_cast<double>(row) / Steps + 3 - m));
    // One row fewer, as the last has no successor; an index Width further on is the same column in
    // the next row.
    m_taperSlopes.resize(static_cast<std::size_t>(rows - 1) * Width);
    for (std::size_t k = 0; k < m_taperSlopes.size(); ++k)
        m_taperSlopes[k] = m_taperRows[k + Width] - m_taperRows[k];
    m_fullSlopes.resize(static_cast<std::size_t>(rows - 1) * Width);
    for (std::size_t k = 0; k < m_fullSlopes.size(); ++k)
        m_fullSlopes[k] = m_fullBand[k + Width] - m_fullBand[k];
    // Past the arguments of any window: they lie within ±4 at a band up to the Nyquist frequency. The last
    // entry is there only as the one after.
    constexpr int entries = 5 * Steps + 1;
    m_sinc.resize(entries);
    m_sincSteps.resize(entries);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        const double value = ExactSinc(static_cast<double>(entry) / Steps);
        const double next = ExactSinc(static_cast<double>(entry + 1) / Steps);
        m_sinc[entry] = static_cast<float>(value);
        // Subtracted in double and rounded afterwards, for the double reading; the differences
        // below are taken between the stored floats.
        m_sincSteps[entry] = static_cast<float>(next - value);
    }
    m_sincDifferences.resize(entries);
    // The last entry has no successor and keeps the zero that resize gave it.
    for (std::size_t entry = 0; entry + 1 < entries; ++entry)
        m_sincDifferences[entry] = m_sinc[entry + 1] - m_sinc[entry];
    m_taper.resize(TaperEntries);
    m_taperSteps.resize(TaperEntries);
    m_taperDifferences.resize(TaperEntries);
    for (std::size_t entry = 0; entry < TaperEntries; ++entry) {
        const double value = sincTaper(static_cast<double>(entry) / Steps);
        m_taper[entry] = static_cast<float>(value);
        m_taperSteps[entry] = static_cast<float>(sincTaper(static_cast<double>(entry + 1) / Steps) - value);
    }
    for (std::size_t entry = 0; entry + 1 < TaperEntries; ++entry)
        m_taperDifferences[entry] = m_taper[entry + 1] - m_taper[entry];
}

const SincTable& SincTable::Shared()
{
    // Built on the first call; the language makes that initialisation safe between threads, and
    // later reads need no lock.
    static const SincTable table;
    return table;
}

void phaseShiftTrace(std::span<const float> samples, std::span<float> rotated, float phase)
{
    const std::size_t length = samples.size();
    if (length == 0)
        return;
    // A real trace of even length n has n/2 + 1 independent frequencies: 8 samples give 5.
    numerics::WorkArray<numerics::complex> spectrum(static_cast<int>(length / 2 + 1));
    numerics::pfa_r2c(1, samples, spectrum);
    const double cosine = std::cos(static_cast<double>(phase)), sine = std::sin(static_cast<double>(phase));
    const numerics::dcomplex turn(cosine, sine);
    // The zero and Nyquist terms of a real trace are real, so the sine part of the turn has no
    // place in them; the loop leaves both out.
    spectrum[0] *= static_cast<float>(cosine);
    for (std::size_t k = 1; k < length / 2; ++k)
        spectrum[k] = static_cast<numerics::complex>(static_cast<numerics::dcomplex>(spectrum[k]) * turn);
    spectrum[length / 2] *= static_cast<float>(cosine);
    // The spectrum has its own storage, so writing over the input here is harmless; rotated must
    // hold at least length values.
    numerics::pfa_c2r(-1, spectrum, rotated.first(length), true);
}

} // namespace kaj
