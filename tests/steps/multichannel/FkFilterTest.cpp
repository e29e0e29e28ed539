#include "steps/auxiliary/CardSteps.h"
#include "steps/multichannel/SbFKFilter.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

#include <QFile>

#include <gmock/gmock.h>

#include <cmath>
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
    const TestData flat = PlaneWave(0);
    const JobOutput output = RunStep<SbFKFilter>(flat, {{"UseNegativeK", true}, {"AgcLength", 100}});
    EXPECT_LT(MiddleError(output, flat), 0.02);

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
