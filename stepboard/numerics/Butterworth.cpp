// Float samples are filtered in double too: at a low cutoff the poles lie too close to 1 for float.
#include "numerics/Butterworth.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace numerics {
namespace {

using std::numbers::pi;

/// Pole `number` of 2 `poles`: the image under (1 + s) / (1 - s) of a point s of the analogue circle.
dcomplex pole_position(int number, int poles, double cutoff)
{
    const double radius = std::tan(cutoff / 2);
    const dcomplex analogue = from_polar(radius, (poles % 2 != 0 ? number : number + 0.5) * pi / poles);
    return dcomplex(1 - radius * radius, 2 * analogue.imag()) / squared_magnitude(1.0 - analogue);
}

template <class Value>
void fill_poles(double cutoff, std::span<Value> table)
{
    const auto poles = static_cast<int>(table.size() / 2);
    for (int number = 0; number < 2 * poles; ++number)
        table[number] = Value(pole_position(number, poles, cutoff));
}

/// A section's last two inputs and outputs.
struct History
{
    double Input1 = 0;
    double Input2 = 0;
    double Output1 = 0;
    double Output2 = 0;

    double advance(const Biquad& section, double input)
    {
        // The last output comes last: each sample then waits for only one product and one difference.
        const double output = section.A0 * input +
                              (section.A1 * Input1 + section.A2 * Input2 - section.B2 * Output2) -
                              section.B1 * Output1;
        *this = {input, Input1, output, Output1};
        return output;
    }

    /// Ends the ringing in a muted zone before it reaches the subnormal numbers, which are very slow.
    void settle()
    {
        constexpr double negligible = 1e-200;
        if (std::abs(Output1) < negligible && std::abs(Output2) < negligible)
            Output1 = Output2 = 0;
    }
};

/// Takes each sample through `Count` sections at once, whose recursions then overlap in the processor.
template <int Count, class Real>
void run_together(const Biquad* first, Strided<Real> samples)
{
    constexpr std::ptrdiff_t settleInterval = 32;
    std::array<Biquad, Count> sections;
    std::copy_n(first, Count, sections.begin());
    std::array<History, Count> histories;
    for (std::ptrdiff_t sample = 0; sample < samples.size(); ++sample) {
        double value = samples[sample];
#pragma GCC unroll 2
        for (int section = 0; section < Count; ++section) {
            value = histories[section].advance(sections[section], value);
            if (sample % settleInterval == 0)
                histories[section].settle();
        }
        samples[sample] = static_cast<Real>(value);
    }
}

template <class Real>
void run_cascade(std::span<const Biquad> sections, Strided<Real> samples, bool zeroPhase)
{
    std::size_t done = 0;
    for (; done + 2 <= sections.size(); done += 2)
        run_together<2>(&sections[done], samples);
    if (done < sections.size())
        run_together<1>(&sections[done], samples);
    if (zeroPhase)
        run_cascade(sections, samples.reversed(), false);
}

template <class Real>
void continue_section(Strided<const Real> x, const Biquad& section, Strided<Real> y)
{
    const std::ptrdiff_t count = std::min(x.size(), y.size());
    if (count <= 2)
        return;
    History history{x[1], x[0], y[1], y[0]};
    for (std::ptrdiff_t sample = 2; sample < count; ++sample)
        y[sample] = static_cast<Real>(history.advance(section, x[sample]));
}

template <class Real>
void run_section(Strided<const Real> x, const Biquad& section, Strided<Real> y)
{
    History history;
    elementwise(
        y, [&](double input) { return history.advance(section, input); }, x);
}

// The traces of a group are interleaved, sample by sample, and each section runs over them in vectors of
// two or four lanes, two vectors at a time. Each operation on a vector is the IEEE operation of each lane,
// so the lanes get the bits of scalar code whatever the width.
using LanePair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));
using LaneQuad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));

template <int Width>
struct LaneTypes;
template <>
struct LaneTypes<2>
{
    using Vector = LanePair;
    using Mask = PairMask;
};
template <>
struct LaneTypes<4>
{
    using Vector = LaneQuad;
    using Mask = QuadMask;
};

