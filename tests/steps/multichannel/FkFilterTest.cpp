#include "EventOnATrace.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/multichannel/SbFKFilter.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

#include <QFile>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

const Settings Plain{{"DoAGC", false}, {"SpecifyTraceSpacing", 1}, {"TraceSpacing", 25}};

// 20 Hz across 48 traces of 25 m, dipping `msPerTrace`; 6.25 ms is six whole cycles across the record.
// With `taper`, the wave fades out over that many traces at each side, with a raised cosine.
TestData PlaneWave(double msPerTrace, int taper = 0)
{
    return MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 2}, [=](auto& header, double time) {
        const double side = std::min(header.Channel - 0.5, 48.5 - header.Channel);
        const double weight = side < taper ? (1 - std::cos(std::numbers::pi * side / taper)) / 2 : 1.0;
        return weight * Sine(time - msPerTrace * header.Channel, 20);
    });
}

double MiddleRms(const TestData& data)
{
    const std::vector<double> samples = data.Samples(0, 24);
    return Rms(std::span(samples).subspan(100, 300));
}

double MiddleError(const TestData& result, const TestData& expected)
{
    std::vector<double> error = result.Samples(0, 24);
    const std::vector<double> wanted = expected.Samples(0, 24);
    for (std::size_t i = 0; i < error.size(); ++i)
        error[i] -= wanted[i];
    return Rms(std::span(error).subspan(100, 300));
}

Settings With(Settings settings, const Setting& more)
{
    settings.push_back(more);
    return settings;
}

// A box over all frequencies and wavenumbers of 2 to 30 cycles per km on one side.
JobOutput RunPolygon(const TestData& data, double sign, int filterType, double low = 2, double high = 30);

/// `traces` traces of 25 m and 1 s at 2 ms with `pad` zero traces before and after them, each trace of
/// the line filled by `signal` from its index in the line and the time.
TestData Line(int traces, int pad, const std::function<double(int trace, double time)>& signal)
{
    return MakeGathers({.Traces = traces + 2 * pad, .Samples = 500, .SampleInterval = 2},
                       [=](auto& header, double time) {
                           const int trace = header.Channel - 1 - pad;
                           return trace >= 0 && trace < traces ? signal(trace, time) : 0.0;
                       });
}

/// The largest magnitude over traces [firstTrace, endTrace).
double Largest(const TestData& data, int firstTrace, int endTrace)
{
    double largest = 0;
    for (int trace = firstTrace; trace < endTrace; ++trace)
        for (const double sample : data.Samples(0, trace))
            largest = std::max(largest, std::abs(sample));
    return largest;
}

JobOutput RunPolygon(const TestData& data, double sign, int filterType, double low, double high)
{
    TestJob job;
    const QString path = job.Project.Path("Auxiliary/fk.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CardHead("9 KAJ 3.0 FK Mute File", "CMP") + NumberLines({{1}, {1, 1, 4}}) +
               NumberLines({{0, low * sign}, {240, low * sign}, {240, high * sign}, {0, high * sign}}));
    file.close();
    job.Input(data).Then<SbFKFilter>(With(Plain, {"FilterType", filterType}));
    job.Flow.Link<SbFKMute>({{"FileName", path}});
    return RequireCompleted(job.Run());
}

} // namespace

TEST(FkFilter, EachWavenumberModeRemovesOneDipAndKeepsTheOther)
{
    const TestData down = PlaneWave(6.25);
    const TestData up = PlaneWave(-6.25);
    const Settings positive = With(Plain, {"UsePositiveK", true});
    const Settings negative = With(Plain, {"UseNegativeK", true});

    const double downByPositive = MiddleRms(RunStep<SbFKFilter>(down, positive));
    const double upByPositive = MiddleRms(RunStep<SbFKFilter>(up, positive));
    // Whichever dip the positive half holds, the negative half holds the other.
    const TestData& removed = downByPositive < upByPositive ? down : up;
    const TestData& kept = downByPositive < upByPositive ? up : down;
    EXPECT_LT(MiddleRms(RunStep<SbFKFilter>(removed, positive)), 0.05);
    EXPECT_LT(MiddleError(RunStep<SbFKFilter>(kept, positive), kept), 0.02);
    EXPECT_LT(MiddleRms(RunStep<SbFKFilter>(kept, negative)), 0.05);
    EXPECT_LT(MiddleError(RunStep<SbFKFilter>(removed, negative), removed), 0.02);

    // Both flags: the positive mode.
    const JobOutput both = RunStep<SbFKFilter>(removed, With(positive, {"UseNegativeK", true}));
    EXPECT_LT(MiddleRms(both), 0.05);
}

