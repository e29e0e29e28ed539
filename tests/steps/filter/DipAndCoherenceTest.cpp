#include "steps/filter/SbButterDipFilter.h"
#include "steps/filter/SbCoherenceEnhancement.h"
#include "steps/filter/SpectrumStack.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

using testing::Each;
using testing::HasSubstr;

namespace {

// Every multiple of 5 Hz lies on a bin. The group interval is 50.
TestData PlaneWave(double frequency, double msPerTrace, int traces = 200, double amplitude = 1)
{
    return MakeGathers({.Traces = traces, .Samples = 720, .SampleInterval = 2.5},
                       [=](auto& header, double time) {
                           return amplitude * Sine(time - msPerTrace * header.Channel, frequency);
                       });
}

// The same, rising and falling over the first and last 400 ms. The dip filter extends the traces with
// zeros, where a wave cut off at the ends would spread over every frequency.
TestData RisingPlaneWave(double frequency, double msPerTrace, int traces = 200, double amplitude = 1)
{
    TestData wave = PlaneWave(frequency, msPerTrace, traces, amplitude);
    return wave.Change([](SeismicTrace& trace) {
        for (int sample = 0; sample < trace.SampleCount(); ++sample) {
            const double side = std::min(sample, trace.SampleCount() - sample) * 2.5 / 400;
            trace.Samples()[sample] *= side < 1 ? (1 - std::cos(std::numbers::pi * side)) / 2 : 1.0;
        }
    });
}

// Of the middle trace, where a rising wave is whole.
double MiddleAmplitude(const TestData& data)
{
    const std::vector<double> samples = data.Samples(0, 100);
    return Rms(std::span(samples).subspan(200, 320)) * std::sqrt(2.0);
}

} // namespace

TEST(DipFilter, HalvesTheCornerDipsAndPassesWhatLiesBetween)
{
    const Settings dips{{"lowMsTrDip", 4}, {"highMsTrDip", 20}, {"LoCutPoles", 4}};
    const Settings velocities{
        {"DipType", 102}, {"lowVelocity", 2500}, {"highVelocity", 12500}, {"LoCutPoles", 4}};
    for (const auto& [dip, gain] :
         {std::pair{0.0, 0.0}, {4.0, 0.5}, {10.0, 1.0}, {-10.0, 1.0}, {20.0, 0.5}, {40.0, 0.0}}) {
        EXPECT_NEAR(MiddleAmplitude(RunStep<SbButterDipFilter>(RisingPlaneWave(10, dip), dips)), gain, 0.02)
            << dip;
        EXPECT_NEAR(MiddleAmplitude(RunStep<SbButterDipFilter>(RisingPlaneWave(10, dip), velocities)), gain,
                    0.02)
            << dip;
    }
    // The maximum dip is aliased from 25 Hz on. What is left comes from the band that the wave's rise and
    // fall spread about 30 Hz.
    EXPECT_LT(MiddleAmplitude(RunStep<SbButterDipFilter>(RisingPlaneWave(30, 10), dips)), 1e-3);
}

TEST(DipFilter, RejectsInRelativeOrTrueAmplitudesAndZeroesDeadTraces)
{
    TestData flat = RisingPlaneWave(10, 0, 200, 7);
    flat.Trace(0, 3).Header.TraceType = DeadTraceType;
    const JobOutput relative = RunStep<SbButterDipFilter>(flat, {{"FilterType", 0}});
    EXPECT_NEAR(MiddleAmplitude(relative), 1, 0.01);
    EXPECT_THAT(relative.Samples(0, 3), Each(0));
    EXPECT_NEAR(
        MiddleAmplitude(RunStep<SbButterDipFilter>(flat, {{"FilterType", 0}, {"AmplitudeType", 102}})), 7,
        0.05);
    // Of a single frequency less than 0.01 was left; of the band about it, 0.02.
    EXPECT_LT(MiddleAmplitude(RunStep<SbButterDipFilter>(RisingPlaneWave(10, 15),
                                                         {{"FilterType", 0}, {"LoCutPoles", 4}})),
              0.025);
}

