#include "StackedDiffraction.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "support/cards/CardFiles.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr double Velocity = 2000;

const std::initializer_list<std::initializer_list<double>> Rising = {
    {1}, {1, 1, 5, 0, 0}, {0, 1800}, {400, 1800}, {800, 2000}, {1200, 2200}, {1600, 2400}};
const std::initializer_list<std::initializer_list<double>> Mild = {
    {1}, {1, 1, 5, 0, 0}, {0, 1900}, {400, 1900}, {800, 2000}, {1200, 2100}, {1600, 2200}};

JobOutput Migrate(TestData line, const Settings& settings)
{
    return MigrateLine<SbStoltMigration>(std::move(line), settings);
}

QString Card(TestJob& job, std::initializer_list<std::initializer_list<double>> lines)
{
    return job.Project.Write("Auxiliary/v.txt",
                             CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") + NumberLines(lines));
}

} // namespace

TEST(StoltMigration, DiffractionFocusesAtItsApex)
{
    const JobOutput image = RequireCompleted(
        Migrate(Diffraction(201, 100, 0.8), {{"BackgroundVelocity", 2000}, {"StretchFactor", 1}}));
    ExpectFocus(image, 100, 200, 3);
    EXPECT_THAT(image.Console, HasSubstr("Constant velocity Stolt migration"));
    EXPECT_THAT(image.Console, HasSubstr("2D F-k (Stolt) Migration"));
    EXPECT_THAT(image.Console, HasSubstr("User defined maximum frequency to migrate = 90"));
    // Headers stay with their traces.
    EXPECT_EQ(image.Trace(0, 37).Header.CmpLocation, 38);
}

// The page's diffraction: the peak of its image's envelope, in times its input's height, within the page's
// rounding, the width over which the envelope holds half of it, and the image's largest magnitude; at 1 on a
// line that holds more of the hyperbola, a higher peak.
TEST(StoltMigration, AStretchFactorOtherThanOneBlursAConstantVelocitysFocus)
{
    struct Case
    {
        double Factor;
        double Height, Rounding;
        int Width;
        double Largest;
        int Traces = 201;
    };
    for (const Case test :
         {Case{1, 9, 0.5, 3, 8.6}, Case{0.8, 6.4, 0.05, 3, 6.1}, Case{1.2, 6.4, 0.05, 3, 5.1},
          Case{0.6, 5, 0.5, 5, 4.9}, Case{1.4, 5, 0.5, 5, 4.3}, Case{1, 10.8, 0.05, 1, 10.3, 401}}) {
        SCOPED_TRACE(test.Factor);
        SCOPED_TRACE(test.Traces);
        const int apex = test.Traces / 2;
        const JobOutput image =
            RequireCompleted(Migrate(Diffraction(test.Traces, apex, 0.8),
                                     {{"BackgroundVelocity", 2000}, {"StretchFactor", test.Factor}}));
        const ImagePeak peak = EnvelopePeak(image);
        EXPECT_EQ(peak.Trace, apex);
        EXPECT_NEAR(Envelope(image.Samples(0, apex))[static_cast<std::size_t>(peak.Sample)], test.Height,
                    test.Rounding);
        EXPECT_EQ(HalfMaximumWidth(image, peak), test.Width);
        double largest = 0;
        for (int trace = 0; trace < test.Traces; ++trace)
            for (const double sample : image.Samples(0, trace))
                largest = std::max(largest, std::abs(sample));
        EXPECT_NEAR(largest, test.Largest, 0.05);
    }
}

TEST(StoltMigration, SegyLineFocusesAsTheSameLineInADataset)
{
    const TestData line = Diffraction(201, 100, 0.8);
    ExpectFocus(RequireCompleted(MigrateSegyLine<SbStoltMigration>(line, {{"BackgroundVelocity", 2000},
                                                                          {"StretchFactor", 1},
                                                                          {"ItSpecifiesSpacing", true},
                                                                          {"TraceSpacing", 10}})),
                100, 200, 3);
}