TEST(FkFilter, ThePolygonOfTheCardIsRejectedOrPassed)
{
    // The record is extended with zero traces before the transform, so that a wave that fills it to its
    // sides would spread beyond the wavenumbers of the box; these fade out before the sides.
    const TestData down = PlaneWave(6.25, 12);
    const TestData up = PlaneWave(-6.25, 12);
    const double downRejected = MiddleRms(RunPolygon(down, 1, 0));
    const double upRejected = MiddleRms(RunPolygon(up, 1, 0));
    const TestData& inside = downRejected < upRejected ? down : up;
    const TestData& outside = downRejected < upRejected ? up : down;
    EXPECT_LT(MiddleRms(RunPolygon(inside, 1, 0)), 0.05);
    EXPECT_LT(MiddleError(RunPolygon(outside, 1, 0), outside), 0.02);
    EXPECT_LT(MiddleError(RunPolygon(inside, 1, 1), inside), 0.02);
    EXPECT_LT(MiddleRms(RunPolygon(outside, 1, 1)), 0.05);
    // The box on the other side takes the other wave.
    EXPECT_LT(MiddleRms(RunPolygon(outside, -1, 0)), 0.05);
    // A box of the wave's wavenumber alone (5 per km) takes all of it, the mirrored frequencies too.
    EXPECT_LT(MiddleRms(RunPolygon(inside, 1, 0, 4.6, 5.4)), 0.05);
}

TEST(FkFilter, TheAgcIsRemovedAgainAndACardIsRequired)
{
    const TestData down = PlaneWave(6.25);
    const TestData up = PlaneWave(-6.25);
    const Settings negative{{"UseNegativeK", true}, {"AgcLength", 100}};
    const TestData& kept = MiddleRms(RunStep<SbFKFilter>(down, negative)) > 0.5 ? down : up;
    EXPECT_LT(MiddleError(RunStep<SbFKFilter>(kept, negative), kept), 0.02);

    const TestData flat = PlaneWave(0);

    const JobOutput noCard = TryStep<SbFKFilter>(flat);
    EXPECT_TRUE(noCard.Failed());
    EXPECT_THAT(noCard.Console, testing::HasSubstr("requires an FK mute file"));
}

// Before the records were extended with zero traces, 0.048 of an event on the first 31 traces of 64, which
// a box of 14 to 19 cycles per km leaves alone, came round onto the last ones.
TEST(FkFilter, NothingOfTheZoneComesRoundFromAnEventAtARecordsSide)
{
    const TestData line =
        MakeGathers({.Traces = 64, .Samples = 500, .SampleInterval = 2}, [](auto& header, double time) {
            const int trace = header.Channel - 1;
            return trace < 31 ? Ricker(time - 300 - 6.25 * trace) : 0.0;
        });
    const JobOutput filtered = RunPolygon(line, 1, 0, 14, 19);
    ASSERT_EQ(filtered.Records.at(0).TraceCount(), 64);
    const double peak = Largest(filtered, 5, 25);
    EXPECT_GT(peak, 0.9);
    EXPECT_LT(Largest(filtered, 48, 64), 0.02 * peak);
}

// A half of the wavenumbers is removed without the card's zone, so a card linked to it is warned of; the
// zone's own mode reads the card and says nothing.
TEST(FkFilter, ACardLinkedToAHalfOfTheWavenumbersIsWarnedOf)
{
    const TestData flat = PlaneWave(0);
    for (const char* mode : {"UsePositiveK", "UseNegativeK", ""}) {
        SCOPED_TRACE(mode);
        TestJob job;
        const QString path = job.Project.Write(
            "Auxiliary/fk.txt", CardHead("9 KAJ 3.0 FK Mute File", "CMP") + NumberLines({{1}, {1, 1, 4}}) +
                                    NumberLines({{0, 2}, {240, 2}, {240, 30}, {0, 30}}));
        Settings settings = With(Plain, {"UseFKMute", true});
        if (*mode != 0)
            settings.push_back({mode, true});
        job.Input(flat).Then<SbFKFilter>(settings);
        job.Flow.Link<SbFKMute>({{"FileName", path}});
        RequireCompleted(job.Run());
        const QStringList unused = job.Console.Warnings().filter("is not used");
        if (*mode == 0) {
            EXPECT_THAT(unused, testing::IsEmpty());
            continue;
        }
        ASSERT_EQ(unused.size(), 1);
        EXPECT_THAT(
            unused[0].toStdString(),
            testing::HasSubstr(
                QString("Apply F-K Filter: the card 'FK Mute' (%1) is linked").arg(path).toStdString()));
        EXPECT_THAT(unused[0].toStdString(),
                    testing::HasSubstr(QString(", but %1 is on.").arg(mode).toStdString()));
    }
}