TEST(DipFilter, LimitsTheFrequencyAndRefusesWhatGivesNoFilter)
{
    const auto passed = [](double limit) {
        return MiddleAmplitude(RunStep<SbButterDipFilter>(RisingPlaneWave(50, 3), {{"lowMsTrDip", 1},
                                                                                   {"highMsTrDip", 6},
                                                                                   {"LoCutPoles", 4},
                                                                                   {"AmplitudeType", 102},
                                                                                   {"maxFrequency", limit}}));
    };
    EXPECT_NEAR(passed(60), 1, 0.01);
    EXPECT_LT(passed(40), 1e-4);
    // The taper's middle is at the nearest whole hertz, and 50 Hz lies on its slope.
    EXPECT_EQ(passed(49.6), passed(50));
    EXPECT_NE(passed(49.4), passed(50));

    TestData input = RisingPlaneWave(10, 0, 4);
    input.Description.GroupInterval = 0;
    EXPECT_THAT(TryStep<SbButterDipFilter>(input, {{"DipType", 102}}).Console,
                HasSubstr("need a group interval"));
    EXPECT_THAT(TryStep<SbButterDipFilter>(input, {{"LoCutPoles", 0}}).Console,
                HasSubstr("LoCutPoles must be from 1 to 19"));
    EXPECT_THAT(RunStep<SbButterDipFilter>(input, {{"maxFrequency", 201}}).Console,
                HasSubstr("Being reset."));
    // Nothing passes below 1 Hz, the lowest whole frequency, which runs; a refusal quotes the value as the
    // flow gives it, and the page says what the row takes.
    for (const char* given : {"0", "0.4", "0.6", "-3"})
        EXPECT_THAT(TryStep<SbButterDipFilter>(input, {{"maxFrequency", given}}).Console,
                    HasSubstr(QString("maxFrequency must be at least 1, not %1.").arg(given).toStdString()));
    RunStep<SbButterDipFilter>(input, {{"maxFrequency", 1}});
    const ParameterTable table = SbButterDipFilter().Parameters();
    const auto limit =
        std::ranges::find(table.Entries(), QString("maxFrequency"), &ParameterTable::Entry::Name);
    ASSERT_NE(limit, table.Entries().end());
    EXPECT_EQ(limit->Takes(), "at least 1");
    EXPECT_THAT(TryStep<SbButterDipFilter>(input, {{"lowMsTrDip", 8}, {"highMsTrDip", 4}}).Console,
                HasSubstr("lowMsTrDip must be above 0, and at most highMsTrDip, at 4, not 8"));
}

// The pass across the traces ran from zeros before the first trace, but the pass back began at the last
// trace as it was: of flat events, which the band leaves out, 0.383 stayed on the first three traces and
// 0.003 on the last three, and the reject filter kept 0.99 of them on the last. Now the record mirrored
// across its traces gives the output mirrored.
TEST(DipFilter, TreatsTheFirstAndTheLastTracesAlike)
{
    const auto record = [](bool mirrored) {
        return MakeGathers({.Traces = 96, .Samples = 1000, .SampleInterval = 2},
                           [=](auto& header, double time) {
                               const int trace = mirrored ? 96 - header.Channel : header.Channel - 1;
                               return Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990) +
                                      Ricker(time - 200 - 4.0 * trace);
                           });
    };
    const Settings pass{{"FilterType", 1}, {"lowMsTrDip", 2}, {"highMsTrDip", 6}, {"AmplitudeType", 102}};
    Settings reject = pass;
    reject.front() = {"FilterType", 0};
    for (const Settings& settings : {pass, reject}) {
        const JobOutput output = RunStep<SbButterDipFilter>(record(false), settings);
        const JobOutput mirrored = RunStep<SbButterDipFilter>(record(true), settings);
        for (int trace = 0; trace < 96; ++trace)
            EXPECT_LT(LargestDifference(output.Samples(0, trace), mirrored.Samples(0, 95 - trace)), 0.01)
                << trace;
    }
}

