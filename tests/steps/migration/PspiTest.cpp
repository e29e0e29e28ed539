#include "SliceModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/migration/PspiCore.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/cards/CardFiles.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"
#include "voklib/containers/Fft.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr double Velocity = 2000;

JobOutput Migrate(TestData slices, const Settings& settings, int threads = 1)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(std::move(slices)).Then<SbPSPIMigration>(settings);
    return job.Run(threads);
}

/// The image as a section: one column of samples for each CMP location.
std::vector<std::vector<double>> Section(const JobOutput& output, int locations, int samples)
{
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(locations),
                                             std::vector<double>(static_cast<std::size_t>(samples)));
    for (std::size_t r = 0; r < output.Records.size(); ++r) {
        for (const SeismicTrace& trace : output.Records[r]) {
            const int k = trace.Header.SliceNumber - 1;
            for (int c = 0; c < locations; ++c)
                columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = trace.Samples()[c];
        }
    }
    return columns;
}

const Settings DepthImage = PspiDepthImage(1500);

/// The depth image's settings, then these, which win.
Settings With(const Settings& more)
{
    Settings settings = DepthImage;
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

} // namespace

/// The location and sample of the largest envelope of the section.
std::pair<int, int> Focus(const std::vector<std::vector<double>>& section)
{
    std::pair<int, int> at;
    double best = 0;
    for (int c = 0; c < static_cast<int>(section.size()); ++c) {
        const std::vector<double> envelope = Envelope(section[static_cast<std::size_t>(c)]);
        const int k = PeakIndex(envelope);
        if (envelope[static_cast<std::size_t>(k)] > best) {
            best = envelope[static_cast<std::size_t>(k)];
            at = {c, k};
        }
    }
    return at;
}

TEST(PspiMigration, DepthImageFocusesAtTheDiffractorAtAnyWorkerCount)
{
    const TestData slices = ExplodingDiffractor(201, 1000, 800);
    const JobOutput output = RequireCompleted(Migrate(slices, DepthImage));
    EXPECT_EQ(output.Description.Kind, DatasetKind::Slices);
    EXPECT_EQ(output.Description.SliceSpacing, 10);
    EXPECT_EQ(output.Description.SortKeys.Primary, TraceHeaderKey::SliceNumber);
    const std::vector<std::vector<double>> section = Section(output, 201, 151);
    const auto [location, sample] = Focus(section);
    EXPECT_EQ(location, 100);
    EXPECT_NEAR(sample, 80, 1);

    // Every output sample leaves once, on the slices above the band, and the sums do not depend on the
    // order in which the workers finish.
    EXPECT_EQ(TraceCount(output), 151);
    EXPECT_EQ(output.Trace(30, 0).Header.SliceNumber, 1);
    // Each slice lies at the first location, where its first sample does.
    EXPECT_EQ(output.Trace(30, 0).Header.CmpLocation, 1);
    EXPECT_EQ(output.Trace(30, 1).Header.CmpLocation, 1);
    const JobOutput parallel = RequireCompleted(Migrate(slices, DepthImage, 4));
    EXPECT_EQ(Section(parallel, 201, 151), section);
}

TEST(PspiMigration, TimeImageFocusesAtTheApexTime)
{
    const Settings settings = With({{"DepthMigration", false}, {"MaxTime", 1200}, {"MigrationStep", 5}});
    const JobOutput output = RequireCompleted(Migrate(ExplodingDiffractor(201, 1000, 800), settings));
    EXPECT_EQ(output.Description.SliceSpacing, 4);
    const auto [location, sample] = Focus(Section(output, 201, 301));
    EXPECT_EQ(location, 100);
    EXPECT_NEAR(sample, 200, 1);
}

TEST(PspiMigration, TooFewSparedSlicesNarrowTheBandForThisRunOnly)
{
    const Settings settings = With({{"HighCutFrequency", 120}, {"HighPassFrequency", 110}});
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(ExplodingDiffractor(201, 1000, 800)).Then<SbPSPIMigration>(settings);
    const JobOutput output = RequireCompleted(job.Run(3));
    // A warning that names the row, not an error in a job that completes.
    EXPECT_THAT(output.Console,
                HasSubstr("Warning: There are insufficient unused high frequencies for migrated "
                          "data output above HighCutFrequency 120 Hz"));
    EXPECT_THAT(output.Console, HasSubstr("The maximum migration frequency will be reduced to 94 Hertz."));
    EXPECT_THAT(output.Console, Not(HasSubstr("Error")));
    const std::vector<std::vector<double>> section = Section(output, 201, 151);
    EXPECT_EQ(Focus(section), std::make_pair(100, 80));
    EXPECT_EQ(TraceCount(output), 151);
}

