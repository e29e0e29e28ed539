#include "PaddedGathers.h"
#include "steps/radon_taup/ParabolicRadon.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

/// 48 traces from 62.5 to 3000 m at 4 ms, with events t0 + moveout (x / 3000)², in ms.
TestData Gather(std::vector<std::pair<double, double>> events)
{
    TestData data = MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 62.5F},
                                [events](const TraceHeaderValues& header, double time) {
                                    const double reach = (header.Offset + 62.5) / 3000;
                                    double sum = 0;
                                    for (const auto& [start, moveout] : events)
                                        sum += Ricker(time - (start + moveout * reach * reach), 20);
                                    return sum;
                                });
    data.Change([](SeismicTrace& trace) { trace.Header.Offset += 62.5F; });
    return data;
}

/// The power of a gather between two frequencies, by direct sums at 1 Hz steps.
double BandPower(const TestData& data, double low, double high)
{
    double power = 0;
    for (const SeismicTrace& trace : data.Records[0]) {
        const auto samples = trace.Samples();
        for (double f = low; f <= high; f += 1) {
            std::complex<double> sum;
            for (std::size_t t = 0; t < samples.size(); ++t)
                sum += samples[t] * std::polar(1.0, -2 * std::numbers::pi * f * 0.004 * double(t));
            power += std::norm(sum);
        }
    }
    return power;
}

TestData Difference(const TestData& a, const TestData& b)
{
    TestData result = a;
    for (int i = 0; i < result.Records[0].TraceCount(); ++i) {
        const auto other = b.Trace(0, i).Samples();
        const auto samples = result.Trace(0, i).Samples();
        for (std::size_t t = 0; t < samples.size(); ++t)
            samples[t] -= other[t];
    }
    return result;
}

double Decibels(double power, double reference) { return 10 * std::log10(power / reference); }

} // namespace

TEST(RadonDemultiple, RemovesParabolicMultiplesAndKeepsPrimaries)
{
    const TestData multiples = Gather({{700, 300}, {1100, 350}});
    const TestData removed = RunStep<SbRadonDemultiple>(multiples);
    EXPECT_LT(Decibels(BandPower(removed, 8, 40), BandPower(multiples, 8, 40)), -20);

    const TestData primaries = Gather({{500, 0}, {900, 40}});
    const TestData kept = RunStep<SbRadonDemultiple>(primaries);
    EXPECT_LT(Decibels(BandPower(Difference(kept, primaries), 8, 40), BandPower(primaries, 8, 40)), -15);

    const TestData model = RunStep<SbRadonDemultiple>(multiples, {{"OutputType", 102}});
    double product = 0, power = 0;
    for (int i = 0; i < 48; ++i) {
        const auto in = multiples.Trace(0, i).Samples();
        const auto out = model.Trace(0, i).Samples();
        for (std::size_t t = 0; t < in.size(); ++t)
            product += in[t] * out[t], power += in[t] * in[t];
    }
    EXPECT_NEAR(product / power, 1, 0.05);
}

TEST(RadonDemultiple, DeadTracesAreZeroedAndFewLiveTracesPassUnchanged)
{
    TestData input = Gather({{700, 300}});
    input.Trace(0, 3).Header.TraceType = DeadTraceType;
    const TestData output = RunStep<SbRadonDemultiple>(input, {{"DoAGC", true}});
    EXPECT_EQ(output.Trace(0, 3).Header.TraceType, DeadTraceType);
    EXPECT_EQ(output.Trace(0, 3).Header.UserDefined6, 2);
    EXPECT_EQ(Rms(output.Trace(0, 3).Samples()), 0);
    for (const SeismicTrace& trace : output.Records[0])
        EXPECT_TRUE(std::isfinite(Rms(trace.Samples())));

    const TestData few = RunStep<SbRadonDemultiple>(input, {{"MinLiveTraces", 48}});
    EXPECT_EQ(few.Samples(0, 5), input.Samples(0, 5));
}