TEST(SpectrumStack, GivesBackWhatWentToItsFileAndReportsAFullDisk)
{
    RecordingConsole console;
    const ScratchFolder folder;
    const auto scratch = [&] {
        return QDir(folder.Path()).entryList({".sbscratch-*"}, QDir::Files | QDir::Hidden).size();
    };
    // One stack, opened again with the memory that it has or with other sizes. The spectra that do not fit
    // wait in a scratch file of the record's own, which no other record finds.
    SpectrumStack reopened(&console, folder.Path());
    for (const int inMemory : {7, 7, 3, 1, 1, 7}) {
        ASSERT_TRUE(reopened.Open(7, 2, inMemory));
        EXPECT_EQ(scratch(), inMemory < 7 ? 1 : 0);
        for (float number = 0; number < 7; ++number)
            ASSERT_TRUE(reopened.Push(std::vector<numerics::complex>(2, number)));
        std::vector<numerics::complex> spectrum(2);
        for (float number = 6; number >= 0; --number) {
            ASSERT_TRUE(reopened.Pop(spectrum));
            EXPECT_THAT(spectrum, Each(numerics::complex(number))) << inMemory;
        }
    }

    {
        SpectrumStack stack(&console, folder.Path());
        const FullDisk full(8);
        ASSERT_TRUE(stack.Open(7, 2, 1));
        EXPECT_FALSE(stack.Push(std::vector<numerics::complex>(2)));
        EXPECT_THAT(console.ErrorText(), HasSubstr("Temporary file write error."));
    }
    EXPECT_EQ(scratch(), 0);
}

// A spike has an FK amplitude of its height at every frequency and wavenumber, and so comes back as its
// height to the power, in its place, wherever the record ends.
TEST(CoherenceEnhancement, RaisesASpikeToThePower)
{
    const auto spike = [](double height) {
        return MakeGathers(
            {.Traces = 10, .Samples = 720, .SampleInterval = 2.5},
            [=](auto& header, double time) { return header.Channel == 5 && time == 250 ? height : 0.0; });
    };
    const JobOutput output = RunStep<SbCoherenceEnhancement>(spike(3), {{"CoherenceExponent", 1.5}});
    const TestData expected = spike(std::pow(3, 1.5));
    for (int trace = 0; trace < 10; ++trace)
        EXPECT_LT(LargestDifference(output.Samples(0, trace), expected.Samples(0, trace)), 1e-4);

    // 1e4 to the 12th is 1e48, beyond a float: the transform back spreads it over every sample.
    const JobOutput beyond = RunStep<SbCoherenceEnhancement>(spike(1e4), {{"CoherenceExponent", 12}});
    EXPECT_THAT(beyond.Samples(0, 4), testing::Each(0));
    EXPECT_THAT(beyond.Console,
                HasSubstr("Coherence Enhancement Filter: 7200 samples were beyond what a sample "
                          "can hold"));
}

// The transform was circular on both axes, with no more than the padding to its next length: of a dip of
// 4 ms a trace across 96 traces, 0.130 of the peak came round onto the first trace at 616 ms. Now what
// stands more than 40 ms from the dip is 0.014 of it at most, as on the line padded by hand with 48 zero
// traces a side: what the power spreads from the dip's ends.
TEST(CoherenceEnhancement, BringsNothingRoundFromTheOtherSide)
{
    const TestData dip =
        MakeGathers({.Traces = 96, .Samples = 1000, .SampleInterval = 2}, [](auto& header, double time) {
            return Ricker(time - 200 - 4.0 * (header.Channel - 1));
        });
    const JobOutput output = RunStep<SbCoherenceEnhancement>(dip, {{"CoherenceExponent", 1.2}});
    double peak = 0, away = 0;
    for (int trace = 0; trace < 96; ++trace) {
        const std::vector<double> samples = output.Samples(0, trace);
        for (int sample = 0; sample < 1000; ++sample) {
            peak = std::max(peak, std::abs(samples[sample]));
            if (std::abs(2.0 * sample - 200 - 4.0 * trace) > 40)
                away = std::max(away, std::abs(samples[sample]));
        }
    }
    EXPECT_LT(away, 0.02 * peak);
}

