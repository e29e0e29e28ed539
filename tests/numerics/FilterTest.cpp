/*
 * Checks recursive filters and filter spectra against formulas for their response. The first
 * Butterworth tests send an impulse through a design, sum the output at chosen frequencies and
 * compare it with the analytic power. Later ones look at how the ringing dies away, and whether
 * traces filtered together get the bits of each filtered alone. The spectrum tests compare gains
 * bin by bin, often with a 9 after the last bin that must survive. Filters work in place, so tests
 * that need the input again copy it or make it anew.
 */
#include "Signals.h"
#include "numerics/Butterworth.h"
#include "numerics/FilterSpectra.h"

#include <cstring>

using namespace numerics;
using testing::Each;
using testing::ElementsAre;

namespace {

constexpr int Length = 2048;

template <class Real>
std::vector<Real> Impulse()
{
    // In the middle, so that a zero-phase filter, which rings both ways, has about 1024 samples on
    // either side.
    return Sampled<Real>(Length, [](int k) { return k == Length / 2; });
}

template <class Real>
dcomplex ResponseAt(const std::vector<Real>& response, double frequency)
{
    // Time is counted from the impulse, so a response symmetric about it sums to a real number.
    dcomplex sum;
    for (int sample = 0; sample < Length; ++sample)
        sum += double(response[sample]) * std::polar(1.0, -frequency * (sample - Length / 2));
    return sum;
}

double AnalyticPower(FilterPass pass, double cutoff, int poles, double frequency)
{
    // The tangents carry the analog response over to sampled frequencies. At the cutoff the ratio
    // is 1 and the power 1/2, whatever the number of poles.
    const double ratio = std::tan(frequency / 2) / std::tan(cutoff / 2);
    return 1 / (1 + std::pow(pass == FilterPass::Low ? ratio : 1 / ratio, 2 * poles));
}

} // namespace

TEST(Butterworth, HasTheAnalyticResponse)
{
    constexpr double cutoff = 0.8;
    for (const FilterPass pass : {FilterPass::Low, FilterPass::High}) {
        // The count of poles is held between 1 and 30: asking for 0 gives 1, and for 99 gives 30.
        for (const auto& [asked, poles] : {std::pair(0, 1), {2, 2}, {3, 3}, {6, 6}, {7, 7}, {99, 30}}) {
            SCOPED_TRACE(poles);
            const ButterworthDesign design(pass, cutoff, asked);
            auto onePass = Impulse<double>();
            auto twoPasses = Impulse<float>();
            design.apply(onePass);
            design.apply(twoPasses, true);
            // A single forward pass may not touch anything before the impulse, so these zeros are
            // exact.
            EXPECT_THAT(std::span(onePass).first(Length / 2), Each(0.0));
            EXPECT_NEAR(ResponseAt(onePass, pass == FilterPass::Low ? 0 : Pi).real(), 1, 1e-9);
            for (const double frequency : {0.1, 0.7, cutoff, 0.9, 2.5}) {
                const double power = AnalyticPower(pass, cutoff, poles, frequency);
                EXPECT_NEAR(std::norm(ResponseAt(onePass, frequency)), power, 1e-9);
                // The backward pass multiplies the response by its conjugate, so the amplitude
                // after two passes is the power of one, with no phase left. The complex difference
                // therefore checks the phase as well.
                EXPECT_LT(std::abs(ResponseAt(twoPasses, frequency) - power), 1e-5);
            }
        }
    }
}

TEST(Butterworth, TheBandPassTakesHertzAndSlopes)
{
    constexpr double interval = 0.002;
    auto trace = Impulse<float>();
    // Slopes are in decibels per octave, about 6 for each pole: 18 gives 3 poles and 26 gives 4.
    // At 2 ms the cutoff of 20 Hz is 0.251 radians a sample.
    butterworth_bandpass(trace, 20, 18, 70, 26, interval, true);
    const auto radians = [](double hertz) { return 2 * Pi * hertz * interval; };
    for (const double hertz : {10, 40, 90}) {
        EXPECT_NEAR(ResponseAt(trace, radians(hertz)).real(),
                    AnalyticPower(FilterPass::High, radians(20), 3, radians(hertz)) *
                        AnalyticPower(FilterPass::Low, radians(70), 4, radians(hertz)),
                    1e-5);
    }
}

