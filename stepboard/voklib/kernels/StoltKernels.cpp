/*
 * Migrates one column of fixed wavenumber at a time by remapping its frequencies, and prepares the
 * time stretch for a velocity that varies with time. stoltStretch builds the tables between input
 * and stretched time. stoltMigrateColumn transforms a column, reads its spectrum at the mapped
 * frequencies, scales it and transforms back. Its scratch buffers live in StoltColumnWork, sized
 * once for a sample count, so one such object must not serve two columns at the same time.
 * traceEdgeTaper stands apart and fades a trace in place.
 */
#include "voklib/kernels/StoltKernels.h"

#include "numerics/LinearInterpolation.h"
#include "numerics/Pfa.h"
#include "numerics/SincInterpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kaj {

using numerics::complex;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

/// The input spectrum is sampled finer than the output, so that its interpolation stays accurate.
int inputLength(int samples)
{
    // For 300 samples the least length is 2 * 300 / 0.6 = 1000, which samples the spectrum more
    // than three times as finely as the column's own length would.
    const int least = static_cast<int>(2 * samples / 0.6);
    return numerics::pfa_optimal_length(least, 2 * least);
}

int outputLength(int samples) { return numerics::pfa_optimal_length(samples, 2 * samples); }

int roundedBin(float position, int count)
{
    return std::clamp(static_cast<int>(std::round(position)), 0, count - 1);
}

} // namespace

// tau² is 2 / vref² times the integral of t * v², summed by the trapezoid rule. A constant v equal
// to vref gives back the input time: with both at 2 and dt = 1, area runs through 2 and 8, and tau
// through 1 and 2. vref must not be 0.
void stoltStretchTimes(float vref, std::span<const float> v, float dt, std::span<float> tau)
{
    if (v.empty())
        return;
    tau[0] = 0;
    const auto gain = static_cast<float>(2.0 / static_cast<double>(vref * vref));
    float area = 0;
    float t = dt;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const float term = (t - dt) * v[i - 1] * v[i - 1] + v[i] * t * v[i];
        area = static_cast<float>(area + static_cast<double>(term) * (static_cast<double>(dt) * 0.5));
        tau[i] = std::sqrt(area * gain);
        t += dt;
    }
}

StoltStretchTables stoltStretch(float vref, float fmax, std::span<const float> v, float dt)
{
    StoltStretchTables tables;
    const bool constant =
        v.size() <= 1 || std::all_of(v.begin() + 1, v.end(), [&](float value) { return value == v[0]; });
    // A constant velocity needs no stretch: both time tables stay empty and vref plays no part.
    if (constant) {
        tables.OutputCount = static_cast<int>(v.size());
        tables.StretchedInterval = dt;
        return tables;
    }

    const int count = static_cast<int>(v.size());
    tables.StretchedTimes.resize(v.size());
    stoltStretchTimes(vref, v, dt, tables.StretchedTimes);
    float smallest = std::numeric_limits<float>::max();
    for (int j = 1; j < count; ++j)
        smallest = std::min(smallest, tables.StretchedTimes[j] - tables.StretchedTimes[j - 1]);
    // Where stretched times lie closest, frequencies rise by dt / smallest, and the interval puts
    // fmax, raised that much, exactly at Nyquist. With smallest 0.003, dt 0.004 and fmax 100 the
    // interval is 0.00375, whose Nyquist frequency of 133.3 is 100 * 4 / 3.
    tables.StretchedInterval = static_cast<float>(
        static_cast<double>(smallest) / (2.0 * static_cast<double>(fmax) * static_cast<double>(dt)));
    tables.OutputCount =
        1 + static_cast<int>(std::round(tables.StretchedTimes.back() / tables.StretchedInterval));
    tables.InputTimes.resize(static_cast<std::size_t>(tables.OutputCount));
    // Reads the table backwards: for each evenly spaced stretched time it finds the input time,
    // with 0 and the last input time given as the values beyond the ends.
    numerics::interp_linear_uniform({.Interval = dt, .First = 0}, tables.StretchedTimes,
                                    {.Interval = tables.StretchedInterval, .First = 0}, 0,
                                    static_cast<float>(count - 1) * dt, tables.InputTimes);
    return tables;
}

StoltColumnWork::StoltColumnWork(int samples, float dt)
    : m_samples(samples), m_dt(dt), m_input(inputLength(samples)), m_output(outputLength(samples)),
      m_mapped(outputLength(samples))
{}