TEST(StoltMigration, VelocityFromACardIsStretchedInTime)
{
    // The RMS velocities rise slowly below 0.4 s; the diffraction at 0.8 s moves out at 2000 m/s, the RMS
    // velocity there, and its apex stays in place.
    {
        TestJob job(SurveyType::TwoD);
        job.Input(Diffraction(201, 100, 0.8))
            .Then<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 1}});
        job.Flow.Link<SbVelocityFunction>({{"FileName", Card(job, Mild)}});
        const JobOutput image = RequireCompleted(job.Run());
        EXPECT_THAT(image.Console, HasSubstr("Input velocity function from cards will be used"));
        const ImagePeak peak = EnvelopePeak(image);
        EXPECT_EQ(peak.Trace, 100);
        EXPECT_NEAR(peak.Sample, 200, 1);
    }
    // A flat event has no wavenumber but 0, which the mapping leaves alone: the stretch and its inverse
    // bring it back where it was.
    {
        const TestData flat =
            StackedLine(201, 10, 400, 4, [](int, double time) { return Ricker(time - 800); });
        TestJob job(SurveyType::TwoD);
        job.Input(flat).Then<SbStoltMigration>({{"UseAuxiliaryVelocity", true}});
        job.Flow.Link<SbVelocityFunction>({{"FileName", Card(job, Rising)}});
        const JobOutput image = RequireCompleted(job.Run());
        const std::vector<double> expected = flat.Samples(0, 100), migrated = image.Samples(0, 100);
        EXPECT_LT(
            LargestDifference(std::span(migrated).subspan(150, 100), std::span(expected).subspan(150, 100)),
            0.03);
    }

    // A card of one velocity throughout needs no stretch and migrates as the constant does.
    TestJob constant(SurveyType::TwoD);
    constant.Input(Diffraction(201, 100, 0.8))
        .Then<SbStoltMigration>(
            {{"UseAuxiliaryVelocity", true}, {"VelocityScalar", 2}, {"StretchFactor", 1}});
    constant.Flow.Link<SbVelocityFunction>(
        {{"FileName", Card(constant, {{1}, {1, 1, 2, 0, 0}, {0, 1000}, {4000, 1000}})}});
    const JobOutput byCard = RequireCompleted(constant.Run());
    const JobOutput byConstant = RequireCompleted(
        Migrate(Diffraction(201, 100, 0.8), {{"BackgroundVelocity", 2000}, {"StretchFactor", 1}}));
    for (const int trace : {90, 100, 130})
        EXPECT_LT(LargestDifference(byCard.Samples(0, trace), byConstant.Samples(0, trace)), 1e-4) << trace;
}

TEST(StoltMigration, TapersAndDeadTraces)
{
    // A dead trace enters as zeros and comes out with its neighbours' energy.
    TestData line = Diffraction(101, 50, 0.4, 200);
    line.Trace(0, 50).Header.Kill();
    const JobOutput image =
        RequireCompleted(Migrate(line, {{"TraceTaperLength", 10}, {"TimeTaperLength", 20}}));
    EXPECT_GT(Rms(image.Samples(0, 50)), 0);
    EXPECT_TRUE(image.Trace(0, 50).IsDead());
    // The outermost traces are weighted by 0.08 before the migration.
    const TestData flat = StackedLine(41, 10, 100, 4, [](int, double time) { return Ricker(time - 200); });
    const JobOutput untapered = RequireCompleted(Migrate(flat, {{"BackgroundVelocity", 10}}));
    const JobOutput tapered =
        RequireCompleted(Migrate(flat, {{"BackgroundVelocity", 10}, {"TraceTaperLength", 5}}));
    EXPECT_NEAR(Envelope(tapered.Samples(0, 0))[50] / Envelope(untapered.Samples(0, 0))[50], 0.08, 0.03);
    EXPECT_NEAR(Envelope(tapered.Samples(0, 20))[50] / Envelope(untapered.Samples(0, 20))[50], 1, 0.03);
}