TEST(Butterworth, ACutoffAtOrBeyondTheEndOfTheBandPassesEverything)
{
    for (const auto& [pass, cutoff] :
         {std::pair(FilterPass::Low, Pi), {FilterPass::Low, 4}, {FilterPass::High, 0}}) {
        auto trace = Noise<double>(2000);
        ButterworthDesign(pass, cutoff, 5).apply(trace, true);
        EXPECT_TRUE(IsClose(trace, Noise<double>(2000), 1e-8));
    }
}

TEST(Butterworth, RingingEndsBeforeItTurnsSubnormal)
{
    auto trace = Impulse<double>();
    butterworth_lowpass_d(trace, 1.2, 3, true);
    // Resizing adds 6144 zeros for the second filter to ring into. Its slowest poles shrink by
    // about 0.6 a sample, so unchecked ringing would fall below the smallest normal double,
    // 2.2e-308, after some 1400 samples, and arithmetic on subnormals is slow on many processors.
    trace.resize(4 * Length);
    butterworth_lowpass_d(trace, 1.2, 3, false);
    EXPECT_TRUE(
        std::ranges::none_of(trace, [](double value) { return std::fpclassify(value) == FP_SUBNORMAL; }));
}

// After its decay samples the response to an impulse stays about the fraction of its peak, by its slowest
// pole, though the others ring with it; half as many would not do.
TEST(Butterworth, DecaysOverTheSamplesItSays)
{
    using numerics::ButterworthDesign;
    using numerics::FilterPass;
    for (const auto& [pass, cutoff, poles] :
         {std::tuple{FilterPass::High, 0.11, 3}, {FilterPass::High, 0.05, 6}, {FilterPass::Low, 0.9, 3}}) {
        const ButterworthDesign design(pass, cutoff, poles);
        const int decay = design.decay_samples(1e-3);
        std::vector<double> response(2 * decay + 100, 0.0);
        response[0] = 1;
        design.apply(numerics::DoublesOut(response));
        double peak = 0;
        for (const double value : response)
            peak = std::max(peak, std::abs(value));
        // The response swings through zero, so a single small sample proves nothing; the largest
        // of all that follow does.
        const auto largestFrom = [&](int first) {
            double largest = 0;
            for (std::size_t k = first; k < response.size(); ++k)
                largest = std::max(largest, std::abs(response[k]));
            return largest;
        };
        EXPECT_LT(largestFrom(decay), 2e-3 * peak) << cutoff;
        // A plain exponential that falls to 0.001 over the whole decay is still at about 0.03
        // halfway, well above this bound.
        EXPECT_GT(largestFrom(decay / 2), 1e-3 * peak) << cutoff;
    }
    EXPECT_EQ(ButterworthDesign().decay_samples(1e-3), 0);
}

TEST(Biquad, RunsFromRestOrFromGivenOutputs)
{
    const Biquad section{1, 2, 3, -0.5, 0.25};
    const Floats impulse{1, 0, 0, 0};
    Floats result(4);
    // The feedback coefficients are subtracted: the second output is 2 + 0.5 * 1 = 2.5, and the
    // third 3 + 0.5 * 2.5 - 0.25 * 1 = 4.
    biquad_section(impulse, section, result);
    EXPECT_THAT(result, ElementsAre(1, 2.5, 4, 1.375));
    // The first two outputs are given and kept, and the 9s are overwritten. The third is 3 + 0.5 *
    // 2 - 0.25 * 4 = 3, as the input still reaches two samples back.
    result = {4, 2, 9, 9};
    recursive_biquad(impulse, section, result);
    EXPECT_THAT(result, ElementsAre(4, 2, 3, 1));
}