TEST(RadonDemultiple, RemovingTheGainOfASilentStretchGivesZero)
{
    // Zero before the event: the AGC's gain there is 0, and the output must stay finite and 0.
    const TestData input = Gather({{1500, 300}});
    const TestData output = RunStep<SbRadonDemultiple>(input, {{"DoAGC", true}, {"AgcLength", 100}});
    for (const SeismicTrace& trace : output.Records[0]) {
        EXPECT_TRUE(std::isfinite(Rms(trace.Samples())));
        EXPECT_EQ(trace.Samples()[10], 0);
    }
}

TEST(RadonDemultiple, RefusesAnEmptyMoveoutRangeAndAShortGain)
{
    const TestData input = Gather({{700, 300}});
    for (const Settings& settings :
         std::vector<Settings>{{{"MinMoveout", 500}},
                               {{"DoAGC", true}, {"AgcLength", 4}},
                               {{"SetNumberOfRayParameters", true}, {"NumberOfRayParameters", 1}}}) {
        const JobOutput output = TryStep<SbRadonDemultiple>(input, settings);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, testing::HasSubstr("Correct and resubmit"));
    }
}

TEST(ParabolicRadon, TrapezoidWeightsRiseAndFallByCosines)
{
    const std::vector<float> weights = ParabolicRadon::TrapezoidWeights(2, 5, 45, 65, 1, 0, 70);
    EXPECT_EQ(weights[1], 0);
    EXPECT_NEAR(weights[2], 0, 1e-6);
    EXPECT_NEAR(weights[5], 1, 1e-6);
    EXPECT_EQ(weights[20], 1);
    EXPECT_NEAR(weights[55], 0.5, 1e-6);
    EXPECT_NEAR(weights[65], 0, 1e-6);
    EXPECT_EQ(weights[66], 0);
}

TEST(ParabolicRadon, ForwardAndInverseModelAParabolaAtOffsetsBeyondTheReference)
{
    // Offsets up to 4000 with a reference of 2000: the operators of the far traces are still found.
    const RadonDesign design{.SampleInterval = 4,
                             .Samples = 250,
                             .ReferenceOffset = 2000,
                             .MinMoveout = 0,
                             .MaxMoveout = 200,
                             .Moveouts = 41,
                             .LowCut = 2,
                             .LowPass = 5,
                             .HighPass = 45,
                             .HighCut = 60,
                             .PreWhitening = 0.01F};
    const ParabolicRadon radon(design);
    const int traces = 20;
    numerics::WorkArray<float, 2> rows(radon.RowLength(), traces);
    std::vector<float> offsets(traces);
    std::vector<char> live(traces, 1);
    for (int i = 0; i < traces; ++i) {
        offsets[i] = 200.0F * static_cast<float>(i + 1);
        const double reach = offsets[i] / 2000.0;
        for (int t = 0; t < 250; ++t)
            rows[i][radon.Lead() + t] = static_cast<float>(Ricker(4.0 * t - (400 + 100 * reach * reach), 20));
    }
    const std::vector<float> original(rows.begin(), rows.end());
    numerics::WorkArray<float, 2> model(radon.RowLength(), 41);
    const RadonGather gather{.Rows = rows, .Offsets = offsets, .Live = live};
    radon.Forward(gather, model);
    radon.Inverse(model, gather);
    double product = 0, power = 0;
    for (std::size_t i = 0; i < original.size(); ++i)
        product += original[i] * rows.begin()[i], power += original[i] * original[i];
    // A quarter of the band-limited amplitude, from the positive frequencies of each transform.
    EXPECT_NEAR(product / power, 0.25, 0.02);
}

