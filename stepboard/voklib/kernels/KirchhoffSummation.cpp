#include "voklib/kernels/KirchhoffSummation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kaj {

namespace {

/// The arrays of the diffraction times and weights of one input trace, sample by sample.
struct Geometry
{
    const float* T0;
    const float* T0Squares;
    const float* Slownesses;
    const float* Usable;
    const float* Spreading;
    float* Times;
    float* Weights;
    float SquaredPath;
    float Latest;
    float DipCosine;
    int First;
    int Count;
};

// One loop for each choice of weights, so that the compiler vectorises it: without branches, where a
// weight is cleared by masking its bits, and without aliasing among the arrays.
template <bool Directivity, bool ThreeD>
void diffractionsOf(const Geometry& geometry, const float* __restrict t0, const float* __restrict t0Squares,
                    const float* __restrict slownesses, const float* __restrict usable,
                    const float* __restrict spreading, float* __restrict times, float* __restrict weights)
{
    const float squaredPath = geometry.SquaredPath, latest = geometry.Latest, dipCosine = geometry.DipCosine;
    const int count = geometry.Count;
    for (int j = geometry.First; j < count; ++j) {
        const float t = std::sqrt(squaredPath * slownesses[j] + t0Squares[j]);
        const float cosine = t0[j] / t;
        float obliquity = 1;
        if constexpr (Directivity)
            obliquity = ThreeD ? cosine * cosine : cosine * std::sqrt(cosine);
        const float weight = obliquity * spreading[j] * usable[j];
        const std::int32_t early = t <= latest ? -1 : 0;
        const std::int32_t steep = cosine >= dipCosine ? -1 : 0;
        times[j] = t;
        weights[j] = std::bit_cast<float>(std::bit_cast<std::int32_t>(weight) & early & steep);
    }
}

template <bool Directivity, bool ThreeD>
void diffractions(const Geometry& geometry)
{
    diffractionsOf<Directivity, ThreeD>(geometry, geometry.T0, geometry.T0Squares, geometry.Slownesses,
                                        geometry.Usable, geometry.Spreading, geometry.Times,
                                        geometry.Weights);
}

} // namespace

KirchhoffSummation::Trace::Trace(int samples)
    : m_slownesses(static_cast<std::size_t>(samples)), m_usable(static_cast<std::size_t>(samples)),
      m_squares(static_cast<std::size_t>(samples)), m_times(static_cast<std::size_t>(samples)),
      m_weights(static_cast<std::size_t>(samples)), m_bands(static_cast<std::size_t>(samples))
{}

KirchhoffSummation::KirchhoffSummation(Settings settings) : m_settings(std::move(settings))
{
    const auto samples = static_cast<std::size_t>(m_settings.Samples);
    m_settings.Spreading.resize(samples);
    // The latest time as a float, so that the test in float says what the test in double would.
    m_latest = static_cast<float>(m_settings.Latest);
    if (static_cast<double>(m_latest) > m_settings.Latest)
        m_latest = std::nextafter(m_latest, -1.0F);
    m_t0.resize(samples);
    m_t0Squares.resize(samples);
    for (std::size_t j = 0; j < samples; ++j) {
        m_t0[j] = static_cast<float>(m_settings.Start + static_cast<double>(j) * m_settings.Interval);
        m_t0Squares[j] = m_t0[j] * m_t0[j];
    }
    // Nothing is imaged at or before time 0.
    m_first = static_cast<int>(std::ranges::find_if(m_t0, [](float t0) { return t0 > 0; }) - m_t0.begin());
}

void KirchhoffSummation::SetVelocities(std::span<const float> velocities, Trace& trace) const
{
    const int count = Samples();
    for (int j = 0; j < count; ++j) {
        const float v = velocities[j];
        const bool usable = v > 0;
        trace.m_squares[j] = v * v;
        trace.m_slownesses[j] = usable ? 1 / (v * v) : 0.0F;
        trace.m_usable[j] = usable ? 1.0F : 0.0F;
    }
    trace.m_fastest = 0;
    for (int j = 1; j < count; ++j)
        trace.m_fastest = std::max(trace.m_fastest, trace.m_usable[j] * velocities[j]);
}

// A diffraction is at least 2x/v late, and where the dip is limited its ray climbs at most the limit's
// sine of its time: a trace farther away than the fastest velocity carries within the record adds nothing,
// and above the time at which the limit first lets it in neither does a nearer one. Both bounds are
// widened by a thousandth, far beyond the rounding of the tests that they stand in for.
int KirchhoffSummation::FirstReached(float x, const Trace& trace) const
{
    const Settings& settings = m_settings;
    const double fastest = trace.m_fastest;
    if (!(fastest > 0))
        return Samples();
    const double cosine = settings.DipCosine;
    const bool limited = settings.LimitDip && cosine > 0 && cosine < 0.9999;
    const double sine = limited ? std::sqrt(1 - cosine * cosine) : 1.0;
    if (x > 1.001 * fastest * settings.Latest * 0.5 * sine)
        return Samples();
    if (!limited || x == 0)
        return std::min(m_first, Samples());
    const double earliest = 0.999 * 2 * cosine * x / (fastest * sine);
    return std::clamp(static_cast<int>((earliest - settings.Start) / settings.Interval), m_first,
                      std::max(m_first, Samples()));
}

