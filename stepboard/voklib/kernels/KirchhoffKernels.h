// The numerical kernels of Kirchhoff time migration: the diffraction time of an output point seen from an
// input trace, the obliquity and spreading weights, the highest frequency that the summation operator can
// carry without aliasing, the band-limited reading of a trace at any time, and the phase rotation that
// follows the summation. Times are in seconds, distances in the unit of the trace coordinates, velocities
// in that unit per second and frequencies in hertz.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace kaj {

/// The two-way time sqrt(t0² + 4x²/v²) of the diffraction from the point at two-way time t0 below the
/// output position, seen at horizontal distance x.
float hyperbolicTime(float t0, float x, float v);

/// The cosine t0 / t of the ray's angle from the vertical, or 1 when not applied; `angle` gets the angle in
/// degrees in both cases.
float obliquityAngle(float t0, float t, float& angle, bool apply);

/// The highest frequency that traces `traceSpacing` apart sample without aliasing along the hyperbola
/// through (x, t), at most `highest`: t·v²/(4·x·traceSpacing). `highest` at x = 0.
float antiAliasFrequency(float t, float x, float v, float highest, float traceSpacing);

/// 1/sqrt(t0) in 2-D and 1/t0 in 3-D, or 1 when not applied.
float spreadingWeight(float t0, bool apply, bool threeD);

/// The samples `First` to `Last` of an eight-point window around sample `nearest` of a trace of `count`
/// samples, shrunk symmetrically at the trace's ends; `First` > `Last` when nothing is left of it.
struct SampleWindow
{
    long First;
    long Last;
};
inline SampleWindow sincWindow(long nearest, long count)
{
    long first = nearest - 3;
    long last = nearest + 4;
    if (first < 0) {
        first = 0;
        last = 2 * nearest + 1;
    }
    if (last > count - 1) {
        const long excess = last - (count - 1);
        last -= excess;
        first += excess;
    }
    return {first, last};
}

/// The taper of the eight-point sinc at `distance` samples from the reading's position: a Kaiser window
/// (I0(β·sqrt(1 − (d/4)²)) − 1) / (I0(β) − 1) with β = 4, which falls to 0 at 4 samples. Without it the
/// truncated sinc passes a constant at 0.92 to 0.94 of its level at the full band and at 0.89 to 1.18 below
/// it.
double sincTaper(double distance);

/// The value at time t of a trace sampled every `interval` seconds, through an eight-point sinc of cut-off
/// `cutoff`: Σ s[i]·w[i] / Σ w[i] with w[i] = sinc(2π·cutoff·(t − i·interval))·sincTaper(t/interval − i),
/// sinc(x) = sin(x)/x, so that a constant, and any frequency well inside the band, passes at its own level.
/// The window of samples around t shrinks symmetrically at the trace's ends; 0 when nothing is left of it,
/// and more than half a sample before the first. `nyquist` is that of the sampling; a cut-off above it reads
/// as at it.
double sincTraceValue(std::span<const double> samples, double interval, float t, float cutoff, float nyquist);

/// The reading of sincTraceValue without a sine: its weights come from tables, interpolated linearly
/// between entries 1/1024 apart, which keeps each weight within 1e-7 of its sine's. At the full band (the
/// cut-off at the Nyquist frequency) the eight tapered weights of a fractional position lie side by side,
/// already divided by their sum; below it, sin(πu)/(πu) and the taper are read at each of the eight
/// arguments and the sum is divided by the weights'. One table serves every thread, and both the readers
/// of double samples here and the float summation of post-stack migration, which reads the tables through
/// the accessors below with arithmetic of its own.
class SincTable
{
public:
    static constexpr int Steps = 1024; ///< Entries a sample, or a unit of the argument.
    static constexpr int Width = 8;

    static const SincTable& Shared();

    /// What sincTraceValue(samples, interval, t, cutoff, nyquist) gives, to the tables' accuracy.
    double Read(std::span<const double> samples, double interval, float t, float cutoff, float nyquist) const
    {
        return ReadAt(samples, t / interval, std::min(cutoff / nyquist, 1.0F));
    }
    /// The same at `position`, the time t / interval in samples, with `ratio` the cut-off's share of the
    /// Nyquist frequency, at most 1: for a caller that has them at hand.
    double ReadAt(std::span<const double> samples, double position, float ratio) const
    {
        const auto nearest = static_cast<long>(static_cast<float>(position));
        const auto count = static_cast<long>(samples.size());
        const double offset = position - static_cast<double>(nearest);
        if (nearest >= 3 && nearest + 4 < count && offset >= 0 && offset < 1) {
            const double* window = samples.data() + (nearest - 3);
            return ratio == 1.0F ? FullBand(window, offset) : Narrow(window, offset, ratio);
        }
        return AtEnds<double>(samples, position, nearest, ratio);
    }

    /// The eight full-band weights at `row` / Steps of a sample past the fourth sample of the window, rows
    /// 0 to Steps + 1.
    const float* FullBandWeights(int row) const { return &m_fullBand[static_cast<std::size_t>(row) * Width]; }
    /// Each weight's step to the next row's, rows 0 to Steps.
    const float* FullBandSlopes(int row) const
    {
        return &m_fullSlopes[static_cast<std::size_t>(row) * Width];
    }