TEST(AdaptiveRadonDemultiple, WithoutAddBackGivesTheInputOrZeros)
{
    TestData input = Gather({{700, 300}, {500, 0}});
    input.Change([](SeismicTrace& trace) {
        for (double& sample : trace.Samples())
            sample = static_cast<float>(sample);
    });
    const TestData primaries = RunStep<SbAdaptiveRadonDemultiple>(input, {{"PercentAddBack", 0}});
    const TestData multiples =
        RunStep<SbAdaptiveRadonDemultiple>(input, {{"PercentAddBack", 0}, {"OutputType", 102}});
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(primaries.Samples(0, i), input.Samples(0, i));
        EXPECT_EQ(Rms(multiples.Trace(0, i).Samples()), 0);
    }
}

TEST(AdaptiveRadonDemultiple, RemovesMultiplesOnlyBelowTheStartTime)
{
    // The moveouts of the plain Radon demultiple's defaults.
    const Settings range{
        {"MinMoveout", -32}, {"MaxMoveout", 500}, {"MinMultipleMoveout", 100}, {"NumberOfRayParameters", 70}};
    const TestData multiples = Gather({{700, 300}, {1100, 350}});
    const TestData removed = RunStep<SbAdaptiveRadonDemultiple>(multiples, range);
    EXPECT_LT(Decibels(BandPower(removed, 8, 40), BandPower(multiples, 8, 40)), -15);

    // Above 900 ms nothing is subtracted; below the taper the later multiple goes as before.
    Settings limits = range;
    limits.insert(limits.end(), {{"LimitTimes", true}, {"StartTime", 900}, {"TaperLength", 100}});
    const TestData limited = RunStep<SbAdaptiveRadonDemultiple>(multiples, limits);
    for (int i = 0; i < 48; ++i) {
        const auto in = multiples.Trace(0, i).Samples();
        const auto out = limited.Trace(0, i).Samples();
        const auto full = removed.Trace(0, i).Samples();
        for (int t = 0; t < 225; ++t)
            ASSERT_NEAR(out[t], in[t], 1e-6) << i << " " << t;
        for (int t = 251; t < 500; ++t)
            ASSERT_NEAR(out[t], full[t], 1e-6) << i << " " << t;
    }
    // A start past the trace removes nothing.
    const TestData late =
        RunStep<SbAdaptiveRadonDemultiple>(multiples, {{"LimitTimes", true}, {"StartTime", 5000}});
    EXPECT_LT(LargestDifference(late.Samples(0, 40), multiples.Samples(0, 40)), 1e-6);
}

TEST(AdaptiveRadonDemultiple, VelocitiesConvertAtEachRecordWhateverTheWorkers)
{
    // Records whose largest offsets differ: the grid of each must come from its own conversion.
    TestData input =
        MakeGathers({.Records = 6, .Traces = 24, .Samples = 300, .SampleInterval = 4, .OffsetInterval = 100},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = header.Offset / 2300.0;
                        return Ricker(time - (400 + 200 * reach * reach), 20) + Ricker(time - 300, 20);
                    });
    for (int record = 0; record < 6; ++record)
        for (int trace = 24 - 3 * record; trace < 24; ++trace)
            input.Trace(record, trace).Header.TraceType = DeadTraceType;
    const Settings settings{
        {"UseVelocity", true}, {"UseDifferentialMoveout", false}, {"NumberOfRayParameters", 60}};
    const JobOutput one = RunStep<SbAdaptiveRadonDemultiple>(input, settings, 1);
    const JobOutput four = RunStep<SbAdaptiveRadonDemultiple>(input, settings, 4);
    for (int record = 0; record < 6; ++record)
        for (int trace = 0; trace < 24; ++trace)
            ASSERT_EQ(one.Samples(record, trace), four.Samples(record, trace)) << record << " " << trace;
}