TEST(PspiMigration, RefusesWhatItCannotMigrate)
{
    struct Case
    {
        Settings Parameters;
        const char* Message;
        std::function<void(TestData&)> Change = {};
    };
    const Case cases[] = {
        {{{"MigrationStep", 0}}, "MigrationStep must be from 1 to 50, not 0."},
        // The default extent of either mode is none: the refusal says that it must be given.
        {{{"DzOut", 0}},
         "DzOut must be given, as the output depth interval, above 0, to migrate to depth, not 0."},
        {{{"DepthMigration", false}, {"MaxTime", 0}},
         "MaxTime must be given, as the last output time in ms, above 0, to migrate to time, not 0."},
        {{{"MaxDepth", 10}}, "MaxDepth must exceed MigrationStep times DzOut"},
        {{{"DampingFactor", 0}}, "DampingFactor must be above 0, and at most 1, not 0."},
        {{{"LowPassFrequency", 55}}, "HighPassFrequency must be at least LowPassFrequency, at 55, not 50."},
        {{{"Padding", -1}},
         "Padding must be from 0 to 720720, and with the CMP locations, and in 3-D with the "
         "CMP lines, at most 720720, not -1."},
        {{{"Padding", 1e9}}, "Padding must be from 0 to 720720, and with the CMP locations"},
        {{{"Padding", 720720}},
         "Padding of 720720 and the 201 CMP locations are more than the transform "
         "takes, 720720"},
        {{{"ConstantVelocityValue", 0}}, "ConstantVelocityValue must be above 0, not 0."},
        {{{"VelocityScalar", -1}}, "VelocityScalar must be above 0, not -1."},
        {{},
         "The input data is not frequency slices",
         [](TestData& data) { data.Description.Kind = DatasetKind::Seismic; }},
        {{},
         "the frequency step of the slices",
         [](TestData& data) { data.Description.FrequencyIncrement = 0; }},
        {{},
         "Expected 101 cmp locations per trace, but 201 complex samples read",
         [](TestData& data) { data.Description.TraceKeyCount = 101; }},
        {{},
         "slice 99 lies outside the frequencies",
         [](TestData& data) { data.Trace(3, 0).Header.SliceNumber = 99; }},
        {{},
         "has 2 traces, not one for each of the 1 CMP lines",
         [](TestData& data) { data.Records[2].AddTrace(data.Trace(2, 0)); }},
    };
    for (const Case& test : cases) {
        TestData slices = ExplodingDiffractor(201, 1000, 800, 8, 124);
        if (test.Change)
            test.Change(slices);
        const JobOutput output = Migrate(slices, With(test.Parameters));
        EXPECT_TRUE(output.Failed()) << test.Message;
        EXPECT_THAT(output.Console, HasSubstr(test.Message));
    }
    TestJob job(SurveyType::Vsp);
    job.Input(ExplodingDiffractor(201, 1000, 800, 8, 124)).Then<SbPSPIMigration>(DepthImage);
    EXPECT_THAT(job.Run().Console, HasSubstr("the survey is neither 2D nor 3D"));
}

TEST(PspiMigration, DialogKeepsOneModeAndChecksItsValues)
{
    SbPSPIMigration step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("DzOut"));
                      dialog.Click("DepthMigration");
                      EXPECT_FALSE(dialog.IsChecked("TimeMigration"));
                      EXPECT_TRUE(dialog.IsEnabled("DzOut"));
                      dialog.Click("Ok");
                      // DzOut and MaxDepth are still 0.
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("DzOut", "5");
                      dialog.Type("MaxDepth", "2000");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.DepthMigration);
    EXPECT_FALSE(step.TimeMigration);
    EXPECT_EQ(step.DzOut, 5);
    EXPECT_EQ(step.MaxDepth, 2000);
}

