#include "DeconTestData.h"
#include "steps/decon/SbQFilter.h"

using std::numbers::pi;

namespace {

// Of 1040 samples, which need no padding, so that a whole number of cycles falls into one bin.
TestData Cosine(
    double frequency, const std::function<double(double seconds)>& envelope = [](double) { return 1; })
{
    return MakeGathers({.Samples = 1040}, [&](auto&, double time) {
        return envelope(time / 1000) * std::cos(2 * pi * frequency * time / 1000);
    });
}

} // namespace

// A spike at T through the earth: frequency f arrives e^(-pi f T / Q) as strong, delayed by
// T (1 - ln(f / fr) / (pi Q)). The model is summed here over a fine grid of frequencies.
TEST(QFilter, ForwardQFollowsTheConstantQModel)
{
    constexpr double quality = 50, reference = 10, interval = 2, arrival = 0.6;
    constexpr int samples = 1000;
    const TestData spike = MakeTraces({Spikes({{300, 1}}, samples)}, interval);
    const Samples output = RunStep<SbQFilter>(spike, {{"OperatorType", 0},
                                                      {"CompensationType", 1},
                                                      {"ConstantQ", quality},
                                                      {"ReferenceFrequency", reference}})
                               .Samples();
    constexpr int frequencies = 4000;
    const double nyquist = 500 / interval, step = nyquist / frequencies;
    Samples model(samples, 0.0);
    for (int k = 1; k < frequencies; ++k) {
        const double frequency = k * step;
        const double amplitude = std::exp(-pi * frequency * arrival / quality);
        const double delay = arrival * (1 - std::log(frequency / reference) / (pi * quality));
        for (int t = 0; t < samples; ++t)
            model[t] += 2 * step * interval / 1000 * amplitude *
                        std::cos(2 * pi * frequency * (t * interval / 1000 - delay));
    }
    const double peak = model[PeakIndex(model)];
    EXPECT_LT(LargestDifference(output, model), 0.01 * peak);
    // Dispersion brings the peak forward of the spike's time.
    EXPECT_LT(PeakIndex(output), 300);
}

TEST(QFilter, InverseQAmplifiesUpToTheLimitAndHoldsItToTheEnd)
{
    const JobOutput output = RunStep<SbQFilter>(
        Cosine(25),
        {{"CompensationType", 1}, {"ReferenceFrequency", 25}, {"ConstantQ", 50}, {"GainLimit", 20}});
    const TestData expected =
        Cosine(25, [](double time) { return std::min(std::exp(pi * 25 * time / 50), 10.0); });
    EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 0.2);
}

// With a gain limit of 0 dB the sample-by-sample recursion changes the phase alone, by another method.
TEST(QFilter, PhaseOnlyDispersesEarlyAndLateArrivalsAlike)
{
    const TestData input = MakeGathers(
        {.Samples = 1040}, [](auto&, double time) { return Ricker(time - 300) + Ricker(time - 1800); });
    const Samples recursive =
        RunStep<SbQFilter>(input, {{"CompensationType", 1}, {"GainLimit", 0}}).Samples();
    EXPECT_GT(LargestDifference(recursive, input.Samples()), 0.5);
    EXPECT_LT(LargestDifference(RunStep<SbQFilter>(input).Samples(), recursive), 0.1);
}

TEST(QFilter, RefusesValuesForWhichTheModelIsUndefined)
{
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ConstantQ", -50}}),
                  "ConstantQ must be above 1/pi (0.3183098862), not -50");
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ConstantQ", 0.3}}), "ConstantQ must be above 1/pi");
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ReferenceFrequency", 0}}), "ReferenceFrequency must be");
}

namespace {

/// Where the energy of a narrow band about `frequency` peaks, in milliseconds, from the envelope of the
/// trace filtered with a Gaussian window of that frequency.
double BandArrival(const Samples& trace, double frequency, double interval)
{
    constexpr double width = 60; // Milliseconds, a band of a few hertz.
    std::vector<double> envelope;
    for (std::size_t centre = 0; centre < trace.size(); ++centre) {
        std::complex<double> sum;
        for (std::size_t sample = 0; sample < trace.size(); ++sample) {
            const double time = (static_cast<double>(sample) - static_cast<double>(centre)) * interval;
            sum += trace[sample] * std::exp(-std::pow(time / width, 2)) *
                   std::polar(1.0, -2 * pi * frequency * time / 1000);
        }
        envelope.push_back(std::abs(sum));
    }
    const auto peak = std::ranges::max_element(envelope) - envelope.begin();
    const double before = envelope[peak - 1], at = envelope[peak], after = envelope[peak + 1];
    return (static_cast<double>(peak) + 0.5 * (before - after) / (before - 2 * at + after)) * interval;
}

} // namespace

// A constant-Q earth is faster at high frequencies: they arrive first, and the reference frequency on time.
TEST(QFilter, ForwardQBringsHighFrequenciesEarlyAndInverseQTakesThatBack)
{
    constexpr double quality = 60, reference = 20, spikeTime = 250;
    const double exponent = 1 / (pi * quality);
    const TestData spike = MakeTraces({Spikes({{125, 1}}, 600)});
    const auto settings = [&](int direction) {
        return Settings{{"OperatorType", direction},
                        {"CompensationType", 0},
                        {"ConstantQ", quality},
                        {"ReferenceFrequency", reference}};
    };
    const JobOutput dispersed = RunStep<SbQFilter>(spike, settings(0));
    const Samples trace = dispersed.Samples();
    for (const double frequency : {5.0, reference, 80.0}) {
        SCOPED_TRACE(frequency);
        EXPECT_NEAR(BandArrival(trace, frequency, 2), spikeTime * std::pow(frequency / reference, -exponent),
                    2);
    }

    const Samples restored = RunStep<SbQFilter>(dispersed, settings(1)).Samples();
    EXPECT_GE(ShareAt(restored, 125), 0.95);
}

// Phase only, the inverse undoes the forward filter: Rickers early, midway and late come back as they went
// in.
TEST(QFilter, PhaseOnlyInverseUndoesTheForwardFilter)
{
    const TestData input = MakeGathers({.Samples = 1000}, [](auto&, double time) {
        return Ricker(time - 400) + Ricker(time - 1000) + Ricker(time - 1600);
    });
    const auto settings = [](int direction) {
        return Settings{{"OperatorType", direction},
                        {"CompensationType", 0},
                        {"ConstantQ", 50},
                        {"ReferenceFrequency", 10},
                        {"GainLimit", 60}};
    };
    const JobOutput dispersed = RunStep<SbQFilter>(input, settings(0));
    EXPECT_GT(LargestDifference(dispersed.Samples(), input.Samples()), 0.3);
    const Samples restored = RunStep<SbQFilter>(dispersed, settings(1)).Samples();
    EXPECT_LT(LargestDifference(restored, input.Samples()), 0.01);
}