// What lies above MaxMigFreq leaves every trace, at the zero wavenumber as at every other: kept there,
// a trace's high frequencies came out on every trace of the line, divided by the transform's width. Below
// it, at a velocity that moves nothing by a trace, the trace comes out as it went in.
TEST(StoltMigration, NoTraceHoldsFrequenciesAboveTheHighestMigrated)
{
    const auto burst = [](double time, double at, double frequency) {
        const double lag = (time - at) / 1000;
        return std::exp(-lag * lag / (2 * 0.05 * 0.05)) * std::cos(2 * std::numbers::pi * frequency * lag);
    };
    const TestData line = StackedLine(21, 10, 500, 2, [&](int trace, double time) {
        return trace == 10 ? burst(time, 250, 80) + burst(time, 750, 10) : 0.0;
    });
    const JobOutput image = RequireCompleted(
        Migrate(line, {{"BackgroundVelocity", 10}, {"StretchFactor", 1}, {"MaxMigFreq", 30}}));
    for (int trace = 0; trace < 21; ++trace) {
        const std::vector<double> samples = image.Samples(0, trace);
        const std::span<const double> own = line.Records[0][trace].Samples();
        double high = 0, low = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double off = std::abs(samples[i] - (i >= 250 ? own[i] : 0.0));
            (i < 250 ? high : low) = std::max(i < 250 ? high : low, off);
        }
        EXPECT_LT(high, 1e-3) << "trace " << trace;
        EXPECT_LT(low, 0.01) << "trace " << trace;
    }
}

// Below a W of 1 (a StretchFactor above 1) the mapping moves an event up to 1/W - 1 times its time before
// 0 ms, and its steepest dips as far across as the velocity over the root of W takes them: at 1.9 (W 0.1)
// nine times and three times as far as at W 1. What goes there leaves the record: no migration puts an
// event later than it was recorded, and a line padded by hand with zero traces and samples far beyond any
// reach gives its own traces what the line gives.
TEST(StoltMigration, WhatAStretchFactorNearTwoMovesBeyondTheRecordLeavesIt)
{
    const auto spike = [](int trace, double time) { return trace == 20 ? Ricker(time - 900) : 0.0; };
    const Settings settings{{"BackgroundVelocity", 2000}, {"StretchFactor", 1.9}};
    const JobOutput image = RequireCompleted(Migrate(StackedLine(41, 10, 250, 4, spike), settings));
    double peak = 0, later = 0;
    for (int trace = 0; trace < 41; ++trace) {
        const std::vector<double> samples = image.Samples(0, trace);
        for (std::size_t i = 0; i < samples.size(); ++i)
            (i * 4 > 960 ? later : peak) = std::max(i * 4 > 960 ? later : peak, std::abs(samples[i]));
    }
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(later, 0.01 * peak) << "after the event, of its image's peak " << peak;

    // 150 zero traces at each side and 4 s of zeros after.
    constexpr int Beside = 150;
    const JobOutput padded = RequireCompleted(
        Migrate(StackedLine(41 + 2 * Beside, 10, 1250, 4,
                            [&](int trace, double time) { return spike(trace - Beside, time); }),
                settings));
    double off = 0;
    for (int trace = 0; trace < 41; ++trace) {
        const std::vector<double> own = image.Samples(0, trace), wide = padded.Samples(0, trace + Beside);
        for (std::size_t i = 0; i < own.size(); ++i)
            off = std::max(off, std::abs(own[i] - wide[i]));
    }
    EXPECT_LT(off, 0.01 * peak) << "off the padded line, of its image's peak " << peak;
}