TEST(PspiMigration, DialogChecksTheSpacingOfBothAxes)
{
    SbPSPIMigration step;
    step.MaxTime = 1000;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("SpecifyTraceSpacing");
                      dialog.Click("SpecifyLineSpacing");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("TraceSpacing", "12.5");
                      dialog.Click("Ok");
                      // LineSpacing is still 0.
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("LineSpacing", "25");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.TraceSpacing, 12.5F);
    EXPECT_EQ(step.LineSpacing, 25);
}

// A line has no line spacing to judge.
TEST(PspiMigration, ALineTakesAnyLineSpacing)
{
    const Settings settings = With({{"SpecifyLineSpacing", true}, {"LineSpacing", 0}});
    RequireCompleted(Migrate(ExplodingDiffractor(201, 1000, 800), settings));
    TestJob job(SurveyType::TwoD);
    SbPSPIMigration step;
    step.SetProject(job.Project.Get());
    step.MaxTime = 1000;
    step.SpecifyLineSpacing = true;
    bool closed = false;
    InModalDialog([&] { step.EditParameters(); },
                  [&](const Driver& dialog) {
                      dialog.Click("Ok");
                      closed = !dialog.Window().isVisible();
                  });
    EXPECT_TRUE(closed);
}

TEST(PspiMigration, VolumeFocusesEvenlyAroundTheDiffractor)
{
    // 31 lines of 31 locations, 10 m apart both ways, over a diffractor 400 m below the middle.
    const int side = 31;
    const double step = 4;
    TestData slices =
        MakeGathers({.Records = 31, .Traces = side, .Samples = 2 * side, .SampleInterval = 4},
                    [&](const TraceHeaderValues& header, double time) {
                        const int part = static_cast<int>(std::round(time / 4));
                        const double f = step * header.FieldFile;
                        const double x = 10.0 * (part / 2 - 15), y = 10.0 * (header.Channel - 16);
                        const double t = 2 * std::sqrt(x * x + y * y + 400.0 * 400) / Velocity;
                        const double a = f / 25;
                        const std::complex<double> value =
                            a * a * std::exp(-a * a) * std::polar(1.0, -2 * std::numbers::pi * f * t);
                        return part % 2 == 0 ? value.real() : value.imag();
                    });
    DescribeLineSlices(slices, side, step, true);
    TestJob job(SurveyType::ThreeD);
    job.Project->ChangeSurvey(
        [](SurveyRecord& survey) { survey.CrosslineDimension = survey.InlineDimension = 10; });
    job.Input(std::move(slices)).Then<SbPSPIMigration>(With({{"MaxDepth", 600}, {"Padding", 20}}));
    const JobOutput output = RequireCompleted(job.Run(2));
    EXPECT_THAT(output.Console, HasSubstr("3D Phase Shift Plus Interpolation post-stack migration"));

    // The image by line and location, along depth.
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(side * side), std::vector<double>(61));
    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record) {
            const int line = static_cast<int>(trace.Header.CmpLine) - 1;
            for (int c = 0; c < side; ++c)
                columns[static_cast<std::size_t>(line * side + c)][trace.Header.SliceNumber - 1] =
                    trace.Samples()[c];
        }
    }
    const auto [cell, sample] = Focus(columns);
    EXPECT_EQ(cell, 15 * side + 15);
    EXPECT_NEAR(sample, 40, 1);
    const auto at = [&](int line, int location) {
        return Envelope(
            columns[static_cast<std::size_t>(line * side + location)])[static_cast<std::size_t>(sample)];
    };
    // Dips to either side, along the lines and across them, are treated alike.
    EXPECT_NEAR(at(15, 12) / at(15, 18), 1, 0.02);
    EXPECT_NEAR(at(12, 15) / at(18, 15), 1, 0.02);
}

TEST(PspiMigration, CardVelocitiesOnTheGridMigrateAsTheConstantDoes)
{
    const TestData slices = ExplodingDiffractor(201, 1000, 800);
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(slices).Then<SbPSPIMigration>(
        With({{"UseAuxiliaryVelocityField", true}, {"ConstantVelocityValue", 900}, {"VelocityScalar", 2}}));
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName",
          job.Project.Write("Auxiliary/v.txt", CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                                   NumberLines({{2},
                                                                {1, 1, 2, 0, 0},
                                                                {0, 1000},
                                                                {4000, 1000},
                                                                {1, 201, 2, 0, 0},
                                                                {0, 1000},
                                                                {4000, 1000}}))}});
    const JobOutput byCard = RequireCompleted(job.Run());
    const JobOutput byConstant = RequireCompleted(Migrate(slices, DepthImage));
    const auto card = Section(byCard, 201, 151), constant = Section(byConstant, 201, 151);
    EXPECT_EQ(Focus(card), std::make_pair(100, 80));
    for (const int location : {60, 100, 140})
        EXPECT_LT(LargestDifference(card[location], constant[location]), 1e-3 * Rms(constant[100]) * 10)
            << location;
}