// The count follows the moveout range and the high cut, at least the traces and within its bounds, for
// moveouts and cuts of any size.
TEST(RadonDemultiple, TheAutomaticMoveoutCountHoldsForMoveoutsOfAnySize)
{
    EXPECT_EQ(AutomaticMoveoutCount(-200, 1800, 65, 10), 261);
    EXPECT_EQ(AutomaticMoveoutCount(-200, 1800, 65, 300), 300);
    EXPECT_EQ(AutomaticMoveoutCount(-200, 1800, 65, 5000), MostMoveouts);
    EXPECT_EQ(AutomaticMoveoutCount(0, 1e30F, 65, 10), MostMoveouts);
    EXPECT_EQ(AutomaticMoveoutCount(-1e30F, 1e30F, 1e30F, 10), MostMoveouts);
    EXPECT_EQ(AutomaticMoveoutCount(1e30F, 0, 65, 10), 10);
}

namespace {

using Complex = std::complex<double>;

/// Solves a x = b by Gaussian elimination with partial pivoting; `a` is n by n, row by row.
std::vector<Complex> Solve(std::vector<Complex> a, std::vector<Complex> b)
{
    const std::size_t n = b.size();
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < n; ++row)
            if (std::abs(a[row * n + column]) > std::abs(a[pivot * n + column]))
                pivot = row;
        for (std::size_t k = 0; k < n; ++k)
            std::swap(a[column * n + k], a[pivot * n + k]);
        std::swap(b[column], b[pivot]);
        for (std::size_t row = column + 1; row < n; ++row) {
            const Complex factor = a[row * n + column] / a[column * n + column];
            for (std::size_t k = column; k < n; ++k)
                a[row * n + k] -= factor * a[column * n + k];
            b[row] -= factor * b[column];
        }
    }
    std::vector<Complex> x(n);
    for (std::size_t row = n; row-- > 0;) {
        Complex sum = b[row];
        for (std::size_t k = row + 1; k < n; ++k)
            sum -= a[row * n + k] * x[k];
        x[row] = sum / a[row * n + row];
    }
    return x;
}

struct RadonReference
{
    double Interval = 4;        ///< ms
    int FftLength = 0;          ///< that of the step, for the same frequencies
    double ReferenceOffset = 0; ///< where the moveouts are measured
    double MinMoveout = 0, MaxMoveout = 0, MultipleMoveout = 0; ///< ms at the reference offset
    int Moveouts = 0;
    double LowCut = 0, LowPass = 0, HighPass = 0, HighCut = 0; ///< Hz
    double PreWhitening = 0;                                   ///< a share of the zero lag
};