TEST(CoherenceEnhancement, AnExponentOfOneKeepsRecordsOfAnySize)
{
    TestData input = MakeGathers({.Records = 3, .Traces = 17, .Samples = 101}, [](auto& header, double time) {
        return Noise(header.FieldFile, header.Channel, time);
    });
    input.Records[0].Resize(3);
    input.Records[2].Resize(2);
    input.Description.TracesPerRecord = 4;

    const JobOutput output = RunStep<SbCoherenceEnhancement>(input, {{"CoherenceExponent", 1}});
    for (int record = 0; record < 3; ++record) {
        for (int trace = 0; trace < input.Records[record].TraceCount(); ++trace)
            EXPECT_LT(LargestDifference(output.Samples(record, trace), input.Samples(record, trace)), 1e-5);
    }
}

// At its defaults a record of dipping events, of 24, 96 and 257 traces of 8 and 2 ms, comes out as the same
// record padded with zero samples before and after it and zero traces at each side, cut back: what the
// filter moves along the dips it passes, up to 40 ms a trace over the traces its response reaches, dies away
// in zeros and does not come round. In parts of the record's peak.
namespace {

TestData DippingRecord(int traces, float interval, int around, int before)
{
    const int samples = static_cast<int>(1000 / interval);
    return MakeDelayedGathers(
        {.Traces = traces + 2 * around, .Samples = samples + 2 * before, .SampleInterval = interval},
        -interval * static_cast<float>(before), [=](const TraceHeaderValues& header, double time) {
            const int trace = header.Channel - 1 - around;
            if (trace < 0 || trace >= traces || time < -0.5 || time > 1000 - interval + 0.5)
                return 0.0;
            double sum = 3 * Ricker(time - 20 - 6.0 * trace, 30) + Ricker(time - 8, 30) +
                         Ricker(time - 100 - 4.0 * trace, 30) + Ricker(time - 990 + 2.0 * trace, 30);
            for (int event = 0; event < 20; ++event)
                sum += Ricker(time - 50.0 * event - (event % 5 - 2) * 1.5 * trace, 30) * (0.5 + 0.02 * event);
            return sum + 0.1 * Noise(5, trace, std::round(time * 8));
        });
}

} // namespace

TEST(DipFilter, AtItsDefaultsARecordComesOutAsPaddedWithZerosAllRound)
{
    for (const int traces : {24, 96, 257})
        for (const float interval : {8.0F, 2.0F}) {
            const int around = 32, before = static_cast<int>(250 / interval);
            const JobOutput own = RunStep<SbButterDipFilter>(DippingRecord(traces, interval, 0, 0));
            const JobOutput padded =
                RunStep<SbButterDipFilter>(DippingRecord(traces, interval, around, before));
            double largest = 0, peak = 0;
            for (int trace = 0; trace < traces; ++trace) {
                const std::span<const double> mine = own.Trace(0, trace).Samples();
                const std::span<const double> theirs =
                    padded.Trace(0, trace + around)
                        .Samples()
                        .subspan(static_cast<std::size_t>(before), mine.size());
                for (std::size_t sample = 0; sample < mine.size(); ++sample) {
                    largest = std::max(largest, std::abs(mine[sample] - theirs[sample]));
                    peak = std::max(peak, std::abs(theirs[sample]));
                }
            }
            EXPECT_LT(largest / peak, 0.03) << traces << " traces of " << interval << " ms";
        }
}