TEST(PspiMigration, KernelsGiveTheSameValuesAtAnyCutOfTheirRowsAndColumns)
{
    const pspi::Share whole = [](int count, const std::function<void(int, int)>& work) { work(0, count); };
    // Pieces of three indices, the last first.
    const pspi::Share cut = [](int count, const std::function<void(int, int)>& work) {
        for (int end = count; end > 0; end -= 3)
            work(std::max(0, end - 3), end);
    };
    const auto plane = [](int rows, int columns, float seed) {
        pspi::Plane values(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                values[r][c] = std::polar(1 + 0.1F * static_cast<float>((r * 7 + c * 3) % 5),
                                          seed * static_cast<float>(r * columns + c));
        return values;
    };
    const auto same = [](const pspi::Plane& a, const pspi::Plane& b) {
        return a.rows == b.rows && a.cols == b.cols && std::equal(a.begin(), a.end(), b.begin());
    };
    struct Shape
    {
        int Rows, Columns, Dimension;
    };
    for (const Shape shape : {Shape{1, 48, kaj::AlongRows}, Shape{40, 24, kaj::DownColumns},
                              Shape{24, 40, kaj::BothDimensions}}) {
        SCOPED_TRACE(shape.Dimension);
        const pspi::Plane wavefield = plane(shape.Rows, shape.Columns, 0.37F);
        const std::vector<pspi::Plane> operators = {plane(shape.Rows, shape.Columns, 0.11F),
                                                    plane(shape.Rows, shape.Columns, -0.23F)};
        const std::vector<pspi::Plane> byWhole =
            pspi::ExtrapolateReferences(whole, wavefield, operators, shape.Dimension);
        const std::vector<pspi::Plane> byCut =
            pspi::ExtrapolateReferences(cut, wavefield, operators, shape.Dimension);
        pspi::Plane spectrum = wavefield;
        kaj::fft2(spectrum, -1, shape.Dimension);
        for (std::size_t i = 0; i < operators.size(); ++i) {
            pspi::Plane expected = spectrum;
            std::transform(expected.begin(), expected.end(), operators[i].begin(), expected.begin(),
                           std::multiplies<>());
            kaj::fft2(expected, 1, shape.Dimension);
            EXPECT_TRUE(same(byWhole[i], expected)) << i;
            EXPECT_TRUE(same(byCut[i], expected)) << i;
        }

        // A step of three levels with a velocity and a lens for each element.
        if (shape.Dimension == kaj::DownColumns)
            continue;
        KAJmat<float> local(shape.Rows, shape.Columns);
        for (int r = 0; r < shape.Rows; ++r)
            for (int c = 0; c < shape.Columns; ++c)
                local[r][c] = 2000 + 10.0F * static_cast<float>(r + c);
        const std::vector<float> references = {2000, 2300};
        const pspi::Plane lens = plane(shape.Rows, shape.Columns, 0.05F);
        std::vector<KAJmat<float>> imagesWhole(3), imagesCut(3);
        const pspi::Plane bottomWhole =
            pspi::ExtrapolateStep(whole, wavefield, operators, references, local, lens, 3, shape.Rows,
                                  shape.Columns - 4, imagesWhole);
        const pspi::Plane bottomCut = pspi::ExtrapolateStep(
            cut, wavefield, operators, references, local, lens, 3, shape.Rows, shape.Columns - 4, imagesCut);
        EXPECT_TRUE(same(bottomWhole, bottomCut));
        for (std::size_t level = 0; level < 3; ++level)
            EXPECT_TRUE(
                std::equal(imagesWhole[level].begin(), imagesWhole[level].end(), imagesCut[level].begin()))
                << level;
    }
}

// A flat reflector at zero dip is its own image: from slices of every bin of a trace that holds a 25 Hz
// Ricker wavelet at 400 ms, as the frequency slices hold them (the transform divided by its length), the
// image at the middle of a line, and of a cube of few lines, holds the wavelet at its own amplitude.
TEST(PspiMigration, AFlatReflectorComesOutAtItsOwnScaleOnALineAndInASmallCube)
{
    constexpr int Length = 256, Bins = Length / 2 + 1;
    std::vector<double> trace(Length);
    for (int n = 0; n < Length; ++n)
        trace[static_cast<std::size_t>(n)] = Ricker(4.0 * n - 400);
    std::vector<std::complex<double>> spectrum(Bins);
    for (int b = 0; b < Bins; ++b)
        for (int n = 0; n < Length; ++n)
            spectrum[static_cast<std::size_t>(b)] +=
                trace[static_cast<std::size_t>(n)] *
                std::polar(1.0 / Length, -2 * std::numbers::pi * b * n / Length);

    // The cube's 15 lines, 25 m apart, hold less than the wavelet's Fresnel zone at 400 ms, whose edges
    // ring into the middle by a few percent.
    for (const auto& [lines, locations, tolerance] : {std::tuple{1, 60, 0.03}, std::tuple{15, 40, 0.06}}) {
        TestData slices =
            MakeGathers({.Records = Bins, .Traces = lines, .Samples = 2 * locations, .SampleInterval = 4},
                        [&](const TraceHeaderValues& header, double time) {
                            const int part = static_cast<int>(std::round(time / 4));
                            const std::complex<double> value =
                                spectrum[static_cast<std::size_t>(header.FieldFile - 1)];
                            return part % 2 == 0 ? value.real() : value.imag();
                        });
        DescribeLineSlices(slices, locations, 125.0 / (Bins - 1), lines > 1);
        slices.Change([](SeismicTrace& slice) {
            slice.Header.Attribute = static_cast<float>(125.0 / (Bins - 1) * (slice.Header.FieldFile - 1));
        });
        slices.Description.SetFrequencyRange(0, 125);
        TestJob job(lines > 1 ? SurveyType::ThreeD : SurveyType::TwoD);
        job.Project->ChangeSurvey([](SurveyRecord& survey) {
            survey.MidpointDimension = survey.CrosslineDimension = 10;
            survey.InlineDimension = 25;
        });
        job.Input(std::move(slices))
            .Then<SbPSPIMigration>({{"MaxTime", 800},
                                    {"HighCutFrequency", 75},
                                    {"HighPassFrequency", 60},
                                    {"UseConstantVelocity", true},
                                    {"UseAuxiliaryVelocityField", false}});
        const JobOutput output = RequireCompleted(job.Run(2));
        std::vector<double> middle(201);
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& slice : record)
                if (static_cast<int>(slice.Header.CmpLine) == (lines + 1) / 2)
                    middle[static_cast<std::size_t>(slice.Header.SliceNumber - 1)] =
                        slice.Samples()[locations / 2];
        EXPECT_EQ(PeakIndex(middle), 100) << lines;
        EXPECT_NEAR(middle[100], 1, tolerance) << lines;
    }
}