/// Two vectors to a section: the lanes of a group.
template <int Width>
constexpr int GroupLanes = 2 * Width;

/// One section over `samples` samples of a group, forwards or backwards. The recursions of the lanes are
/// independent and overlap in the processor instead of each waiting for its own last output. Each lane
/// sees the operations of History in their order, so that a trace gives the same bits as when it is
/// filtered alone. Inlined into a caller compiled for the vectors' width.
template <int Width>
[[gnu::always_inline]] inline void run_lanes(const Biquad& section, double* block, std::ptrdiff_t samples,
                                             bool backwards)
{
    using Vector = typename LaneTypes<Width>::Vector;
    using Mask = typename LaneTypes<Width>::Mask;
    static_assert(sizeof(Vector) == Width * sizeof(double));
    constexpr int lanes = GroupLanes<Width>;
    constexpr int vectors = lanes / Width;
    constexpr std::ptrdiff_t settleInterval = 32;
    // Zeroed first, since the compiler cannot tell that the loop sets every lane.
    Vector negligible = {}, a0 = {}, a1 = {}, a2 = {}, b1 = {}, b2 = {};
    Mask magnitude = {};
    for (int lane = 0; lane < Width; ++lane) {
        negligible[lane] = 1e-200;
        magnitude[lane] = 0x7fffffffffffffff;
        a0[lane] = section.A0;
        a1[lane] = section.A1;
        a2[lane] = section.A2;
        b1[lane] = section.B1;
        b2[lane] = section.B2;
    }
    Vector input1[vectors] = {}, input2[vectors] = {}, output1[vectors] = {}, output2[vectors] = {};
    const std::ptrdiff_t step = backwards ? -lanes : lanes;
    double* values = block + (backwards ? (samples - 1) * lanes : 0);
    for (std::ptrdiff_t sample = 0; sample < samples; ++sample, values += step) {
        for (int vector = 0; vector < vectors; ++vector) {
            Vector input;
            std::memcpy(&input, values + Width * vector, sizeof input);
            const Vector output = a0 * input +
                                  (a1 * input1[vector] + a2 * input2[vector] - b2 * output2[vector]) -
                                  b1 * output1[vector];
            input2[vector] = input1[vector];
            input1[vector] = input;
            output2[vector] = output1[vector];
            output1[vector] = output;
            std::memcpy(values + Width * vector, &output, sizeof output);
        }
        if (sample % settleInterval == 0) {
            for (int vector = 0; vector < vectors; ++vector) {
                const Mask small1 = (Vector)((Mask)output1[vector] & magnitude) < negligible;
                const Mask small2 = (Vector)((Mask)output2[vector] & magnitude) < negligible;
                const Mask keep = ~(small1 & small2);
                output1[vector] = (Vector)((Mask)output1[vector] & keep);
                output2[vector] = (Vector)((Mask)output2[vector] & keep);
            }
        }
    }
}

/// The sections over the interleaved block, in the pairs of run_cascade. Float traces are rounded to
/// float after each pair, where run_cascade stores them.
template <int Width, class Real>
[[gnu::always_inline]] inline void run_passes(std::span<const Biquad> sections, double* block,
                                              std::ptrdiff_t samples, bool backwards)
{
    for (std::size_t done = 0; done < sections.size(); done += 2) {
        run_lanes<Width>(sections[done], block, samples, backwards);
        if (done + 1 < sections.size())
            run_lanes<Width>(sections[done + 1], block, samples, backwards);
        if constexpr (std::is_same_v<Real, float>) {
            for (std::ptrdiff_t value = 0; value < samples * GroupLanes<Width>; ++value)
                block[value] = static_cast<float>(block[value]);
        }
    }
}

/// The filters, one after the other, each with its backward pass where it has one.
using Cascades = std::span<const std::span<const Biquad>>;