TEST(StoltMigration, RefusesWhatCannotMigrate)
{
    struct Case
    {
        Settings Parameters;
        const char* Message;
        std::initializer_list<std::initializer_list<double>> Card = {};
    };
    const Case cases[] = {
        {{{"ItSpecifiesSpacing", true}, {"TraceSpacing", 0}},
         "The input group interval is bad: TraceSpacing, the distance between adjacent traces that "
         "ItSpecifiesSpacing takes, must be above 0, not 0"},
        {{{"BackgroundVelocity", 0}},
         "BackgroundVelocity must be above 0, and with VelocityScalar, a velocity at which the migration of a "
         "record reaches fewer traces beyond it than the transform takes, not 0"},
        {{{"MaxMigFreq", 0}}, "MaxMigFreq"},
        {{{"UseAuxiliaryVelocity", true}}, "card holds no functions", {{0}}},
        {{{"StretchFactor", 2}}, "StretchFactor must be below 2, not 2"},
        {{{"StretchFactor", 1000}}, "StretchFactor must be below 2, not 1000"},
        // So near 2 that what the migration moves beyond the line and before 0 ms needs more than one
        // record may take, or more samples than the transform takes.
        {{{"StretchFactor", 1.999}},
         "21 traces and the 2371 beyond them that the migration reaches, over their 250 samples and the zeros "
         "after them that take what StretchFactor 1.999 moves before 0 ms make a record of"},
        {{{"StretchFactor", 1.99999}},
         "the traces and their extension in time are more than the transform takes"},
        // A velocity whose migration reaches more traces beyond the line than any transform takes is refused
        // before any record, naming the rows that give it, or with a card at the first trace.
        {{{"BackgroundVelocity", 1e9}},
         "a trace and its extension of 720720 at a trace spacing of 10 that the migration reaches at "
         "BackgroundVelocity 1e+09 times VelocityScalar 1, 1e+09, are more than the transform takes, 720720"},
        {{{"VelocityScalar", 1e9}}, "BackgroundVelocity 1500 times VelocityScalar 1e+09, 1.5e+12, are more"},
        {{{"UseAuxiliaryVelocity", true}, {"VelocityScalar", 1e9}},
         "card at the first trace times VelocityScalar 1e+09",
         {{1}, {1, 1, 2, 0, 0}, {0, 1000}, {4000, 1000}}},
    };
    for (const Case& test : cases) {
        TestJob job(SurveyType::TwoD);
        job.Input(Diffraction(21, 10, 0.2, 250)).Then<SbStoltMigration>(test.Parameters);
        if (test.Card.size() > 0)
            job.Flow.Link<SbVelocityFunction>({{"FileName", Card(job, test.Card)}});
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Failed()) << test.Message;
        EXPECT_THAT(output.Console, HasSubstr(test.Message));
    }
    // A line without a CMP interval is refused in the step's words, with what mends it.
    TestData unspaced = Diffraction(21, 10, 0.2, 100);
    unspaced.Description.CmpInterval = 0;
    const JobOutput refused = Migrate(unspaced, {});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("ERROR: The input group interval is bad \nThe input dataset has no CMP "
                          "interval: set ItSpecifiesSpacing and give the distance between "
                          "adjacent traces in TraceSpacing, or run the data through a geometry "
                          "step (Geometry Definition"));

    // A card that does not load fails the job rather than migrating at a velocity of its own.
    TestJob missing(SurveyType::TwoD);
    missing.Input(Diffraction(21, 10, 0.2, 100)).Then<SbStoltMigration>({{"UseAuxiliaryVelocity", true}});
    missing.Flow.Link<SbVelocityFunction>({{"FileName", missing.Project.Path("Auxiliary/none.txt")}});
    EXPECT_TRUE(missing.Run().Failed());

    // A frequency above the Nyquist is replaced, and the line says so.
    EXPECT_THAT(RequireCompleted(Migrate(Diffraction(21, 10, 0.2, 100), {{"MaxMigFreq", 200}})).Console,
                HasSubstr("Maximum frequency to migrate re-calculate to = 125"));
}

TEST(StoltMigration, ValuesReadInItsOwnWayAreWarnedOf)
{
    struct Case
    {
        Settings Parameters;
        const char* Warning; ///< Empty for a sound value, which runs without one.
    };
    const Case cases[] = {
        {{{"VelocityScalar", -1}},
         "VelocityScalar is -1, and the velocities are taken as they are, as with 1"},
        {{{"VelocityScalar", 0}}, "VelocityScalar is 0"},
        {{{"VelocityScalar", 1}}, ""},
        {{{"TraceTaperLength", -3}}, "TraceTaperLength is -3, and no trace is tapered, as with 0"},
        {{{"TimeTaperLength", -2}}, "TimeTaperLength is -2, and no sample is tapered, as with 0"},
        {{{"TraceTaperLength", 3}, {"TimeTaperLength", 2}}, ""},
        {{{"MaxMigFreq", 200}},
         "MaxMigFreq is 200 Hz, outside 0 to the Nyquist frequency, and the migration takes frequencies up "
         "to the Nyquist frequency, 125 Hz"},
        {{{"MaxMigFreq", -5}}, "MaxMigFreq is -5 Hz"},
        {{{"MaxMigFreq", 125}}, ""},
        {{{"MaxMigFreq", 0.5}}, ""},
    };
    for (const Case& test : cases) {
        const JobOutput output = RequireCompleted(Migrate(Diffraction(21, 10, 0.2, 100), test.Parameters));
        if (*test.Warning == 0) {
            EXPECT_THAT(output.Console, Not(HasSubstr("Warning"))) << output.Console;
        } else {
            EXPECT_THAT(output.Console, HasSubstr(test.Warning));
        }
    }
}