// The ends of a line are tapered before the migration, over 50 CMPs or a quarter of a shorter line, so
// that they add no diffractions of their own: a flat reflector keeps its level from 50 CMPs in, or from a
// quarter of a short line in, and falls to a few thousandths at the end traces of a long one.
TEST(PspiMigration, TheEndsOfALineAreTaperedOverFiftyCmpsOrAQuarterOfTheLine)
{
    constexpr int Length = 256, Bins = Length / 2 + 1;
    std::vector<std::complex<double>> spectrum(Bins);
    for (int b = 0; b < Bins; ++b)
        for (int n = 0; n < Length; ++n)
            spectrum[static_cast<std::size_t>(b)] +=
                Ricker(4.0 * n - 400) * std::polar(1.0 / Length, -2 * std::numbers::pi * b * n / Length);
    // On the short line the ramp is narrower than the wavelet's Fresnel zone, which smooths it.
    for (const auto& [locations, ramp, inside, end] :
         {std::tuple{201, 50, 50, 0.02}, std::tuple{40, 10, 12, 0.3}}) {
        TestData slices =
            MakeGathers({.Records = Bins, .Traces = 1, .Samples = 2 * locations, .SampleInterval = 4},
                        [&](const TraceHeaderValues& header, double time) {
                            const int part = static_cast<int>(std::round(time / 4));
                            const std::complex<double> value =
                                spectrum[static_cast<std::size_t>(header.FieldFile - 1)];
                            return part % 2 == 0 ? value.real() : value.imag();
                        });
        DescribeLineSlices(slices, locations, 125.0 / (Bins - 1));
        slices.Change([](SeismicTrace& slice) {
            slice.Header.Attribute = static_cast<float>(125.0 / (Bins - 1) * (slice.Header.FieldFile - 1));
        });
        slices.Description.SetFrequencyRange(0, 125);
        TestJob job(SurveyType::TwoD);
        job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.MidpointDimension = 10; });
        job.Input(std::move(slices))
            .Then<SbPSPIMigration>({{"MaxTime", 800},
                                    {"HighCutFrequency", 75},
                                    {"HighPassFrequency", 60},
                                    {"UseConstantVelocity", true},
                                    {"UseAuxiliaryVelocityField", false}});
        const JobOutput output = RequireCompleted(job.Run(2));
        std::vector<double> level(static_cast<std::size_t>(locations));
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& slice : record)
                if (slice.Header.SliceNumber == 101)
                    for (int x = 0; x < locations; ++x)
                        level[static_cast<std::size_t>(x)] = slice.Samples()[static_cast<std::size_t>(x)];
        for (int x = inside; x < locations - inside; ++x)
            EXPECT_NEAR(level[static_cast<std::size_t>(x)], 1, 0.06) << locations << " CMPs, at " << x;
        for (const int x : {0, locations - 1})
            EXPECT_LT(level[static_cast<std::size_t>(x)], end) << locations << " CMPs, at " << x;
        EXPECT_LT(level[static_cast<std::size_t>(ramp / 2)], 0.8) << locations << " CMPs";
    }
}