TEST(BandPass, RisesAndFallsAsCosinesAndStaysInItsArray)
{
    // 16 bins, 10 Hz apart.
    const double half = std::sqrt(0.5);
    Floats gains(17, 9);
    // The slopes are quarter cosines and do not mirror each other: halfway up, at 30 Hz, the gain
    // is 1 - 0.707 = 0.293, but halfway down, at 60 Hz, it is 0.707.
    bandpass_spectrum({20, 40, 50, 70}, gains, 100, 6.25);
    EXPECT_TRUE(IsClose(gains, {0, 0, 0, 1 - half, 1, 1, half, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
    // Corners out of order or far beyond the last bin must still leave the 9 alone.
    bandpass_spectrum({40, 10, 1e9, 1e12}, gains, 100, 6.25);
    EXPECT_THAT(gains, ElementsAre(0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9));

    Floats frequencies(16);
    Complexes spectrum(17, 9);
    // Here the upper half mirrors the lower, bin 16 - k taking the gain of bin k: 10 that of 6,
    // and 13 that of 3.
    bandpass_operator({20, 40, 50, 70}, frequencies, spectrum, 100, OperatorPhase::Zero, 6.25);
    EXPECT_TRUE(IsClose(spectrum, {0, 0, 0, 1 - half, 1, 1, half, 0, 0, 0, half, 1, 1, 1 - half, 0, 0, 9}));
    EXPECT_EQ(frequencies[3], 30);
    bandpass_operator({0, 0, 900, 1000}, frequencies, spectrum, 100, OperatorPhase::Zero, 6.25);
    EXPECT_EQ(spectrum.back(), complex(9));
}

TEST(MinimumPhase, RecoversAMinimumPhaseWaveletFromItsAmplitudes)
{
    Floats wavelet{1, -0.5};
    wavelet.resize(64);
    const auto expected = DirectDft(wavelet, 1);
    // Only the amplitudes go in, with zero phase. The wavelet is minimum phase because its second
    // value is smaller than its first, so its own phase must come back.
    auto spectrum = Sampled<complex>(64, [&](int k) { return std::abs(expected[k]); });
    minimum_phase_spectrum(spectrum, spectrum);
    EXPECT_TRUE(IsClose(spectrum, expected, 1e-3));

    // Minimum phase is defined through the logarithm of the amplitudes, which zero does not have;
    // silence has to stay zero rather than turn into NaN.
    Complexes silence(8);
    minimum_phase_spectrum(silence, silence);
    EXPECT_THAT(silence, Each(complex()));
}

TEST(Notch, RemovesEveryHarmonicAndWritesOnlyUpToNyquist)
{
    // 1 Hz a bin.
    Floats gains(252, 9);
    notch_filter(gains, 500, 2, 50, 4);
    const auto expected = Sampled<double>(252, [](int hertz) {
        const int above = hertz % 50;
        if (hertz == 251)
            return 9.0;
        // Zero hertz counts as a harmonic and is removed, but the bins just above it are kept
        // whole. Around 50 Hz the flanks differ: 48 Hz gets cos(Pi / 4) = 0.707, and 52 Hz gets 1
        // - 0.707 = 0.293.
        if (hertz > 0 && hertz < 4)
            return 1.0;
        return above < 4 ? 1 - std::cos(Pi / 8 * above) : above > 46 ? std::cos(Pi / 8 * (above - 46)) : 1;
    });
    EXPECT_TRUE(IsClose(gains, expected, 1e-7));

    gains.resize(251);
    // A frequency of zero, next to zero or NaN leaves all gains at 1, while a negative one sets
    // them all to 0.
    for (const auto& [frequency, gain] : {std::pair(0.0f, 1.0f), {1e-30f, 1}, {NAN, 1}, {-5, 0}}) {
        notch_filter(gains, 500, 2, frequency, 4);
        EXPECT_THAT(gains, Each(gain)) << frequency;
    }
}

TEST(FilterSpectra, OfARickerWaveletAndAGaussianBandAreAnalytic)
{
    // 25 Hz at 2 ms is a period of 20 samples; the shorter window cannot hold three periods each side.
    for (const int length : {240, 60}) {
        Complexes spectrum(length);
        ricker_spectrum(spectrum, 25, 2);
        // The ratio is the bin's frequency over 25 Hz, mirrored in the upper half. With 240
        // samples the peak is at bin 12, where the ratio is 1.
        EXPECT_TRUE(IsClose(spectrum, Sampled<double>(length, [&](int k) {
                                const double ratio = std::min(k, length - k) * 20.0 / length;
                                return 40 / std::sqrt(Pi) * ratio * ratio * std::exp(-ratio * ratio);
                            })));
    }
    Floats gains(5, 9);
    // The gains follow exp(-(k - 3)^2) / 8 around bin 3, so bin 1 gets exp(-4) / 8 = 0.0023; bin 0
    // is expected to be 0.
    gaussian_band_spectrum(3, 0.125, 8, 0.25, 4, gains);
    EXPECT_TRUE(IsClose(gains, {0, std::exp(-4) / 8, std::exp(-1) / 8, 1.0 / 8, std::exp(-1) / 8}));
}

// Traces filtered side by side give the bits of each filtered alone, with a muted zone that must settle
// to zero, a NaN that must stay in its own trace, and a last trace of another length, in groups of four
// and, where the processor has the wider vectors, of eight. Float traces are rounded between the pairs of
// sections as they are alone, which an odd count of poles also shows.
template <class Real>
class SideBySide : public testing::Test
{};
using SampleTypes = testing::Types<double, float>;
TYPED_TEST_SUITE(SideBySide, SampleTypes);

TYPED_TEST(SideBySide, GivesTheBitsOfOneByOne)
{
    using Real = TypeParam;
    std::vector<std::vector<Real>> alone;
    // Fifteen traces fill neither groups of four nor of eight, so some are left over in both
    // cases.
    for (int trace = 0; trace < 15; ++trace) {
        alone.push_back(Sampled<Real>(trace == 14 ? 700 : 900, [&](int k) {
            return k > 300 && k < 600 ? 0 : std::sin(0.07 * k * (trace + 1)) + 0.3 * std::cos(1.9 * k);
        }));
    }
    alone[2][50] = alone[9][50] = std::numeric_limits<Real>::quiet_NaN();
    const std::vector<std::vector<Real>> input = alone;

    for (const auto& [pass, cutoff, poles, zeroPhase] : {std::tuple{FilterPass::High, 0.05, 3, true},
                                                         {FilterPass::Low, 0.9, 8, false},
                                                         {FilterPass::High, 0.02, 7, false},
                                                         {FilterPass::Low, 2.5, 5, true}}) {
        const ButterworthDesign design(pass, cutoff, poles);
        alone = input;
        for (std::vector<Real>& trace : alone)
            design.apply(std::span<Real>(trace), zeroPhase);
        for (const int widest : {4, butterworth_lanes()}) {
            SCOPED_TRACE(widest);
            std::vector<std::vector<Real>> together = input;
            std::vector<std::span<Real>> traces(together.begin(), together.end());
            design.apply(traces, zeroPhase, widest);
            for (std::size_t trace = 0; trace < alone.size(); ++trace) {
                SCOPED_TRACE(trace);
                // Bytes are compared because a NaN is unequal to itself, and because == would take
                // -0 for 0.
                ASSERT_EQ(0, std::memcmp(alone[trace].data(), together[trace].data(),
                                         alone[trace].size() * sizeof(Real)));
            }
            EXPECT_FALSE(std::isnan(together[1][100]));
            EXPECT_FALSE(std::isnan(together[10][100]));
        }
    }

    // Several filters in turn, the traces interleaved once, as one filter after the other; a filter that
    // leaves traces as they are changes nothing among them.
    const std::array<ButterworthDesign, 3> designs{ButterworthDesign(FilterPass::High, 0.05, 3),
                                                   ButterworthDesign(),
                                                   ButterworthDesign(FilterPass::Low, 0.9, 4)};
    // Rounding depends on the order of the filters, so equal bits show that each design finishes,
    // backward pass included, as it would alone before the next.
    for (const bool zeroPhase : {false, true}) {
        alone = input;
        for (std::vector<Real>& trace : alone) {
            for (const ButterworthDesign& design : designs)
                design.apply(std::span<Real>(trace), zeroPhase);
        }
        for (const int widest : {4, butterworth_lanes()}) {
            SCOPED_TRACE(widest);
            std::vector<std::vector<Real>> together = input;
            std::vector<std::span<Real>> traces(together.begin(), together.end());
            ButterworthDesign::apply_in_turn(designs, traces, zeroPhase, widest);
            for (std::size_t trace = 0; trace < alone.size(); ++trace) {
                SCOPED_TRACE(trace);
                ASSERT_EQ(0, std::memcmp(alone[trace].data(), together[trace].data(),
                                         alone[trace].size() * sizeof(Real)));
            }
        }
    }
}