void stoltMigrateColumn(StoltColumnWork& work, float k, float v, float stretch, float fmax,
                        std::span<const complex> in, std::span<complex> out)
{
    const int nt = work.m_samples;
    const float dt = work.m_dt;
    const std::span<complex> input = work.m_input.span();
    const std::span<complex> output = work.m_output.span();
    const std::span<float> mapped = work.m_mapped.span();
    const int inputCount = static_cast<int>(input.size());
    const int outputCount = static_cast<int>(output.size());

    // The factor is inverted below, so a stretch of 2 is not allowed. A stretch of 1 gives the
    // plain mapping to sqrt(omega² + shift).
    const auto factor = static_cast<float>(stretch == 1 ? 1.0 : 2.0 - static_cast<double>(stretch));
    const auto shift = static_cast<float>(static_cast<double>(v * 0.25F * v) * k * k);
    const float shifted = shift * factor;
    const float nyquist = 0.5F / dt;
    const float highest = 2 * Pi * std::min(fmax, nyquist);
    const float inputStep = 2 * Pi / (static_cast<float>(inputCount) * dt);
    const float inputFirst = -Pi / dt;
    const float outputStep = 2 * Pi / (static_cast<float>(outputCount) * dt);
    // The output frequencies are those of the inverse transform's bins, from -Nyquist up, counted from zero
    // frequency so that those of one magnitude mirror each other exactly. A grid moved off the bins would
    // shift the whole spectrum, and turn the column's phase with time.
    const double middle = 0.5 * outputCount;
    const auto frequencyOf = [&](int bin) {
        return static_cast<float>((bin - middle) * static_cast<double>(outputStep));
    };
    const float outputFirst = frequencyOf(0);

    // The output frequency at which the root reaches the top of the input band. For factor 1,
    // highest 5 and shift 9 it is 4, since sqrt(16 + 9) = 5. If the shift exceeds the band the
    // cutoff is 0 and a single bin remains.
    const float cutoff = std::sqrt(std::max(0.0F, highest * highest - shifted));
    const int high = roundedBin((cutoff - outputFirst) / outputStep, outputCount);
    const int low = roundedBin((-cutoff - outputFirst) / outputStep, outputCount);

    // The spectrum from -Nyquist up: alternate signs move zero frequency to the middle.
    std::fill(input.begin(), input.end(), complex());
    for (int i = 0; i < nt; ++i)
        input[i] = i % 2 == 0 ? in[i] : -in[i];
    numerics::pfa_complex(1, input);
    // The bin at -Nyquist has no partner at +Nyquist, so keeping it would break the mirror
    // symmetry of a real column's spectrum.
    input[0] = complex();

    const float inverse = 1 / factor;
    const float rest = 1 - inverse;
    for (int j = low; j <= high; ++j) {
        const float omega = frequencyOf(j);
        if (factor == 1) {
            const float root = std::sqrt(omega * omega + shift);
            mapped[j] = omega < 0 ? -root : root;
        } else {
            // The root takes the sign of omega, so opposite frequencies map to opposite
            // frequencies. With factor 1 this would reduce to the branch above, as rest is then 0.
            const float root = inverse * std::sqrt(omega * omega + shifted);
            mapped[j] = omega < 0 ? rest * omega - root : root + rest * omega;
        }
    }
    // Bins outside low to high must be zero for the inverse transform. `mapped` is not cleared and
    // may hold an earlier column's values there, so it is read only within the band.
    std::fill(output.begin(), output.end(), complex());
    const std::span<complex> band =
        output.subspan(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low + 1));
    const numerics::SampledFunction<complex> spectrum{
        .Samples = input, .Interval = inputStep, .FirstPosition = inputFirst};
    numerics::sinc8_interp_complex(spectrum, mapped.subspan(static_cast<std::size_t>(low), band.size()),
                                   band);
    // Zero frequency, where the transform has a bin for it, takes the mean of the input at the two
    // frequencies that map onto it, so that a real column stays real.
    if (const int zero = outputCount / 2;
        outputCount % 2 == 0 && zero >= low && zero <= high && mapped[zero] != 0) {
        const float twin = -mapped[zero];
        complex other;
        numerics::sinc8_interp_complex(spectrum, std::span<const float>(&twin, 1),
                                       std::span<complex>(&other, 1));
        output[zero] = 0.5F * (output[zero] + other);
    }

    // The Jacobian of the mapping, with the scale of the inverse transform; at zero frequency and wavenumber
    // the mapping is the identity, whose Jacobian is 1.
    const float scale = 1 / static_cast<float>(outputCount);
    for (int j = low; j <= high; ++j) {
        const float omega = frequencyOf(j);
        // Recovers the signed root of the mapping. It has the sign of omega, so their ratio is
        // never negative. At omega 0 with a shift above 0, factor 1 gives a Jacobian of 0 and
        // other factors give rest * scale.
        const float root = mapped[j] - rest * omega;
        float jacobian = scale;
        if (root != 0)
            jacobian =
                factor == 1 ? scale * omega / mapped[j] : (omega / (factor * factor) / root + rest) * scale;
        output[j] *= jacobian;
    }
    numerics::pfa_complex(-1, output);
    // The same alternating signs undo the move of zero frequency; samples past nt are padding and
    // are dropped.
    for (int i = 0; i < nt; ++i)
        out[i] = i % 2 == 0 ? output[i] : -output[i];
}

void traceEdgeTaper(int edgeTraces, int endSamples, int traceCount, int index, std::span<float> trace)
{
    // Falls from 1 at argument 0 to 0.08 at pi. Four edge traces on the left get about 0.08, 0.21,
    // 0.54 and 0.87, mirrored on the right. With edgeTraces 0 neither branch below is entered, so
    // nothing is divided by 0.
    const auto hamming = [](double argument) { return static_cast<float>(0.54 + 0.46 * std::cos(argument)); };
    float weight = 1;
    if (index < edgeTraces)
        weight = hamming((edgeTraces - index) * std::numbers::pi / edgeTraces);
    else if (index >= traceCount - edgeTraces)
        weight = hamming((edgeTraces - traceCount + index + 1) * std::numbers::pi / edgeTraces);
    if (weight != 1)
        for (float& sample : trace)
            sample *= weight;

    const int count = static_cast<int>(trace.size());
    // Only the end of the trace fades, on top of the edge weight, down to 0.08 at the last sample.
    // A trace shorter than endSamples begins partway down the taper.
    for (int i = std::max(0, count - endSamples); i < count; ++i)
        trace[i] *= hamming((i - count + endSamples + 1) * std::numbers::pi / endSamples);
}

} // namespace kaj