/// Moves the traces of a group, `samples` samples each, into `block` and out of it, sample after sample.
/// Doubles go four samples of four traces at a time where the vectors have four lanes.
template <int Width, class Real, bool Out>
[[gnu::always_inline]] inline void interleave(Real* const* traces, double* block, std::ptrdiff_t samples)
{
    constexpr int lanes = GroupLanes<Width>;
    std::ptrdiff_t sample = 0;
    if constexpr (Width == 4 && std::is_same_v<Real, double>) {
        for (; sample + 4 <= samples; sample += 4) {
            for (int quarter = 0; quarter < lanes; quarter += 4) {
                // A transposition of four by four, which swaps the roles of trace and sample.
                const auto from = [&](int row) {
                    return Out ? block + (sample + row) * lanes + quarter : traces[quarter + row] + sample;
                };
                const auto to = [&](int column) {
                    return Out ? traces[quarter + column] + sample
                               : block + (sample + column) * lanes + quarter;
                };
                LaneQuad row0, row1, row2, row3;
                std::memcpy(&row0, from(0), sizeof row0);
                std::memcpy(&row1, from(1), sizeof row1);
                std::memcpy(&row2, from(2), sizeof row2);
                std::memcpy(&row3, from(3), sizeof row3);
                const LaneQuad low01 = __builtin_shufflevector(row0, row1, 0, 4, 2, 6);
                const LaneQuad high01 = __builtin_shufflevector(row0, row1, 1, 5, 3, 7);
                const LaneQuad low23 = __builtin_shufflevector(row2, row3, 0, 4, 2, 6);
                const LaneQuad high23 = __builtin_shufflevector(row2, row3, 1, 5, 3, 7);
                const LaneQuad column0 = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
                const LaneQuad column1 = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
                const LaneQuad column2 = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
                const LaneQuad column3 = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
                std::memcpy(to(0), &column0, sizeof column0);
                std::memcpy(to(1), &column1, sizeof column1);
                std::memcpy(to(2), &column2, sizeof column2);
                std::memcpy(to(3), &column3, sizeof column3);
            }
        }
    }
    for (; sample < samples; ++sample) {
#pragma GCC unroll 8
        for (int lane = 0; lane < lanes; ++lane) {
            if constexpr (Out)
                traces[lane][sample] = static_cast<Real>(block[sample * lanes + lane]);
            else
                block[sample * lanes + lane] = traces[lane][sample];
        }
    }
}

/// A group of traces of one length, interleaved into `block` for all the passes and back.
template <int Width, class Real>
[[gnu::always_inline]] inline void run_group(Cascades cascades, std::span<const std::span<Real>> traces,
                                             bool zeroPhase, std::vector<double>& block)
{
    constexpr int lanes = GroupLanes<Width>;
    const auto samples = static_cast<std::ptrdiff_t>(traces[0].size());
    block.resize(samples * lanes);
    std::array<Real*, lanes> starts;
    for (int lane = 0; lane < lanes; ++lane)
        starts[lane] = traces[lane].data();
    interleave<Width, Real, false>(starts.data(), block.data(), samples);
    for (const std::span<const Biquad> sections : cascades) {
        run_passes<Width, Real>(sections, block.data(), samples, false);
        if (zeroPhase)
            run_passes<Width, Real>(sections, block.data(), samples, true);
    }
    interleave<Width, Real, true>(starts.data(), block.data(), samples);
}

template <class Real>
void run_pairs(Cascades cascades, std::span<const std::span<Real>> traces, bool zeroPhase,
               std::vector<double>& block)
{
    run_group<2>(cascades, traces, zeroPhase, block);
}

// Four lanes to a vector where the processor has them; only called once that is known.
template <class Real>
__attribute__((target("avx"))) void run_quads(Cascades cascades, std::span<const std::span<Real>> traces,
                                              bool zeroPhase, std::vector<double>& block)
{
    run_group<4>(cascades, traces, zeroPhase, block);
}