// A half of the wavenumbers spreads an event's ends far across the traces. Before the records were extended
// across in these modes, 0.032 to 0.039 of an event on the first 40 traces of 96 came round onto the last
// 20, against 0.009 on the same line padded by hand with 96 zero traces at each side.
TEST(FkFilter, AHalfOfTheWavenumbersBringsNothingRoundFromARecordsSide)
{
    const int traces = 96;
    for (const char* mode : {"UsePositiveK", "UseNegativeK"}) {
        for (const double dip : {4.0, -4.0}) {
            SCOPED_TRACE(testing::Message() << mode << ", " << dip << " ms per trace");
            const auto edge = [=](int trace, double time) {
                return trace < 40 ? Ricker(time - 400 - dip * trace) : 0.0;
            };
            const Settings settings = With(Plain, {mode, true});
            const JobOutput line = RunStep<SbFKFilter>(Line(traces, 0, edge), settings);
            const JobOutput padded = RunStep<SbFKFilter>(Line(traces, traces, edge), settings);
            double largest = 0;
            for (int trace = 0; trace < traces; ++trace)
                largest = std::max(
                    largest, LargestDifference(line.Samples(0, trace), padded.Samples(0, trace + traces)));
            EXPECT_LT(largest, 0.01);
            EXPECT_LT(Largest(line, traces - 20, traces), 0.015);
        }
    }
}

// An event flat across the record lies about wavenumber 0, which the positive mode removes with its half.
// In the middle of the record the positive mode leaves (1 - N/K)/2 of it, the negative (1 + N/K)/2, for N
// traces in K wavenumbers, K at least 2N; the two modes share the wavenumbers and together give it back.
// Unextended across, the positive mode left 0.04 and the negative 0.96.
TEST(FkFilter, AFlatEventKeepsTheShareOfItsHalf)
{
    const int traces = 96;
    const TestData flat = Line(traces, 0, [](int, double time) { return Ricker(time - 400); });
    const JobOutput positive = RunStep<SbFKFilter>(flat, With(Plain, {"UsePositiveK", true}));
    const JobOutput negative = RunStep<SbFKFilter>(flat, With(Plain, {"UseNegativeK", true}));
    const double low = Largest(positive, 47, 49);
    const double high = Largest(negative, 47, 49);
    EXPECT_GT(low, 0.2);
    EXPECT_LT(low, 0.3);
    EXPECT_NEAR(low + high, 1, 0.01);
    // About a quarter and three quarters in the middle. On the outermost traces, as the page says: the
    // middle's sample at the event's time, the largest magnitude 0.8 and 1.1 of the peak, 6 and 4 ms off
    // the event, and the envelope's peak 0.90 and 1.14.
    EXPECT_NEAR(low, 0.25, 0.01);
    for (const auto& [output, largest, off, envelope] :
         {std::tuple{&positive, 0.8, 6.0, 0.90}, std::tuple{&negative, 1.1, 4.0, 1.14}}) {
        const double middle = MeasureEvent(output->Samples(0, 48), 2, 400).AtEvent;
        for (const int outermost : {0, traces - 1}) {
            SCOPED_TRACE(testing::Message() << (output == &positive ? "UsePositiveK" : "UseNegativeK")
                                            << ", trace " << outermost);
            const EventOnATrace event = MeasureEvent(output->Samples(0, outermost), 2, 400);
            EXPECT_NEAR(event.AtEvent, middle, 0.005);
            EXPECT_NEAR(event.Largest, largest, 0.05);
            EXPECT_EQ(std::abs(event.LargestAt - 400), off);
            EXPECT_NEAR(event.EnvelopePeak, envelope, 0.005);
        }
    }
    for (const int trace : {0, 20, 48, 95}) {
        std::vector<double> sum = positive.Samples(0, trace);
        const std::vector<double> other = negative.Samples(0, trace);
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += other[i];
        EXPECT_LT(LargestDifference(sum, flat.Samples(0, trace)), 0.01) << trace;
    }
}