// The eight products are summed in one fixed order, pairs of pairs.
inline float KirchhoffSummation::ReadWindow(const float* first, float fraction, float band) const
{
    float products[Window];
    if (band == 1) {
        const float step = fraction * Steps;
        const int row = static_cast<int>(step);
        const float between = step - static_cast<float>(row);
        const float* const values = m_table->FullBandWeights(row);
        const float* const slopes = m_table->FullBandSlopes(row);
        for (int m = 0; m < Window; ++m)
            products[m] = (values[m] + between * slopes[m]) * first[m];
        return Total(products);
    }
    // Below the full band the tapered weights are divided by their sum; the taper of all eight comes as one
    // row by the fraction.
    const float step = fraction * Steps;
    const int row = static_cast<int>(step);
    const float between = step - static_cast<float>(row);
    const float* const taper = m_table->TaperWeights(row);
    const float* const slopes = m_table->TaperSlopes(row);
    float weights[Window];
    for (int m = 0; m < Window; ++m) {
        const float distance = fraction + static_cast<float>(Window / 2 - 1 - m);
        weights[m] = m_table->Sinc(distance * band) * (taper[m] + between * slopes[m]);
        products[m] = weights[m] * first[m];
    }
    return Total(products) / Total(weights);
}

inline float KirchhoffSummation::Total(const float (&terms)[Window])
{
    float pairs[Window / 2];
    for (int m = 0; m < Window / 2; ++m)
        pairs[m] = terms[m] + terms[m + Window / 2];
    return (pairs[0] + pairs[1]) + (pairs[2] + pairs[3]);
}

// First the geometry of every sample, in loops over contiguous arrays without branches; then the reading
// of the input trace, forward through it as the diffraction times grow.
void KirchhoffSummation::Add(float x, std::span<const float> input, Trace& trace, std::span<float> sums) const
{
    const Settings& settings = m_settings;
    const int count = Samples();
    const int first = FirstReached(x, trace);
    if (first >= count)
        return;
    float* const times = trace.m_times.data();
    float* const bands = trace.m_bands.data();
    const Geometry geometry{.T0 = m_t0.data(),
                            .T0Squares = m_t0Squares.data(),
                            .Slownesses = trace.m_slownesses.data(),
                            .Usable = trace.m_usable.data(),
                            .Spreading = settings.Spreading.data(),
                            .Times = times,
                            .Weights = trace.m_weights.data(),
                            .SquaredPath = x * 4.0F * x,
                            .Latest = m_latest,
                            .DipCosine = settings.LimitDip ? settings.DipCosine : -1.0F,
                            .First = first,
                            .Count = count};
    if (settings.ApplyDirectivity)
        settings.ThreeD ? diffractions<true, true>(geometry) : diffractions<true, false>(geometry);
    else
        settings.ThreeD ? diffractions<false, true>(geometry) : diffractions<false, false>(geometry);
    const float* const weights = geometry.Weights;
    if (settings.ApplyAntiAlias && x != 0) {
        // t·v²/(4·x·dx) over the Nyquist frequency, at most 1.
        const float perVelocity = 1 / (4 * x * settings.TraceSpacing * settings.Nyquist);
        const float* const squares = trace.m_squares.data();
        for (int j = first; j < count; ++j)
            bands[j] = std::min(1.0F, times[j] * squares[j] * perVelocity);
    } else {
        std::fill(bands + first, bands + count, 1.0F);
    }

    const float* const samples = input.data();
    const double perInterval = 1 / settings.Interval;
    for (int j = first; j < count; ++j) {
        const float weight = weights[j];
        if (weight == 0)
            continue;
        // The window starts from the position rounded to single precision, as it always has: with a low
        // cut-off its eight weights depend on where it starts. The fraction keeps the time's precision.
        const double position = (static_cast<double>(times[j]) - settings.Start) * perInterval;
        const int nearest = static_cast<int>(static_cast<float>(position));
        const float value = nearest >= Window / 2 - 1 && nearest <= count - Window / 2 - 1
                                ? ReadWindow(samples + nearest - (Window / 2 - 1),
                                             static_cast<float>(position - nearest), bands[j])
                                : ReadEdge(input, position, bands[j]);
        sums[j] += value * weight;
    }
}

float KirchhoffSummation::ReadEdge(std::span<const float> samples, double position, float band) const
{
    const auto nearest = static_cast<long>(static_cast<float>(position));
    return m_table->AtEnds(samples, position, nearest, band);
}

float KirchhoffSummation::Read(std::span<const float> samples, float t, float band) const
{
    const double position = static_cast<double>(t) / m_settings.Interval;
    const int nearest = static_cast<int>(static_cast<float>(position));
    const int count = static_cast<int>(samples.size());
    if (nearest >= Window / 2 - 1 && nearest <= count - Window / 2 - 1)
        return ReadWindow(samples.data() + nearest - (Window / 2 - 1), static_cast<float>(position - nearest),
                          band);
    return ReadEdge(samples, position, band);
}

} // namespace kaj