TEST(StoltMigration, VolumeDiffractionFocusesAtItsApexAndEvenly)
{
    // A 31 by 31 grid of 10 m bins over a diffractor at its middle, 0.4 s deep.
    const int side = 31;
    TestData volume =
        MakeGathers({.Traces = side * side, .Samples = 200, .SampleInterval = 4},
                    [&](const TraceHeaderValues& header, double time) {
                        const int index = header.Channel - 1;
                        const double x = 10.0 * (index % side - 15), y = 10.0 * (index / side - 15);
                        const double t = std::sqrt(0.16 + 4 * (x * x + y * y) / (Velocity * Velocity));
                        return Ricker(time - 1000 * t);
                    });
    DescribeVolume(volume, side);
    const auto survey = [](SurveyRecord& record) {
        record.InlineBinSize = 10;
        record.CrosslineBinSize = 10;
    };
    TestJob job(SurveyType::ThreeD, survey);
    job.Input(volume).Then<SbStoltMigration>({{"BackgroundVelocity", 2000}, {"StretchFactor", 1}});
    const JobOutput image = RequireCompleted(job.Run());
    EXPECT_THAT(image.Console, HasSubstr("3D F-kk (Stolt) Migration"));
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 15 * side + 15);
    EXPECT_NEAR(peak.Sample, 100, 1);
    // Dips to either side, along lines and across them, are treated alike.
    const auto at = [&](int line, int location) {
        return Envelope(image.Samples(0, line * side + location))[100];
    };
    EXPECT_NEAR(at(15, 13) / at(15, 17), 1, 0.02);
    EXPECT_NEAR(at(13, 15) / at(17, 15), 1, 0.02);
    EXPECT_LT(at(15, 18), peak.Value / 2);

    // Only one record is migrated as a volume.
    TestData two = volume;
    two.Records.push_back(two.Records.front());
    two.UpdateDescription();
    TestJob twice(SurveyType::ThreeD, survey);
    twice.Input(two).Then<SbStoltMigration>({});
    const JobOutput refused = twice.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("Stolt Migration: Input seismic is not correctly sorted. Only 1 record allowed"));
    // It names the records read and the reading that the volume needs.
    EXPECT_THAT(refused.Console, HasSubstr("read as 2 records"));
    EXPECT_THAT(refused.Console, HasSubstr("RecordKey 5"));

    // Where the survey places its grid, lines 20 m apart, the volume's midpoints 10 m apart contradict it.
    constexpr double East = 500000, North = 6000000;
    volume.Change([&](SeismicTrace& trace) {
        trace.Header.CmpEasting = East + 10 * trace.Header.CmpLocation;
        trace.Header.CmpNorthing = North + 10 * trace.Header.CmpLine;
    });
    const auto warnings = [&](double lineSpacing, int threads = 1) {
        TestJob placed(SurveyType::ThreeD, [lineSpacing](SurveyRecord& record) {
            record.OriginEasting = record.CornerThreeEasting = East + 10;
            record.OriginNorthing = record.CornerTwoNorthing = North + 10;
            record.CornerTwoEasting = East + 1010;
            record.CornerThreeNorthing = North + 1010;
            record.InlineBinSize = 10;
            record.CrosslineBinSize = lineSpacing;
            record.FirstInline = record.FirstCrossline = 1;
            record.BinDefinition = BinReference::Center;
        });
        placed.Input(volume).Then<SbStoltMigration>({{"BackgroundVelocity", 2000}, {"StretchFactor", 1}});
        RequireCompleted(placed.Run(threads));
        return placed.Console.Warnings().filter(
            "the midpoints fit bins of 10 m along the lines and 10 m across");
    };
    const QStringList single = warnings(20);
    EXPECT_EQ(single.size(), 1);
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_EQ(warnings(20, 8), single);
    EXPECT_EQ(warnings(10), QStringList());

    // The locations stand the survey's bins apart, not the dataset's CMP interval from an earlier binning;
    // a spacing given by hand that the midpoints contradict is warned of, naming both.
    volume.Description.CmpInterval = 5;
    const auto spaced = [&](const Settings& settings) {
        TestJob placed(SurveyType::ThreeD, [](SurveyRecord& record) {
            record.OriginEasting = record.CornerThreeEasting = East + 10;
            record.OriginNorthing = record.CornerTwoNorthing = North + 10;
            record.CornerTwoEasting = East + 1010;
            record.CornerThreeNorthing = North + 1010;
            record.InlineBinSize = record.CrosslineBinSize = 10;
            record.FirstInline = record.FirstCrossline = 1;
            record.BinDefinition = BinReference::Center;
        });
        Settings all = settings;
        all.push_back({"BackgroundVelocity", 2000});
        all.push_back({"StretchFactor", 1});
        placed.Input(volume).Then<SbStoltMigration>(all);
        return RequireCompleted(placed.Run());
    };
    const JobOutput bySurvey = spaced({});
    EXPECT_THAT(bySurvey.Console, HasSubstr("Trace spacing = 10 "));
    EXPECT_THAT(bySurvey.Console, Not(HasSubstr("Warning")));
    const ImagePeak focus = EnvelopePeak(bySurvey);
    EXPECT_EQ(focus.Trace, 15 * side + 15);
    EXPECT_LT(Envelope(bySurvey.Samples(0, 15 * side + 18))[100], focus.Value / 2);
    EXPECT_NEAR(focus.Value, peak.Value, 0.02 * peak.Value);
    EXPECT_THAT(spaced({{"ItSpecifiesSpacing", true}, {"TraceSpacing", 10}}).Console,
                Not(HasSubstr("Warning")));
    EXPECT_THAT(
        spaced({{"ItSpecifiesSpacing", true}, {"TraceSpacing", 5}}).Console,
        HasSubstr("the volume is migrated with its traces 5 m apart along the lines (TraceSpacing) and "
                  "10 m across them (the survey's CrosslineBinSize), but their midpoints lie 10 m apart "
                  "along the lines and 10 m across them"));
}