/// The primaries of a least-squares parabolic Radon demultiple, frequency by frequency: the model m solves
/// (LᴴL + whitening) m = w Lᴴd, L = e^(iω q x²) (a delay of q x²), w the band's weight; the multiples are
/// L m over the moveouts beyond the multiple moveout, and the primaries the data less them.
std::vector<std::vector<double>> ReferencePrimaries(const TestData& data, const RadonReference& radon)
{
    const int traces = data.Records[0].TraceCount();
    const auto samples = static_cast<int>(data.Samples(0, 0).size());
    const double seconds = radon.Interval / 1000, binSpacing = 1 / (radon.FftLength * seconds);
    std::vector<double> offsets, moveouts; // moveouts in s per squared offset unit
    for (int i = 0; i < traces; ++i)
        offsets.push_back(data.Trace(0, i).Header.Offset);
    const double squared = radon.ReferenceOffset * radon.ReferenceOffset;
    for (int p = 0; p < radon.Moveouts; ++p)
        moveouts.push_back(
            (radon.MinMoveout + p * (radon.MaxMoveout - radon.MinMoveout) / (radon.Moveouts - 1)) / 1000 /
            squared);
    const auto weight = [&](double f) {
        const double pi = std::numbers::pi;
        if (f < radon.LowCut || f > radon.HighCut)
            return 0.0;
        if (f < radon.LowPass)
            return 0.5 * (1 + std::cos((radon.LowPass - f) * pi / (radon.LowPass - radon.LowCut)));
        if (f > radon.HighPass)
            return 0.5 * (1 + std::cos((f - radon.HighPass) * pi / (radon.HighCut - radon.HighPass)));
        return 1.0;
    };

    std::vector<std::vector<double>> primaries;
    for (int i = 0; i < traces; ++i)
        primaries.push_back(data.Samples(0, i));
    const int first = std::max(static_cast<int>(radon.LowCut / binSpacing), 1);
    const int last = std::min(static_cast<int>(radon.HighCut / binSpacing), radon.FftLength / 2 - 1);
    const auto n = static_cast<std::size_t>(radon.Moveouts);
    for (int bin = first; bin <= last; ++bin) {
        const double omega = 2 * std::numbers::pi * bin * binSpacing;
        std::vector<Complex> spectra(traces);
        for (int i = 0; i < traces; ++i) {
            const auto trace = data.Samples(0, i);
            for (int t = 0; t < samples; ++t)
                spectra[i] += trace[t] * std::polar(1.0, omega * t * seconds);
        }
        std::vector<Complex> normal(n * n), adjoint(n);
        for (std::size_t p = 0; p < n; ++p) {
            for (int i = 0; i < traces; ++i)
                adjoint[p] += std::polar(1.0, -omega * moveouts[p] * offsets[i] * offsets[i]) * spectra[i];
            adjoint[p] *= weight(bin * binSpacing);
            for (std::size_t r = 0; r < n; ++r)
                for (int i = 0; i < traces; ++i)
                    normal[p * n + r] +=
                        std::polar(1.0, omega * (moveouts[r] - moveouts[p]) * offsets[i] * offsets[i]);
            normal[p * n + p] += radon.PreWhitening * traces;
        }
        const std::vector<Complex> model = Solve(normal, adjoint);
        for (int i = 0; i < traces; ++i) {
            Complex multiple;
            for (std::size_t p = 0; p < n; ++p)
                if (moveouts[p] * squared * 1000 > radon.MultipleMoveout)
                    multiple += std::polar(1.0, omega * moveouts[p] * offsets[i] * offsets[i]) * model[p];
            for (int t = 0; t < samples; ++t)
                primaries[i][t] -=
                    2.0 / radon.FftLength * (multiple * std::polar(1.0, -omega * t * seconds)).real();
        }
    }
    return primaries;
}

} // namespace

// A flat primary and a parabolic multiple at the defaults: the step's primaries are those of a least-squares
// Radon computed here. Where the primary is weak at the edges of the gather, that is what the least-squares
// model with its pre-whitening costs, not the step.
TEST(RadonDemultiple, PrimariesAreThoseOfALeastSquaresRadon)
{
    TestData input =
        MakeGathers({.Traces = 24, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 100},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = header.Offset / 2300;
                        return Ricker(time - 600, 20) + 0.8 * Ricker(time - (1000 + 200 * reach * reach), 20);
                    });
    const SbRadonDemultiple defaults;
    const int moveouts =
        AutomaticMoveoutCount(defaults.MinMoveout, defaults.MaxMoveout, defaults.FilterHighCut, 24);
    const RadonReference radon{.FftLength =
                                   ParabolicRadon::TransformLength({.SampleInterval = 4,
                                                                    .Samples = 500,
                                                                    .MinMoveout = defaults.MinMoveout,
                                                                    .MaxMoveout = defaults.MaxMoveout}),
                               .ReferenceOffset = 2300,
                               .MinMoveout = defaults.MinMoveout,
                               .MaxMoveout = defaults.MaxMoveout,
                               .MultipleMoveout = defaults.MinMultipleMoveout,
                               .Moveouts = moveouts,
                               .LowCut = defaults.FilterLowCut,
                               .LowPass = defaults.FilterLowPass,
                               .HighPass = defaults.FilterHighPass,
                               .HighCut = defaults.FilterHighCut,
                               .PreWhitening = defaults.PercentPreWhiten / 100};
    const JobOutput output = RunStep<SbRadonDemultiple>(input);
    const auto expected = ReferencePrimaries(input, radon);
    for (int i = 0; i < 24; ++i)
        EXPECT_LT(LargestDifference(output.Samples(0, i), expected[i]), 0.002) << i;
    // What the page says the edges cost.
    EXPECT_NEAR(output.Samples(0, 0)[150], 0.83, 0.005);
    EXPECT_NEAR(output.Samples(0, 23)[150], 0.64, 0.005);
}