namespace {

/// The time image at 2000 m/s, at the step's defaults, of a line of stacked traces of 256 samples of 4 ms
/// and CMPs 25 m apart, by the road of its page, in three flows: Frequency Slices of the stack read by CMP
/// line and CMP location; the slices read by Slice number, migrated; the image read by CMP line, turned into
/// traces by Time Slices To Traces with the stack linked. A column a CMP.
std::vector<std::vector<double>> TimeImage(const std::vector<std::vector<double>>& line, float interval = 4,
                                           const Settings& band = {}, int threads = 2)
{
    const int locations = static_cast<int>(line.size());
    const int samples = static_cast<int>(line.front().size());
    TestData stack = StackedLine(locations, 25, samples, interval, [&](int c, double time) {
        return line[static_cast<std::size_t>(c)][static_cast<std::size_t>(std::lround(time / interval))];
    });
    stack.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                  TraceHeaderKey::None, RecordFlag::OnPrimary};
    stack.UpdateDescription();
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 25; });
    SaveDataset(job.Project, "stack.sgy", stack);
    job.Input(stack).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    RequireCompleted(job.Run());
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesBySlice("slices.sgy"))
        .Then<SbPSPIMigration>([&] {
            Settings settings{{"DepthMigration", false},
                              {"MaxTime", (samples - 1) * double{interval}},
                              {"UseConstantVelocity", true},
                              {"ConstantVelocityValue", Velocity},
                              {"UseAuxiliaryVelocityField", false}};
            settings.insert(settings.end(), band.begin(), band.end());
            return settings;
        }())
        .Then<SbSeismicFile>({{"FileName", "image.sgy"}});
    RequireCompleted(job.Run(threads));
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesByLine("image.sgy"))
        .Then<SbTimeSliceToTrace>({{"RestoreHeaders", true}})
        .Link<SbSeismicFile>({{"FileName", "stack.sgy"}});
    const JobOutput traces = RequireCompleted(job.Run());
    EXPECT_EQ(traces.Records.size(), 1U);
    std::vector<std::vector<double>> columns;
    for (int c = 0; c < locations; ++c) {
        columns.push_back(traces.Samples(0, c));
        EXPECT_EQ(traces.Trace(0, c).Header.CmpLocation, c + 1);
        EXPECT_EQ(static_cast<int>(columns.back().size()), samples);
    }
    return columns;
}

