#include "DeconTestData.h"
#include "steps/decon/SbQFilter.h"

using std::numbers::pi;

namespace {

// Of 1040 samples, a whole number of cycles.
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
    // But for the last 80 ms: the cosine ends there, and inverse Q amplifies that step's tail too.
    const Samples samples = output.Samples(), model = expected.Samples();
    EXPECT_LT(LargestDifference(Part(samples, 0, 1000), Part(model, 0, 1000)), 0.2);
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

// A spike before 0 ms has not travelled and keeps its height; the tail that the gain brings after it stays
// within what the help says, as for a spike after 0 ms.
TEST(QFilter, TheTailAfterASpikeBeforeZeroStaysWithinHalfOfIt)
{
    const TestData input =
        MakeDelayedGathers({.Samples = 1001, .SampleInterval = 2}, -100,
                           [](auto&, double time) { return std::abs(time + 50) < 0.5 ? 1.0 : 0.0; });
    const Samples output =
        RunStep<SbQFilter>(
            input, {{"OperatorType", 1}, {"CompensationType", 1}, {"ConstantQ", 200}, {"GainLimit", 60}})
            .Samples();
    EXPECT_NEAR(output[25], 1, 1e-6);
    double tail = 0;
    for (std::size_t t = 75; t < output.size(); ++t)
        tail = std::max(tail, std::abs(output[t]));
    EXPECT_GT(tail, 0.2);
    EXPECT_LT(tail, 2.0 / 3);
}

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

// Inverse Q of a spike at T, summed over a fine grid of frequencies, so that nothing of the trace comes round
// from its end: frequency f of the output at t is the spike's, amplified by e^(pi f t / Q) up to the gain
// limit and taken back by the dispersion, t (f / fr)^(-1 / (pi Q)). The tail that follows the spike is
// that of the amplified band's edge at the Nyquist frequency, and grows with the gain towards the trace's
// end; the start of the trace, which a transform of the trace's own length brings round just past its
// end, adds nothing to it.
TEST(QFilter, InverseQOfASpikeFollowsTheModelToTheTracesEnd)
{
    constexpr double quality = 200, reference = 10, interval = 2;
    constexpr int samples = 1001;
    const double exponent = 1 / (pi * quality);
    const double seconds = interval / 1000, nyquist = 0.5 / seconds;
    constexpr int frequencies = 8000;
    // At 60 dB the frequencies whose gain stops within a few samples of each other, which stop together,
    // make a difference of their own: there the tail is held to what the help says of it.
    for (const double limit : {40.0, 60.0}) {
        for (const int spike : {25, 250}) {
            SCOPED_TRACE(testing::Message() << limit << " dB, spike at sample " << spike);
            const TestData input = MakeTraces({Spikes({{spike, 1}}, samples)}, interval);
            const Samples output = RunStep<SbQFilter>(input, {{"OperatorType", 1},
                                                              {"CompensationType", 1},
                                                              {"ConstantQ", quality},
                                                              {"ReferenceFrequency", reference},
                                                              {"GainLimit", limit}})
                                       .Samples();
            const double step = nyquist / frequencies;
            Samples model(samples, 0.0);
            for (int k = 1; k < frequencies; ++k) {
                const double frequency = k * step;
                const double perSample = pi * frequency * seconds / quality;
                const double stop = std::trunc(limit / (20 * std::log10(std::exp(perSample))));
                const double warped = frequency * std::pow(frequency / reference, -exponent);
                for (int t = 0; t < samples; ++t)
                    model[t] += 2 * step * seconds * std::exp(perSample * std::min<double>(t, stop)) *
                                std::cos(2 * pi * (frequency * spike - warped * t) * seconds);
            }
            EXPECT_NEAR(output[spike], model[spike], 0.01);
            double tail = 0, modelTail = 0;
            for (int t = spike + 50; t < samples; ++t) {
                if (limit == 40) {
                    EXPECT_NEAR(output[t], model[t], 0.05) << t;
                }
                tail = std::max(tail, std::abs(output[t]));
                modelTail = std::max(modelTail, std::abs(model[t]));
            }
            // The page: at 40 dB less than a tenth.
            if (limit == 40) {
                EXPECT_LT(tail, 0.1);
            }
            if (limit == 60 && spike == 25) {
                EXPECT_GT(modelTail, 0.3);
                EXPECT_GT(tail, 0.2);
                EXPECT_LT(tail, 2.0 / 3);
            }
        }
    }
}

namespace {

Settings EarthAndBack(int direction, double quality)
{
    return {{"OperatorType", direction},
            {"CompensationType", 1},
            {"ConstantQ", quality},
            {"ReferenceFrequency", 10},
            {"GainLimit", 60}};
}

Samples ForwardThenInverse(TestData input, double quality)
{
    TestJob job;
    job.Input(std::move(input))
        .Then<SbQFilter>(EarthAndBack(0, quality))
        .Then<SbQFilter>(EarthAndBack(1, quality));
    return RequireCompleted(job.Run()).Samples();
}

} // namespace

// Forward Q sends the tail of an event near the record's end past it; inverse Q must not take the missing
// tail for an event of its own. Rickers at both ends of a 2 s trace come back, and nothing where there
// was none.
TEST(QFilter, ForwardThenInverseGivesEventsAtBothEndsOfTheRecordBack)
{
    const TestData input = MakeGathers({.Samples = 1000}, [](auto&, double time) {
        return Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    });
    EXPECT_LT(LargestDifference(ForwardThenInverse(input, 100), input.Samples()), 0.05);
}

// The noise that 60 dB leaves after an early spike, through forward Q and back, is what the help says of
// it, on traces from 0 ms and from -100 ms.
TEST(QFilter, TheTailAfterAnEarlySpikeThroughForwardAndInverseQIsWhatTheHelpSays)
{
    for (const float delay : {0.0F, -100.0F}) {
        SCOPED_TRACE(delay);
        const double spikeTime = delay + 50;
        const Samples output =
            ForwardThenInverse(MakeDelayedGathers({.Samples = 1000}, delay,
                                                  [&](auto&, double time) {
                                                      return std::abs(time - spikeTime) < 0.5 ? 1.0 : 0.0;
                                                  }),
                               200);
        EXPECT_NEAR(output[25], 1, 0.01);
        const Samples tail = Part(output, 75, 1000);
        const double largest = std::abs(tail[PeakIndex(tail)]);
        EXPECT_GT(largest, 0.2);
        EXPECT_LT(largest, 2.0 / 3);
    }
}

namespace {

/// What inverse Q at `limit` dB leaves of a spike at `spikeTime` ms on a trace of 2 s at `interval` ms, alone
/// or through forward Q first, by a flow of the two steps: the spike's height, the largest side lobe within
/// 100 ms of it, and the largest sample from 100 ms after it to the trace's end.
struct SpikeNoise
{
    double Height, Lobes, Tail;
};

SpikeNoise NoiseAfterASpike(double limit, double spikeTime, bool throughForwardQ, float interval)
{
    const int samples = static_cast<int>(2000 / interval);
    const int spike = static_cast<int>(spikeTime / interval), near = static_cast<int>(100 / interval);
    const auto settings = [limit](int direction) {
        return Settings{{"OperatorType", direction},
                        {"CompensationType", 1},
                        {"ConstantQ", 200},
                        {"ReferenceFrequency", 10},
                        {"GainLimit", limit}};
    };
    TestJob job;
    FlowBuilder& flow = job.Input(MakeTraces({Spikes({{spike, 1}}, samples)}, interval));
    if (throughForwardQ)
        flow.Then<SbQFilter>(settings(0));
    flow.Then<SbQFilter>(settings(1));
    const Samples output = RequireCompleted(job.Run()).Samples();
    SpikeNoise noise{output[spike], 0, 0};
    for (int t = 0; t < samples; ++t) {
        if (t != spike && std::abs(t - spike) < near)
            noise.Lobes = std::max(noise.Lobes, std::abs(output[t]));
        if (t >= spike + near)
            noise.Tail = std::max(noise.Tail, std::abs(output[t]));
    }
    return noise;
}

} // namespace

// The noise that inverse Q leaves after a spike, at each gain limit, spike time and sample interval that
// the page names.
TEST(QFilter, TheNoiseAfterASpikeIsWhatThePageSaysAtEachLimitTimeAndInterval)
{
    // 35 dB, through forward Q: side lobes below 0.01, the ripple at most 0.05, at 2 and 4 ms.
    for (const float interval : {2.0F, 4.0F})
        for (const double spikeTime : {50.0, 100.0, 200.0, 500.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << interval << " ms, spike at " << spikeTime);
            const SpikeNoise noise = NoiseAfterASpike(35, spikeTime, true, interval);
            EXPECT_NEAR(noise.Height, 1, 0.005);
            EXPECT_LT(noise.Lobes, 0.01);
            EXPECT_LT(noise.Tail, 0.055);
        }
    // 40 dB at 2 ms, and 60 dB at 4 ms: below a tenth, and below 0.06.
    for (const auto& [limit, interval, most] : {std::tuple{40.0, 2.0F, 0.1}, std::tuple{60.0, 4.0F, 0.06}})
        for (const double spikeTime : {50.0, 500.0})
            for (const bool forward : {false, true})
                EXPECT_LT(NoiseAfterASpike(limit, spikeTime, forward, interval).Tail, most)
                    << limit << " dB at " << interval << " ms, spike at " << spikeTime << ", forward "
                    << forward;
    // 60 dB at 2 ms and at 1 ms.
    const std::tuple<double, bool, float, double> figures[] = {
        {50, false, 2, 0.52}, {500, false, 2, 0.64}, {50, true, 2, 0.60},
        {500, true, 2, 0.08}, {500, false, 1, 0.89},
    };
    for (const auto& [spikeTime, forward, interval, tail] : figures)
        EXPECT_NEAR(NoiseAfterASpike(60, spikeTime, forward, interval).Tail, tail, 0.005)
            << spikeTime << " ms, forward " << forward << ", at " << interval << " ms";
}