namespace {

/// The largest difference of a 2 s record's output from that of the same record padded by 1 s of zeros
/// before and after, over all samples and over those more than 60 ms from `times`.
struct EndsAgainstPadded
{
    double Anywhere = 0, AwayFromEvents = 0;
};

template <class Step>
EndsAgainstPadded RunAgainstPadded(const std::vector<double>& times, const Settings& settings = {})
{
    const JobOutput plain = RunStep<Step>(FlatEvents(times, 0), settings);
    const JobOutput padded = RunStep<Step>(FlatEvents(times, 1000), settings);
    EndsAgainstPadded result;
    for (int i = 0; i < 24; ++i) {
        const std::vector<double> own = plain.Samples(0, i), long_ = padded.Samples(0, i);
        for (int t = 0; t < 500; ++t) {
            const double difference = std::abs(own[t] - long_[t + 250]);
            result.Anywhere = std::max(result.Anywhere, difference);
            if (std::ranges::all_of(times, [t](double at) { return std::abs(4 * t - at) > 60; }))
                result.AwayFromEvents = std::max(result.AwayFromEvents, difference);
        }
    }
    return result;
}

} // namespace

// What the demultiples keep of an event in a record's first or last samples is what they keep of it in a
// longer record: the transform sees the stack that its moveouts carry beyond the record's ends.
TEST(RadonDemultiple, BothStepsTreatEventsAtTheRecordsEndsAsInALongerRecord)
{
    for (const std::vector<double>& times : {std::vector<double>{12, 1988}, {40}, {1960}}) {
        SCOPED_TRACE(times.front());
        const EndsAgainstPadded radon = RunAgainstPadded<SbRadonDemultiple>(times);
        EXPECT_LT(radon.Anywhere, 0.03);
        EXPECT_LT(radon.AwayFromEvents, 0.01);
        const EndsAgainstPadded adaptive = RunAgainstPadded<SbAdaptiveRadonDemultiple>(times);
        EXPECT_LT(adaptive.Anywhere, 0.03);
        EXPECT_LT(adaptive.AwayFromEvents, 0.01);
        const EndsAgainstPadded multiples =
            RunAgainstPadded<SbRadonDemultiple>(times, {{"OutputType", 102}, {"MaxMoveout", 300}});
        EXPECT_LT(multiples.Anywhere, 0.03);
        EXPECT_LT(multiples.AwayFromEvents, 0.01);
    }
}

// A record shorter than the moveouts reach: its model reaches it at the far offsets from further before it
// than the record is long, as a longer record's does, and each step gives on it what it gives on it padded.
TEST(RadonDemultiple, BothStepsGiveARecordShorterThanTheirMoveoutsWhatTheyGiveItPadded)
{
    for (const float start : {0.0F, 1500.0F}) {
        const PanelRecordShape shape{
            .Traces = 17, .Samples = 250, .Interval = 4, .Gather = true, .Start = start};
        SCOPED_TRACE(ShapeText(shape));
        const RecordPadding padding = PaddingOf(shape, 0, 250, 250);
        ExpectAsPadded<SbAdaptiveRadonDemultiple>(shape, padding);
        ExpectAsPadded<SbAdaptiveRadonDemultiple>(shape, padding, {{"PercentPreWhiten", 100}});
        ExpectAsPadded<SbRadonDemultiple>(shape, padding);
    }
}