/// A line of `locations` traces of 256 samples of 4 ms, `event` at each CMP and time in ms.
std::vector<std::vector<double>> StackOf(int locations, const std::function<double(int, double)>& event)
{
    std::vector<std::vector<double>> line(static_cast<std::size_t>(locations), std::vector<double>(256));
    for (int c = 0; c < locations; ++c)
        for (int n = 0; n < 256; ++n)
            line[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)] = event(c, 4.0 * n);
    return line;
}

} // namespace

// A plane dipping 20 degrees in 2000 m/s is imaged updip of the data that hold it, so that near the
// downdip end of a line of 41 CMPs its image comes from the tapered data and weakens: against its level in
// the middle of a line of 81 CMPs that holds the short line from its 21st CMP, 0.47 12 CMPs from the
// downdip end, 0.85 15 CMPs from it, and 1.02 to 1.05 from 18 to 20 CMPs in.
TEST(PspiMigration, ADippingPlaneWeakensTowardsTheDownDipEndOfAShortLine)
{
    const double dip = 20 * std::numbers::pi / 180;
    // The plane's vertical time at each CMP, from 320 ms at the first, and its zero-offset time there.
    const auto vertical = [&](double x) { return 320 + 2000 * std::tan(dip) * 25 * x / Velocity; };
    // Its zero-offset time at a CMP is that of the normal to the plane, cos(dip) times the vertical time.
    const auto plane = [&](int c, double time) { return Ricker(time - vertical(c) * std::cos(dip)); };
    const auto levelAt = [&](const std::vector<std::vector<double>>& image, int c, int from) {
        const std::vector<double> envelope = Envelope(image[static_cast<std::size_t>(c)]);
        const int at = static_cast<int>(std::lround(vertical(c - from) / 4));
        double best = 0;
        for (int k = std::max(0, at - 5); k <= std::min(255, at + 5); ++k)
            best = std::max(best, envelope[static_cast<std::size_t>(k)]);
        return best;
    };
    const std::vector<std::vector<double>> shortLine = TimeImage(StackOf(41, plane));
    // The plane's level on a line of 81 CMPs that holds the short line from its 21st CMP, where no taper
    // reaches the data that image it.
    const std::vector<std::vector<double>> longLine =
        TimeImage(StackOf(81, [&](int c, double time) { return plane(c - 20, time); }));
    const double level = levelAt(longLine, 40, 20);
    EXPECT_NEAR(levelAt(shortLine, 28, 0) / level, 0.47, 0.005);
    EXPECT_NEAR(levelAt(shortLine, 25, 0) / level, 0.85, 0.005);
    // 1.02 to 1.05 from 18 to 20 CMPs in: the least and the most that the range rounds.
    double least = 1e9, most = 0;
    for (int c = 20; c <= 22; ++c) {
        least = std::min(least, levelAt(shortLine, c, 0) / level);
        most = std::max(most, levelAt(shortLine, c, 0) / level);
    }
    EXPECT_NEAR(least, 1.02, 0.005);
    EXPECT_NEAR(most, 1.05, 0.005);
}