    /// The reading of the window around `position`, `nearest` its sample, where it shrinks symmetrically
    /// at the ends of the trace; 0 when nothing is left of it or `position` lies more than half a sample
    /// before the first. In the precision of the samples: in single
    /// precision the weights interpolate between the table's rounded values.
    template <typename Sample>
    Sample AtEnds(std::span<const Sample> samples, double position, long nearest, Sample ratio) const
    {
        const SampleWindow window = sincWindow(nearest, static_cast<long>(samples.size()));
        if (position < -0.5)
            return 0;
        Sample sum = 0, weights = 0;
        for (long i = window.First; i <= window.Last; ++i) {
            const auto distance = static_cast<Sample>(position - static_cast<double>(i));
            const Sample argument = distance * ratio;
            const Sample weight =
                (std::abs(argument) < Sample(4.5) ? Sinc(argument)
                                                  : static_cast<Sample>(ExactSinc(argument))) *
                Taper(distance);
            sum += weight * samples[static_cast<std::size_t>(i)];
            weights += weight;
        }
        return weights > 0 ? sum / weights : 0;
    }

    /// sin(πu)/(πu) for |u| within the table: in double from the value and its exact step, in float from
    /// the value and its difference to the next.
    double Sinc(double argument) const
    {
        const double place = std::abs(argument) * Steps;
        const auto entry = static_cast<std::size_t>(place);
        return m_sinc[entry] + (place - static_cast<double>(entry)) * m_sincSteps[entry];
    }
    float Sinc(float argument) const
    {
        const float place = std::abs(argument) * Steps;
        const int entry = static_cast<int>(place);
        return m_sinc[entry] + (place - static_cast<float>(entry)) * m_sincDifferences[entry];
    }

    /// The taper of the eight weights at `row` / Steps of a sample past the fourth sample of the window, rows
    /// 0 to Steps + 1, and each one's step to the next row's, rows 0 to Steps.
    const float* TaperWeights(int row) const { return &m_taperRows[static_cast<std::size_t>(row) * Width]; }
    const float* TaperSlopes(int row) const { return &m_taperSlopes[static_cast<std::size_t>(row) * Width]; }

    /// sincTaper at `distance` samples, either side, from its table; 0 from 4 samples on.
    double Taper(double distance) const
    {
        const double place = std::abs(distance) * Steps;
        if (!(place < TaperEntries - 1))
            return 0;
        const auto entry = static_cast<std::size_t>(place);
        return m_taper[entry] + (place - static_cast<double>(entry)) * m_taperSteps[entry];
    }
    float Taper(float distance) const
    {
        const float place = std::abs(distance) * Steps;
        if (!(place < static_cast<float>(TaperEntries - 1)))
            return 0;
        const int entry = static_cast<int>(place);
        return m_taper[static_cast<std::size_t>(entry)] +
               (place - static_cast<float>(entry)) * m_taperDifferences[static_cast<std::size_t>(entry)];
    }

private:
    static constexpr int TaperEntries = 4 * Steps + 1;

    SincTable();

    static double ExactSinc(double argument);

    double FullBand(const double* window, double offset) const
    {
        const double place = offset * Steps;
        const auto row = static_cast<int>(place);
        const double weight = place - row;
        const float* below = FullBandWeights(row);
        const float* above = below + Width;
        double terms[Width];
        for (int m = 0; m < Width; ++m)
            terms[m] = (below[m] + weight * (above[m] - below[m])) * window[m];
        return Total(terms);
    }
    /// In pairs, the same way for every reading: no long chain of additions.
    static double Total(const double (&terms)[Width])
    {
        return ((terms[0] + terms[1]) + (terms[2] + terms[3])) +
               ((terms[4] + terms[5]) + (terms[6] + terms[7]));
    }
    double Narrow(const double* window, double offset, double ratio) const
    {
        // The eight distances lie a sample apart, from offset + 3 down, and the arguments `ratio` apart;
        // both within ±4. The taper of all eight comes as one row by the fraction.
        const double place = offset * Steps;
        const auto row = static_cast<int>(place);
        const double between = place - row;
        const float* taper = TaperWeights(row);
        const float* slopes = TaperSlopes(row);
        double terms[Width], weights[Width];
#pragma GCC unroll 8
        for (int m = 0; m < Width; ++m) {
            weights[m] = Sinc(ratio * (offset + 3 - m)) * (taper[m] + between * slopes[m]);
            terms[m] = weights[m] * window[m];
        }
        return Total(terms) / Total(weights);
    }

    std::vector<float> m_fullBand;   ///< Eight weights at each 1/Steps of a sample, up to one step past 1.
    std::vector<float> m_fullSlopes; ///< Each weight's difference to the next row's, in single precision.
    std::vector<float> m_sinc;       ///< sin(πu)/(πu) at each 1/Steps of u from 0 to 5.
    std::vector<float> m_sincSteps;  ///< From each of them to the next, rounded once.
    /// The steps between the rounded values, in single precision: those of the float reading.
    std::vector<float> m_sincDifferences;
    std::vector<float> m_taperRows;        ///< The taper of the eight weights, as m_fullBand's rows.
    std::vector<float> m_taperSlopes;      ///< Each to the next row's.
    std::vector<float> m_taper;            ///< sincTaper at each 1/Steps of a sample from 0 to 4.
    std::vector<float> m_taperSteps;       ///< From each of them to the next, rounded once.
    std::vector<float> m_taperDifferences; ///< The steps between the rounded values.
};

/// Turns every frequency of a trace by `phase` radians, the negative frequencies by its opposite, so that
/// π/2 makes a sine of a cosine; zero frequency and Nyquist keep the real part of the turn. The length is
/// an even one that the prime-factor transform accepts; `rotated` may be `samples`.
void phaseShiftTrace(std::span<const float> samples, std::span<float> rotated, float phase);

} // namespace kaj