TEST(StoltMigration, DialogRoundsAndSwitchesThePort)
{
    SbStoltMigration step;
    step.StretchFactor = 0.66F;
    step.TraceSpacing = 12.34567F;
    step.RemuteFirstSample = true;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsShown("RemuteFirstSample"));
                      EXPECT_FALSE(dialog.IsEnabled("TraceSpacing"));
                      EXPECT_TRUE(dialog.IsChecked("UseConstantVelocity"));
                      EXPECT_EQ(dialog.Text("StretchFactor"), "0.66");
                      EXPECT_EQ(dialog.Text("TraceSpacing"), "12.34567");
                      dialog.Click("Ok");
                  });
    // What the user leaves alone keeps its value.
    EXPECT_FLOAT_EQ(step.StretchFactor, 0.66F);
    EXPECT_TRUE(step.RemuteFirstSample);

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("UseAuxiliaryVelocity");
                      EXPECT_FALSE(dialog.IsEnabled("StretchFactor"));
                      dialog.Click("ItSpecifiesSpacing");
                      dialog.Type("TraceSpacing", "7.5");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.VelocityPort.InUse);
    EXPECT_FALSE(step.UseConstantVelocity);
    EXPECT_TRUE(step.ItSpecifiesSpacing);
    EXPECT_FLOAT_EQ(step.TraceSpacing, 7.5F);
}