// A flat event migrates to itself through the band: the image at a CMP away from the ends is the stacked
// trace passed through the band's weights, whatever the sample interval, and wherever the high cut falls
// between two slices (75 Hz lies half way between two of them at 1 and 2 ms).
TEST(PspiMigration, AFlatEventMigratesToItselfThroughTheBandAtEverySampleInterval)
{
    for (const float interval : {1.0F, 2.0F, 4.0F}) {
        const int samples = static_cast<int>(1024 / interval);
        std::vector<std::vector<double>> line(41, std::vector<double>(static_cast<std::size_t>(samples)));
        for (std::vector<double>& trace : line)
            for (int n = 0; n < samples; ++n)
                trace[static_cast<std::size_t>(n)] = Ricker(interval * n - 500);
        for (const auto& [pass, cut] :
             {std::pair{50.0, 75.0}, std::pair{50.0, 60.0}, std::pair{100.0, 120.0}}) {
            const std::vector<std::vector<double>> image =
                TimeImage(line, interval, {{"HighPassFrequency", pass}, {"HighCutFrequency", cut}});
            // The event through the step's band weights (full from 5 Hz to the pass frequency, a raised
            // cosine to the cut and from 0 to 5 Hz), summed over a fine grid of frequencies.
            const auto weight = [&](double f) {
                if (f < 5)
                    return 0.5 * (1 + std::cos(std::numbers::pi * (f - 5) / 5));
                return f < pass ? 1.0 : 0.5 * (1 + std::cos(std::numbers::pi * (f - pass) / (cut - pass)));
            };
            constexpr double Df = 0.125;
            std::vector<double> expected(static_cast<std::size_t>(samples));
            for (double f = Df / 2; f < cut; f += Df) {
                std::complex<double> spectrum;
                for (int n = 0; n < samples; ++n)
                    spectrum +=
                        line[20][static_cast<std::size_t>(n)] *
                        std::polar(interval / 1000.0, -2 * std::numbers::pi * f * interval * n / 1000);
                for (int n = 0; n < samples; ++n)
                    expected[static_cast<std::size_t>(n)] +=
                        2 * Df * weight(f) *
                        (spectrum * std::polar(1.0, 2 * std::numbers::pi * f * interval * n / 1000)).real();
            }
            double off = 0;
            for (int n = 0; n < samples; ++n)
                off = std::max(off, std::abs(image[20][static_cast<std::size_t>(n)] -
                                             expected[static_cast<std::size_t>(n)]));
            const std::string at =
                (std::ostringstream() << interval << " ms, band " << pass << "/" << cut).str();
            EXPECT_LT(off, 0.01) << at;
            const PeakPhase peak = PhaseAtPeak(image[20]);
            EXPECT_NEAR(peak.Sample * interval, 500, 0.1) << at;
            EXPECT_NEAR(peak.Phase, 0, 1) << at;
        }
    }
}

// The records above the cut hand the image out in slice order whatever the worker count.
TEST(PspiMigration, TheImageIsTheSameAtOneAndFourWorkers)
{
    std::vector<std::vector<double>> line(41, std::vector<double>(512));
    for (int c = 0; c < 41; ++c)
        for (int n = 0; n < 512; ++n)
            line[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)] =
                Ricker(2.0 * n - 500) + Ricker(2.0 * n - 300 - 4.0 * c, 30);
    EXPECT_EQ(TimeImage(line, 2, {}, 1), TimeImage(line, 2, {}, 4));
}

// The wavefields' element-wise products give the bits of std::complex's own product, in place or not, for
// ordinary values and signed zeros, for factors so large that the plain product overflows, and for
// infinities and values that are not a number, which the operator recovers where it can.
TEST(PspiMigration, WavefieldProductsAreThoseOfTheComplexProduct)
{
    using C = std::complex<float>;
    constexpr float Inf = std::numeric_limits<float>::infinity(),
                    NaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<C, C>> pairs = {{{1.5F, -2.25F}, {0.75F, 3}},
                                                {{-0.0F, 0}, {1, -1}},
                                                {{0, -0.0F}, {-0.0F, -0.0F}},
                                                {{1e18F, -1e18F}, {1e18F, 1e18F}},
                                                {{3e19F, 3e19F}, {3e19F, -3e19F}},
                                                {{Inf, 0}, {1, 1}},
                                                {{Inf, Inf}, {0, 1}},
                                                {{NaN, 1}, {1, 0}},
                                                {{NaN, NaN}, {Inf, 0}},
                                                {{1e-30F, 2e-30F}, {1e-20F, -1e-20F}}};
    const auto bitsOf = [](const std::vector<C>& values) {
        std::vector<std::uint32_t> bits(2 * values.size());
        std::memcpy(bits.data(), values.data(), bits.size() * sizeof(std::uint32_t));
        return bits;
    };
    // Each pair alone, and among ordinary ones, so that one unusual pair meets the plain products of others.
    for (const auto& [x, y] : pairs) {
        std::vector<C> a(70, C(0.5F, -1)), b(70, C(2, 0.25F));
        a[33] = x;
        b[33] = y;
        std::vector<C> expected(a.size()), out(a.size());
        std::transform(a.begin(), a.end(), b.begin(), expected.begin(), std::multiplies<>());
        pspi::Multiply(a.data(), b.data(), out.data(), a.size());
        EXPECT_EQ(bitsOf(out), bitsOf(expected)) << x << " times " << y;
        pspi::Multiply(a.data(), b.data(), a.data(), a.size());
        EXPECT_EQ(bitsOf(a), bitsOf(expected)) << x << " times " << y << " in place";
    }
}