// A stop inside one long record gives it up between the pieces of its work, at one worker and at four: the
// job ends stopped soon after, where the record alone takes 10 s or more at one worker, and the earlier
// output stands byte for byte.
TEST(RadonDemultiple, AStopInsideOneLongRecordEndsTheJobWithinSeconds)
{
    using namespace std::chrono_literals;
    const TestData record =
        MakeGathers({.Traces = 800, .Samples = 2000, .SampleInterval = 4, .OffsetInterval = 5},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = header.Offset / 4000;
                        return Ricker(time - 1000, 20) + Ricker(time - (2000 + 300 * reach * reach), 20);
                    });
    // `add` puts the step after the flow's input, which `begin` makes in the job.
    const auto stopped = [](const auto& begin, const auto& add) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            TestJob job;
            SaveDataset(job.Project, "out.sgy", Gather({{500, 0}}));
            const QByteArray earlier = job.Project.Read("Seismic/out.sgy");
            ASSERT_FALSE(earlier.isEmpty());
            FlowBuilder& flow = begin(job);
            add(flow);
            flow.Then<SbSeismicFile>({{"FileName", "out.sgy"}});
            const JobOutput output = job.Run(JobStop::After(300ms), threads);
            EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
            EXPECT_THAT(output.Console, testing::HasSubstr("Its outputs were left as they were."));
            // Well within the record's own time, on a loaded machine under the sanitizers too.
            EXPECT_LT(output.EndedAfterStop.value_or(99s), 5s);
            EXPECT_EQ(job.Project.Read("Seismic/out.sgy"), earlier);
        }
    };
    const auto gather = [&record](TestJob& job) -> FlowBuilder& { return job.Input(record); };
    stopped(gather, [](FlowBuilder& flow) { flow.Then<SbRadonDemultiple>(); });
    stopped(gather, [](FlowBuilder& flow) {
        flow.Then<SbAdaptiveRadonDemultiple>({{"NumberOfRayParameters", 1000}});
    });
    stopped(gather, [](FlowBuilder& flow) { flow.Then<SbTauPTransform>({{"NumberOfRayParameters", 2000}}); });
    // The inverse of 1000 ray parameters at a regular offset axis takes 10 s or more at one worker. It reads
    // the tau-p traces from a file, whose index holds the offset range that the forward step left.
    const JobOutput taup = RunStep<SbTauPTransform>(record, {{"NumberOfRayParameters", 1000}}, 4);
    const auto saved = [&taup](TestJob& job) -> FlowBuilder& {
        SaveDataset(job.Project, "taup.sgy", taup);
        return job.NewFlow().Then<SbSeismicFile>({{"FileName", "taup.sgy"}});
    };
    stopped(saved, [](FlowBuilder& flow) { flow.Then<SbTauPInverse>({{"OriginalOffsets", false}}); });
}

// Moveouts from velocities that reach a sample or two at the far offsets: the record's first and last samples
// stand within the interpolation's stencil of the transform's ends, and go into its sums as the padded
// record's do; the model rings past the record's ends as it does in the padded record.
TEST(AdaptiveRadonDemultiple, GivesARecordWhoseVelocitiesReachLittleWhatItGivesItPadded)
{
    for (const auto& [start, interval] : {std::pair{-100.0F, 1.0F}, {1500.0F, 1.0F}, {-100.0F, 4.0F}}) {
        const PanelRecordShape shape{.Traces = 17,
                                     .Samples = static_cast<int>(2000 / interval),
                                     .Interval = interval,
                                     .Gather = true,
                                     .Start = start};
        SCOPED_TRACE(ShapeText(shape));
        ExpectAsPadded<SbAdaptiveRadonDemultiple>(shape, PaddingOf(shape, 0, 250, 250),
                                                  {{"DoAGC", false}, {"UseVelocity", true}});
    }
}

namespace {

/// A model of the pages of both Radon demultiples: a flat 25 Hz Ricker event alone on 24 traces 100 m apart
/// from 0 to 2300 m, at two samplings, three record lengths and two times of the event.
struct FlatPrimary
{
    double Interval, Length, Event;