/// Runs groups of the width's lanes from trace `done` on while each group has one length.
template <int Width, class Real>
void run_groups(Cascades cascades, std::span<const std::span<Real>> traces, bool zeroPhase,
                std::vector<double>& block, std::size_t& done)
{
    constexpr auto lanes = static_cast<std::size_t>(GroupLanes<Width>);
    const auto sameLength = [](std::span<const std::span<Real>> group) {
        return std::ranges::all_of(group,
                                   [&](std::span<Real> trace) { return trace.size() == group[0].size(); });
    };
    for (; done + lanes <= traces.size() && sameLength(traces.subspan(done, lanes)); done += lanes) {
        if constexpr (Width == 4)
            run_quads(cascades, traces.subspan(done, lanes), zeroPhase, block);
        else
            run_pairs(cascades, traces.subspan(done, lanes), zeroPhase, block);
    }
}

template <class Real>
void run_traces(Cascades cascades, std::span<const std::span<Real>> traces, bool zeroPhase, int widest)
{
    thread_local std::vector<double> block;
    std::size_t done = 0;
    if (std::min(widest, butterworth_lanes()) >= GroupLanes<4>)
        run_groups<4>(cascades, traces, zeroPhase, block, done);
    if (widest >= GroupLanes<2>)
        run_groups<2>(cascades, traces, zeroPhase, block, done);
    for (; done < traces.size(); ++done) {
        for (const std::span<const Biquad> sections : cascades)
            run_cascade(sections, Strided<Real>(traces[done]), zeroPhase);
    }
}

} // namespace

ButterworthDesign::ButterworthDesign(FilterPass pass, double cutoff, int poles)
{
    poles = std::clamp(poles, 1, MaxButterworthPoles);
    cutoff = std::clamp(cutoff, 0.0, pi);
    // The gain is 1 where z is `passPoint`, at zero frequency or at Nyquist, and 0 opposite it.
    const double passPoint = pass == FilterPass::Low ? 1 : -1;
    m_sections.reserve((poles + 1) / 2);
    for (int number = (poles + 1) / 2; number < poles; ++number) {
        const dcomplex pole = pole_position(number, poles, cutoff);
        const double gain = squared_magnitude(passPoint - pole) / 4;
        m_sections.push_back({gain, 2 * passPoint * gain, gain, -2 * pole.real(), squared_magnitude(pole)});
    }
    if (poles % 2 != 0) {
        const double pole = pole_position(poles, poles, cutoff).real();
        const double gain = (1 - passPoint * pole) / 2;
        m_sections.push_back({.A0 = gain, .A1 = passPoint * gain, .B1 = -pole});
    }
}

int ButterworthDesign::decay_samples(double fraction) const
{
    double radius = 0;
    for (const Biquad& section : m_sections)
        radius = std::max(radius, section.A2 != 0 || section.B2 != 0 ? std::sqrt(std::abs(section.B2))
                                                                     : std::abs(section.B1));
    if (radius == 0)
        return 0;
    if (!(radius < 1))
        return INT_MAX;
    const double samples = std::ceil(std::log(fraction) / std::log(radius));
    return samples < INT_MAX ? static_cast<int>(samples) : INT_MAX;
}

void ButterworthDesign::apply(FloatsOut samples, bool zeroPhase) const
{
    run_cascade(m_sections, samples, zeroPhase);
}
void ButterworthDesign::apply(DoublesOut samples, bool zeroPhase) const
{
    run_cascade(m_sections, samples, zeroPhase);
}

void ButterworthDesign::apply(std::span<const std::span<double>> traces, bool zeroPhase, int widest) const
{
    apply_in_turn({this, 1}, traces, zeroPhase, widest);
}
void ButterworthDesign::apply(std::span<const std::span<float>> traces, bool zeroPhase, int widest) const
{
    apply_in_turn({this, 1}, traces, zeroPhase, widest);
}

