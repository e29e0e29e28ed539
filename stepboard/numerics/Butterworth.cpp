// Float samples are filtered in double too: at a low cutoff the poles lie too close to 1 for float.
#include "numerics/Butterworth.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"

#include <algorithm>
#include <array>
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

constexpr int Lanes = 4;

// Two lanes in one register. Each operation on it is the IEEE operation of each lane, so the lanes get
// the bits of scalar code.
using LanePair = double __attribute__((vector_size(16)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));

/// One section over `samples` samples of `Lanes` traces interleaved, forwards or backwards. The
/// recursions of the lanes are independent and overlap in the processor instead of each waiting for its
/// own last output. Each lane sees the operations of History in their order, so that a trace gives the
/// same bits as when it is filtered alone.
void run_lanes(const Biquad& section, double* block, std::ptrdiff_t samples, bool backwards)
{
    constexpr std::ptrdiff_t settleInterval = 32;
    constexpr int pairs = Lanes / 2;
    const LanePair negligible = {1e-200, 1e-200};
    const LaneMask magnitude = {0x7fffffffffffffff, 0x7fffffffffffffff};
    const LanePair a0 = {section.A0, section.A0}, a1 = {section.A1, section.A1},
                   a2 = {section.A2, section.A2};
    const LanePair b1 = {section.B1, section.B1}, b2 = {section.B2, section.B2};
    LanePair input1[pairs] = {}, input2[pairs] = {}, output1[pairs] = {}, output2[pairs] = {};
    const std::ptrdiff_t step = backwards ? -Lanes : Lanes;
    double* values = block + (backwards ? (samples - 1) * Lanes : 0);
    for (std::ptrdiff_t sample = 0; sample < samples; ++sample, values += step) {
        for (int pair = 0; pair < pairs; ++pair) {
            LanePair input;
            std::memcpy(&input, values + 2 * pair, sizeof input);
            const LanePair output = a0 * input +
                                    (a1 * input1[pair] + a2 * input2[pair] - b2 * output2[pair]) -
                                    b1 * output1[pair];
            input2[pair] = input1[pair];
            input1[pair] = input;
            output2[pair] = output1[pair];
            output1[pair] = output;
            std::memcpy(values + 2 * pair, &output, sizeof output);
        }
        if (sample % settleInterval == 0) {
            for (int pair = 0; pair < pairs; ++pair) {
                const auto small = [&](LanePair value) {
                    return (LanePair)((LaneMask)value & magnitude) < negligible;
                };
                const LaneMask keep = ~(small(output1[pair]) & small(output2[pair]));
                output1[pair] = (LanePair)((LaneMask)output1[pair] & keep);
                output2[pair] = (LanePair)((LaneMask)output2[pair] & keep);
            }
        }
    }
}

/// The sections over the interleaved block, in the pairs of run_cascade. Float traces are rounded to
/// float after each pair, where run_cascade stores them.
template <class Real>
void run_passes(std::span<const Biquad> sections, double* block, std::ptrdiff_t samples, bool backwards)
{
    for (std::size_t done = 0; done < sections.size(); done += 2) {
        run_lanes(sections[done], block, samples, backwards);
        if (done + 1 < sections.size())
            run_lanes(sections[done + 1], block, samples, backwards);
        if constexpr (std::is_same_v<Real, float>) {
            for (std::ptrdiff_t value = 0; value < samples * Lanes; ++value)
                block[value] = static_cast<float>(block[value]);
        }
    }
}

/// `Lanes` traces of one length, interleaved into `block` for all the passes and back.
template <class Real>
void run_group(std::span<const Biquad> sections, std::span<const std::span<Real>> traces, bool zeroPhase,
               std::vector<double>& block)
{
    const auto samples = static_cast<std::ptrdiff_t>(traces[0].size());
    block.resize(samples * Lanes);
    std::array<Real*, Lanes> lanes;
    for (int lane = 0; lane < Lanes; ++lane)
        lanes[lane] = traces[lane].data();
    double* const interleaved = block.data();
    for (std::ptrdiff_t sample = 0; sample < samples; ++sample) {
        for (int lane = 0; lane < Lanes; ++lane)
            interleaved[sample * Lanes + lane] = lanes[lane][sample];
    }
    run_passes<Real>(sections, interleaved, samples, false);
    if (zeroPhase)
        run_passes<Real>(sections, interleaved, samples, true);
    for (std::ptrdiff_t sample = 0; sample < samples; ++sample) {
        for (int lane = 0; lane < Lanes; ++lane)
            lanes[lane][sample] = static_cast<Real>(interleaved[sample * Lanes + lane]);
    }
}

template <class Real>
void run_traces(std::span<const Biquad> sections, std::span<const std::span<Real>> traces, bool zeroPhase)
{
    if (sections.empty())
        return;
    thread_local std::vector<double> block;
    std::size_t done = 0;
    const auto sameLength = [](std::span<const std::span<Real>> group) {
        return std::ranges::all_of(group,
                                   [&](std::span<Real> trace) { return trace.size() == group[0].size(); });
    };
    for (; done + Lanes <= traces.size() && sameLength(traces.subspan(done, Lanes)); done += Lanes)
        run_group(sections, traces.subspan(done, Lanes), zeroPhase, block);
    for (; done < traces.size(); ++done)
        run_cascade(sections, Strided<Real>(traces[done]), zeroPhase);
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

void ButterworthDesign::apply(FloatsOut samples, bool zeroPhase) const
{
    run_cascade(m_sections, samples, zeroPhase);
}
void ButterworthDesign::apply(DoublesOut samples, bool zeroPhase) const
{
    run_cascade(m_sections, samples, zeroPhase);
}

void ButterworthDesign::apply(std::span<const std::span<double>> traces, bool zeroPhase) const
{
    run_traces(m_sections, traces, zeroPhase);
}
void ButterworthDesign::apply(std::span<const std::span<float>> traces, bool zeroPhase) const
{
    run_traces(m_sections, traces, zeroPhase);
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