    int Samples() const { return static_cast<int>(Length / Interval); }
    int Peak() const { return static_cast<int>(std::lround(Event / Interval)); }
    TestData Gather() const
    {
        return MakeGathers(
            {.Traces = 24,
             .Samples = Samples(),
             .SampleInterval = static_cast<float>(Interval),
             .OffsetInterval = 100},
            [this](const TraceHeaderValues&, double time) { return Ricker(time - Event, 25); });
    }
};

constexpr FlatPrimary FlatPrimaries[] = {{4, 2000, 1000}, {2, 2000, 1000}, {4, 1000, 500}, {4, 4000, 1000}};

} // namespace

// The page's model of what a least-squares model costs a flat primary at the gather's edges: a flat 25 Hz
// Ricker event alone on 24 traces 100 m apart from 0 to 2300 m, at the defaults. What the nearest, the
// middle and the farthest trace keep of its peak does not depend on the sampling, the record's length or
// the event's time.
TEST(RadonDemultiple, AFlatPrimaryKeepsWhatThePageSaysAtTheNearestMiddleAndFarthestTraces)
{
    for (const FlatPrimary& model : FlatPrimaries) {
        SCOPED_TRACE(model.Interval);
        SCOPED_TRACE(model.Length);
        const JobOutput output = RunStep<SbRadonDemultiple>(model.Gather());
        const int peak = model.Peak();
        EXPECT_NEAR(output.Samples(0, 0)[peak], 0.83, 0.005);
        EXPECT_NEAR(output.Samples(0, 11)[peak], 0.995, 0.0005);
        EXPECT_NEAR(output.Samples(0, 23)[peak], 0.575, 0.005);
    }
}

// What the adaptive least-squares model takes of a flat 25 Hz Ricker primary alone on 24 traces 100 m apart
// from 0 to 2300 m does not depend on the record's length: a record of 1 s with the event at 500 ms and one
// of 4 s keep what the record of 2 s keeps at the defaults and with moveouts from -50 to 450 ms, at its peak
// and beside it, within a thousandth.
TEST(AdaptiveRadonDemultiple, WhatAFlatPrimaryKeepsDoesNotDependOnTheRecordsLength)
{
    const FlatPrimary reference = FlatPrimaries[0];
    const auto kept = [](const FlatPrimary& model, const Settings& settings) {
        const JobOutput output = RunStep<SbAdaptiveRadonDemultiple>(model.Gather(), settings);
        std::vector<double> figures;
        for (const int trace : {0, 12, 23})
            figures.push_back(output.Samples(0, trace)[static_cast<std::size_t>(model.Peak())]);
        double near = 0, far = 0;
        for (int trace = 0; trace < 24; ++trace) {
            const std::vector<double> out = output.Samples(0, trace);
            for (int j = 0; j < model.Samples(); ++j) {
                const double from = std::abs(model.Interval * j - model.Event);
                if (from > 50 && from <= 200 && trace >= 12)
                    near = std::max(near, std::abs(out[static_cast<std::size_t>(j)]));
                if (from > 200)
                    far = std::max(far, std::abs(out[static_cast<std::size_t>(j)]));
            }
        }
        figures.push_back(near);
        figures.push_back(far);
        return figures;
    };
    for (const Settings& settings : {Settings{}, Settings{{"MinMoveout", -50}, {"MaxMoveout", 450}}}) {
        const std::vector<double> expected = kept(reference, settings);
        EXPECT_NEAR(expected[0], settings.empty() ? 0.75 : 0.96, 0.005);
        for (const FlatPrimary& model : {FlatPrimaries[2], FlatPrimaries[3]}) {
            SCOPED_TRACE(model.Length);
            const std::vector<double> figures = kept(model, settings);
            for (std::size_t i = 0; i < figures.size(); ++i)
                EXPECT_NEAR(figures[i], expected[i], 0.001) << i;
        }
    }
}