namespace {

template <class Real>
void apply_designs(std::span<const ButterworthDesign> designs, std::span<const std::span<Real>> traces,
                   bool zeroPhase, int widest, const auto& sectionsOf)
{
    // A few filters at a time, while the traces stay interleaved.
    std::array<std::span<const Biquad>, 4> cascades;
    std::size_t count = 0;
    for (const ButterworthDesign& design : designs) {
        if (!sectionsOf(design).empty())
            cascades[count++] = sectionsOf(design);
        if (count == cascades.size()) {
            run_traces(Cascades(cascades), traces, zeroPhase, widest);
            count = 0;
        }
    }
    if (count > 0)
        run_traces(Cascades(cascades).first(count), traces, zeroPhase, widest);
}

} // namespace

void ButterworthDesign::apply_in_turn(std::span<const ButterworthDesign> designs,
                                      std::span<const std::span<double>> traces, bool zeroPhase, int widest)
{
    apply_designs(designs, traces, zeroPhase, widest,
                  [](const ButterworthDesign& design) { return std::span(design.m_sections); });
}
void ButterworthDesign::apply_in_turn(std::span<const ButterworthDesign> designs,
                                      std::span<const std::span<float>> traces, bool zeroPhase, int widest)
{
    apply_designs(designs, traces, zeroPhase, widest,
                  [](const ButterworthDesign& design) { return std::span(design.m_sections); });
}

int butterworth_lanes()
{
    static const int lanes = __builtin_cpu_supports("avx") ? GroupLanes<4> : GroupLanes<2>;
    return lanes;
}

int butterworth_pole_count(float decibelsPerOctave)
{
    constexpr float decibelsPerPole = 6;
    return truncate_to((decibelsPerOctave + decibelsPerPole / 2) / decibelsPerPole);
}

void butterworth_sections(double cutoff, std::span<complex> poles) { fill_poles(cutoff, poles); }
void butterworth_sections_d(double cutoff, std::span<dcomplex> poles) { fill_poles(cutoff, poles); }

void recursive_biquad(FloatsIn x, const Biquad& section, FloatsOut y) { continue_section(x, section, y); }
void recursive_biquad_d(DoublesIn x, const Biquad& section, DoublesOut y) { continue_section(x, section, y); }
void biquad_section(FloatsIn x, const Biquad& section, FloatsOut y) { run_section(x, section, y); }
void biquad_section_d(DoublesIn x, const Biquad& section, DoublesOut y) { run_section(x, section, y); }

void butterworth_filter(FloatsOut samples, int poles, FilterPass pass, double cutoff)
{
    ButterworthDesign(pass, cutoff, poles).apply(samples);
}

void butterworth_filter_d(DoublesOut samples, int poles, FilterPass pass, double cutoff)
{
    ButterworthDesign(pass, cutoff, poles).apply(samples);
}

void butterworth_highpass(std::span<float> samples, double cutoff, int poles, bool zeroPhase)
{
    ButterworthDesign(FilterPass::High, cutoff, poles).apply(samples, zeroPhase);
}

void butterworth_highpass_d(std::span<double> samples, double cutoff, int poles, bool zeroPhase)
{
    ButterworthDesign(FilterPass::High, cutoff, poles).apply(samples, zeroPhase);
}

void butterworth_lowpass(std::span<float> samples, double cutoff, int poles, bool zeroPhase)
{
    ButterworthDesign(FilterPass::Low, cutoff, poles).apply(samples, zeroPhase);
}

void butterworth_lowpass_d(std::span<double> samples, double cutoff, int poles, bool zeroPhase)
{
    ButterworthDesign(FilterPass::Low, cutoff, poles).apply(samples, zeroPhase);
}

void butterworth_bandpass(std::span<float> samples, double lowFrequency, int lowSlope, double highFrequency,
                          int highSlope, double intervalSeconds, bool zeroPhase)
{
    const double radiansPerHertz = 2 * pi * intervalSeconds;
    const auto poles = [](int slope) { return butterworth_pole_count(static_cast<float>(slope)); };
    butterworth_highpass(samples, lowFrequency * radiansPerHertz, poles(lowSlope), zeroPhase);
    butterworth_lowpass(samples, highFrequency * radiansPerHertz, poles(highSlope), zeroPhase);
}

} // namespace numerics
