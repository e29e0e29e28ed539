#include "MigrationModels.h"
#include "base/Undefined.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "support/cards/CardFiles.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr double Velocity = 2000;

/// A 2-D project whose CMPs lie `spacing` apart.
std::function<void(SurveyRecord&)> Spacing(double spacing)
{
    return [spacing](SurveyRecord& survey) { survey.MidpointDimension = spacing; };
}

JobOutput Migrate(TestData line, const Settings& settings, double spacing = 10)
{
    TestJob job(SurveyType::TwoD, Spacing(spacing));
    job.Input(std::move(line)).Then<SbKirchhoffPostStack>(settings);
    return job.Run();
}

/// Ricker wavelets of 25 Hz along the diffraction from (apex trace, apex time) in 2000 m/s.
TestData Diffraction(int traces, int apex, double apexTime, int samples = 400)
{
    return StackedLine(traces, 10, samples, 4, [=](int trace, double time) {
        const double x = 10.0 * (trace - apex);
        const double t = std::sqrt(apexTime * apexTime + 4 * x * x / (Velocity * Velocity));
        return Ricker(time - 1000 * t);
    });
}

} // namespace

TEST(KirchhoffPostStack, DiffractionFocusesAtItsApex)
{
    const JobOutput image =
        RequireCompleted(Migrate(Diffraction(201, 100, 0.8), {{"ConstantVelocityValue", 2000}}));
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 100);
    EXPECT_NEAR(peak.Sample, 200, 1);
    EXPECT_LE(HalfMaximumWidth(image, peak), 5);
}

TEST(KirchhoffPostStack, WaveletMigratesOntoItsSemicircle)
{
    // A wavelet at 1 s on the middle trace spreads over τ² + 4x²/v² = 1 s².
    const TestData line = StackedLine(
        201, 10, 400, 4, [](int trace, double time) { return trace == 100 ? Ricker(time - 1000) : 0.0; });
    const JobOutput image =
        RequireCompleted(Migrate(line, {{"ConstantVelocityValue", 2000}, {"LimitDip", false}}));
    for (int trace = 100; trace <= 170; trace += 10) {
        const double x = 10.0 * (trace - 100);
        const double tau = std::sqrt(1 - 4 * x * x / (Velocity * Velocity));
        if (tau < std::cos(std::numbers::pi / 4))
            break;
        EXPECT_NEAR(PeakIndex(Envelope(image.Samples(0, trace))), 250 * tau, 1) << trace;
    }
}

TEST(KirchhoffPostStack, FlatEventKeepsOneAmplitudeAlongTheLine)
{
    const TestData line = StackedLine(201, 10, 400, 4, [](int, double time) { return Ricker(time - 800); });
    const JobOutput image = RequireCompleted(Migrate(line, {{"ConstantVelocityValue", 2000}}));
    std::vector<double> heights;
    for (int trace = 40; trace <= 160; ++trace)
        heights.push_back(Envelope(image.Samples(0, trace))[200]);
    const auto [lowest, highest] = std::ranges::minmax(heights);
    EXPECT_GT(lowest, 0);
    EXPECT_LT(highest / lowest, 1.05);
    // The event stays where it was.
    EXPECT_NEAR(PeakIndex(Envelope(image.Samples(0, 100))), 200, 1);
}

TEST(KirchhoffPostStack, ResidualModeFocusesAsTheFullMigrationDoes)
{
    const TestData line = Diffraction(121, 60, 0.6, 300);
    const auto width = [&](const Settings& settings) {
        const JobOutput image = RequireCompleted(Migrate(line, settings));
        const ImagePeak peak = EnvelopePeak(image);
        EXPECT_EQ(peak.Trace, 60);
        EXPECT_NEAR(peak.Sample, 150, 1);
        return HalfMaximumWidth(image, peak);
    };
    const int full = width({{"ConstantVelocityValue", 2000}});
    const int residual = width({{"ConstantVelocityValue", 2000},
                                {"ApplyResidualMigration", true},
                                {"InitialMigrationVelocityValue", 1500}});
    // At the F-K velocity nothing remains for the summation.
    const int stoltOnly = width({{"ConstantVelocityValue", 1500},
                                 {"ApplyResidualMigration", true},
                                 {"InitialMigrationVelocityValue", 1500}});
    EXPECT_LE(full, 4);
    EXPECT_LE(residual, full + 1);
    EXPECT_GT(stoltOnly, 10);
}

TEST(KirchhoffPostStack, StartTimePassesSamplesAndZerosStayZero)
{
    const TestData line = StackedLine(
        21, 10, 100, 4, [](int trace, double time) { return trace == 10 ? Ricker(time - 200) : 0.0; });
    // Down to the record's end every sample passes, but for sample 0; the phase filter still turns them.
    const JobOutput passed =
        RequireCompleted(Migrate(line, {{"LimitInputTime", true}, {"ConstantStartTime", 400}}));
    std::vector<float> turned(static_cast<std::size_t>(numerics::pfa_valid_length_even(200)));
    const std::vector<double> own = line.Samples(0, 10);
    std::copy(own.begin() + 1, own.end(), turned.begin() + 1);
    kaj::phaseShiftTrace(turned, turned, 0.785398163397F);
    for (int j = 0; j < 100; ++j)
        EXPECT_NEAR(passed.Samples(0, 10)[j], turned[j], 1e-5) << j;
    EXPECT_EQ(Rms(passed.Samples(0, 4)), 0);

    const JobOutput zeros = RequireCompleted(Migrate(line, {{"MigrateZeros", false}}));
    const JobOutput all = RequireCompleted(Migrate(line, {{"MigrateZeros", true}}));
    EXPECT_EQ(Rms(zeros.Samples(0, 12)), 0);
    EXPECT_GT(Rms(all.Samples(0, 12)), 0);
}

TEST(KirchhoffPostStack, LineLimitsSelectTheTracesSummed)
{
    // Only the traces of location 5 and above contribute; the first traces see the diffraction's tail only.
    const TestData line = Diffraction(41, 20, 0.4, 200);
    const JobOutput limited = RequireCompleted(Migrate(line, {{"LimitLines", true},
                                                              {"MinimumLine", 1},
                                                              {"MaximumLine", 1},
                                                              {"LimitLocations", true},
                                                              {"MinimumLocation", 30},
                                                              {"MaximumLocation", 41}}));
    const JobOutput whole = RequireCompleted(Migrate(line, {}));
    EXPECT_LT(Envelope(limited.Samples(0, 20))[100], 0.5 * Envelope(whole.Samples(0, 20))[100]);
    const JobOutput otherLine =
        RequireCompleted(Migrate(line, {{"LimitLines", true}, {"MinimumLine", 2}, {"MaximumLine", 3}}));
    EXPECT_EQ(Rms(otherLine.Samples(0, 20)), 0);
}

TEST(KirchhoffPostStack, RefusesWhatCannotMigrate)
{
    struct Case
    {
        Settings Parameters;
        const char* Message;
        double Spacing = 10;
    };
    const Case cases[] = {
        // Each names the step, the parameter, its value and what it takes, in the step's own words.
        {{{"DipLimitValue", 91}, {"LimitDip", false}},
         "Error: Kirchhoff Post Stack-Time Migration: Dip limit value not acceptable: DipLimitValue must be "
         "from 0 to 90 degrees, not 91.  Correct and resubmit."},
        {{{"LimitLines", true}, {"MinimumLine", 3}, {"MaximumLine", 2}},
         "Minimum line value not acceptable: MinimumLine must be at least 0 and at most MaximumLine, not 3."},
        {{{"LimitLocations", true}, {"MinimumLocation", -1}},
         "Minimum location value not acceptable: MinimumLocation must be at least 0 and at most "
         "MaximumLocation, not -1."},
        // A maximum below 0 is refused as itself, not as the minimum that lies above it.
        {{{"LimitLocations", true}, {"MaximumLocation", -1}},
         "Maximum location value not acceptable: MaximumLocation must be at least 0, not -1."},
        {{{"LimitLines", true}, {"MaximumLine", -1}},
         "Maximum line value not acceptable: MaximumLine must be at least 0, not -1."},
        {{{"ConstantVelocityValue", 0}},
         "Constant velocity value is lower or equal to zero: ConstantVelocityValue must be above 0 without a "
         "velocity card, not 0."},
        {{{"VelocityScalar", 0}},
         "Velocity scalar must be greater than 0: VelocityScalar must be above 0, not 0."},
        {{{"LimitInputTime", true}, {"ConstantStartTime", 401}},
         "Starting time is greater than recording length: ConstantStartTime is 401 ms, but the traces end at "
         "400 ms"},
        {{{"ApplyResidualMigration", true}, {"InitialMigrationVelocityValue", 0}},
         "Initial migration velocity value is lower or equal to zero: InitialMigrationVelocityValue must be "
         "above 0, not 0."},
        // The F-K stage's extension, held to the transform before it is allocated, where it once took
        // gigabytes without a word.
        {{{"ApplyResidualMigration", true}, {"InitialMigrationVelocityValue", 1e9}},
         "a record of 5 traces and the 720720 beyond them that its F-K stage can reach at "
         "InitialMigrationVelocityValue 1e+09 are more than the transform takes"},
        {{},
         "Specify group interval manually \n Survey parameter MidpointDimension is unassigned or not positive. "
         "Give it in the project's survey file Survey/Survey.xml, or set the step's parameter TraceSpacingValue, "
         "with SpecifyTraceGeometry on, in its place.",
         0},
        {{{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", 0}},
         "Specify group interval manually \n The step's parameter TraceSpacingValue is not positive.",
         0},
    };
    const TestData line = Diffraction(5, 2, 0.2, 100);
    for (const Case& test : cases) {
        const JobOutput output = Migrate(line, test.Parameters, test.Spacing);
        EXPECT_TRUE(output.Failed()) << test.Message;
        EXPECT_THAT(output.Console, HasSubstr(test.Message));
    }
    // With the spacing given, the survey's is not needed.
    EXPECT_TRUE(Migrate(line, {{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", 10}}, 0).Completed());
    EXPECT_TRUE(Migrate(line, {{"LimitLocations", true}, {"MinimumLocation", 0}, {"MaximumLocation", 0}})
                    .Completed());
}

TEST(KirchhoffPostStack, AreaDataTakeTheLargerBinSizeAndNoResidualMode)
{
    const auto migrate = [](const Settings& settings, double crossline) {
        TestData line = Diffraction(41, 20, 0.4, 200);
        line.Description.Dimension = 3;
        TestJob job(SurveyType::ThreeD, [crossline](SurveyRecord& survey) {
            survey.InlineBinSize = 10;
            survey.CrosslineBinSize = crossline;
        });
        job.Input(std::move(line)).Then<SbKirchhoffPostStack>(settings);
        return job.Run();
    };
    const JobOutput image = RequireCompleted(migrate({}, 12.5));
    EXPECT_THAT(image.Console, HasSubstr("3D Kirchhoff post-stack time migration"));
    EXPECT_EQ(EnvelopePeak(image).Trace, 20);
    // Without a crossline bin size the trace spacing stands in for it.
    EXPECT_TRUE(migrate({}, UndefinedDouble).Completed());
    EXPECT_THAT(
        migrate({{"TraceSpacingValue", 0}}, UndefinedDouble).Console,
        HasSubstr("The input group interval is bad \n Survey parameter CrosslineBinSize is unassigned or "
                  "not positive. Give it in the project's survey file Survey/Survey.xml, or set the step's "
                  "parameter TraceSpacingValue in its place."));
    EXPECT_THAT(migrate({{"ApplyResidualMigration", true}}, 12.5).Console,
                HasSubstr("Residual Migration only for 2D seismic data"));
}

TEST(KirchhoffPostStack, CubeTracesArePlacedByTheirLineAndLocation)
{
    // A diffraction from line 5, location 13 of a cube of 9 lines of 25 locations, lines 20 m apart and
    // locations 10 m; the CMP number holds the location alone, as binning writes it.
    constexpr int Lines = 9, Locations = 25, ApexLine = 5, ApexLocation = 13;
    constexpr double LineBin = 20, LocationBin = 10, ApexTime = 0.4;
    const auto place = [](int trace) { return std::pair(1 + trace / Locations, 1 + trace % Locations); };
    TestData cube = StackedLine(Lines * Locations, LocationBin, 200, 4, [&](int trace, double time) {
        const auto [line, location] = place(trace);
        const double x = LocationBin * (location - ApexLocation), y = LineBin * (line - ApexLine);
        return Ricker(time -
                      1000 * std::sqrt(ApexTime * ApexTime + 4 * (x * x + y * y) / (Velocity * Velocity)));
    });
    cube.Change([&](SeismicTrace& trace) {
        const auto [line, location] = place(trace.Header.Channel - 1);
        trace.Header.CmpLine = static_cast<float>(line);
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(location);
        trace.Header.CmpEasting = LocationBin * location;
        trace.Header.CmpNorthing = LineBin * line;
    });
    cube.Description.Dimension = 3;
    const auto migrate = [](const TestData& data, const Settings& settings, double crossline,
                            int increment = 1) {
        TestJob job(SurveyType::ThreeD, [crossline, increment](SurveyRecord& survey) {
            survey.InlineBinSize = LocationBin;
            survey.CrosslineBinSize = crossline;
            survey.InlineIncrement = survey.CrosslineIncrement = increment;
        });
        job.Input(data).Then<SbKirchhoffPostStack>(settings);
        return job.Run();
    };
    const JobOutput byNumbers = RequireCompleted(migrate(cube, {{"SpecifyTraceGeometry", true}}, LineBin));
    const JobOutput byCoordinates = RequireCompleted(migrate(cube, {}, LineBin));
    const int apex = (ApexLine - 1) * Locations + ApexLocation - 1;
    EXPECT_EQ(EnvelopePeak(byNumbers).Trace, apex);
    EXPECT_NEAR(EnvelopePeak(byNumbers).Sample, 100, 1);
    // Numbers that step by 2, with the survey's increments of 2, place the traces as well.
    TestData byTwos = cube;
    byTwos.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(2 * trace.Header.CmpLine);
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(2 * trace.Header.CmpLocation);
    });
    const JobOutput byEvenNumbers =
        RequireCompleted(migrate(byTwos, {{"SpecifyTraceGeometry", true}}, LineBin, -2));
    // The image of each line is its own: the numbers place the traces where their coordinates do.
    for (int trace = 0; trace < Lines * Locations; ++trace) {
        const std::vector<double> coordinates = byCoordinates.Samples(0, trace);
        for (const JobOutput* image : {&byNumbers, &byEvenNumbers}) {
            const std::vector<double> numbers = image->Samples(0, trace);
            for (std::size_t j = 0; j < numbers.size(); ++j)
                ASSERT_NEAR(numbers[j], coordinates[j], 1e-3 * Rms(coordinates) + 1e-6) << trace << ' ' << j;
        }
    }
    const auto apexHeight = [&](int line) {
        return Envelope(byNumbers.Samples(0, (line - 1) * Locations + ApexLocation - 1))[100];
    };
    EXPECT_GT(apexHeight(ApexLine), 2 * apexHeight(1));
    EXPECT_THAT(migrate(cube, {{"SpecifyTraceGeometry", true}}, UndefinedDouble).Console,
                HasSubstr("the survey gives no crossline bin size"));
}

// A cube binned 10 m along its lines, whose survey says 5: the migration places its traces 5 m apart, and
// says that their midpoints lie elsewhere.
TEST(KirchhoffPostStack, WarnsOfACubeWhoseMidpointsTheSurveysGridContradicts)
{
    constexpr int Lines = 3, Locations = 12;
    constexpr double LineBin = 20, LocationBin = 10, East = 500000, North = 6000000;
    TestData cube = StackedLine(Lines * Locations, LocationBin, 100, 4,
                                [](int, double time) { return Ricker(time - 200); });
    cube.Change([&](SeismicTrace& trace) {
        const int line = 1 + (trace.Header.Channel - 1) / Locations;
        const int location = 1 + (trace.Header.Channel - 1) % Locations;
        trace.Header.CmpLine = static_cast<float>(line);
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(location);
        trace.Header.CmpEasting = East + LocationBin * location;
        trace.Header.CmpNorthing = North + LineBin * line;
    });
    cube.Description.Dimension = 3;
    const auto warnings = [&](double locationBin) {
        // Bin 1/1 centred at the origin, locations growing east and lines north.
        TestJob job(SurveyType::ThreeD, [locationBin](SurveyRecord& survey) {
            survey.OriginEasting = survey.CornerThreeEasting = East + LocationBin;
            survey.OriginNorthing = survey.CornerTwoNorthing = North + LineBin;
            survey.CornerTwoEasting = East + LocationBin + 1000;
            survey.CornerThreeNorthing = North + LineBin + 1000;
            survey.InlineBinSize = locationBin;
            survey.CrosslineBinSize = LineBin;
            survey.FirstInline = survey.FirstCrossline = 1;
            survey.BinDefinition = BinReference::Center;
        });
        job.Input(cube).Then<SbKirchhoffPostStack>({{"SpecifyTraceGeometry", true}});
        RequireCompleted(job.Run(3));
        return job.Console.Warnings().filter(
            "Kirchhoff Post Stack-Time Migration: the traces' CMP coordinates");
    };
    const QStringList contradicted = warnings(5);
    ASSERT_EQ(contradicted.size(), 1);
    EXPECT_THAT(contradicted[0].toStdString(),
                HasSubstr("the midpoints fit bins of 10 m along the lines and 20 m across them."));
    EXPECT_TRUE(warnings(LocationBin).isEmpty());
}

TEST(KirchhoffPostStack, CardVelocitiesWinOverTheConstant)
{
    TestJob job(SurveyType::TwoD, Spacing(10));
    job.Input(Diffraction(201, 100, 0.8))
        .Then<SbKirchhoffPostStack>({{"UseFileVelocity", true}, {"ConstantVelocityValue", 900}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 1000}, {4000, 1000}}))}});
    // The card's 1000 m/s with a scalar of 2 is the diffraction's velocity.
    job.Flow.Set(SbKirchhoffPostStack::Info.Code, {{"VelocityScalar", 2}});
    const JobOutput image = RequireCompleted(job.Run());
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, 100);
    EXPECT_NEAR(peak.Sample, 200, 1);
    EXPECT_LE(HalfMaximumWidth(image, peak), 5);
}

namespace {

/// The diffraction of Diffraction(81, 40, 0.9) on traces of 500 samples whose first stands at `delay` ms:
/// every event at the same trace time whatever the delay.
TestData DelayedDiffraction(float delay)
{
    TestData line = StackedLine(81, 10, 500, 4, [=](int trace, double time) {
        const double x = 10.0 * (trace - 40);
        return Ricker(time + delay - 1000 * std::sqrt(0.81 + 4 * x * x / (Velocity * Velocity)));
    });
    line.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
    line.Description.StartValue = delay;
    return line;
}

/// The image of DelayedDiffraction at 500 and at -100 ms is that at 0 ms, at the same trace times.
void ExpectTheSameImageAtEveryDelay(const Settings& settings)
{
    const JobOutput atZero = RequireCompleted(Migrate(DelayedDiffraction(0), settings));
    EXPECT_EQ(EnvelopePeak(atZero).Sample, 225);
    double peak = 0;
    for (int trace = 0; trace < 81; ++trace)
        peak = std::max(peak, LargestDifference(atZero.Samples(0, trace), std::vector<double>(500, 0.0)));
    for (const float delay : {500.0F, -100.0F}) {
        const JobOutput image = RequireCompleted(Migrate(DelayedDiffraction(delay), settings));
        EXPECT_EQ(image.Trace(0, 40).Header.StartTime, delay);
        double worst = 0;
        for (int trace = 0; trace < 81; ++trace)
            for (int i = 0; i < 500; ++i) {
                const double time = delay + 4.0 * i;
                if (time < 600 || time > 1800)
                    continue;
                worst = std::max(
                    worst,
                    std::abs(image.Samples(0, trace)[static_cast<std::size_t>(i)] -
                             atZero.Samples(0, trace)[static_cast<std::size_t>(std::lround(time / 4))]));
            }
        EXPECT_LT(worst, 0.01 * peak) << delay << (settings.size() > 1 ? " in the residual mode" : "");
    }
}

} // namespace

// Sample i stands at the delay plus i intervals: traces that start at 0, at 500 ms (a late start of the
// recording) and at -100 ms give the same image at the same trace times, the apex where it belongs.
TEST(KirchhoffPostStack, ImagesAtTheTracesOwnTimesWhateverTheirDelay)
{
    // The residual mode's F-K stage too works on the traces' own times.
    for (const Settings& residual :
         {Settings{}, Settings{{"ApplyResidualMigration", true}, {"InitialMigrationVelocityValue", 1500}}}) {
        Settings settings{{"ConstantVelocityValue", 2000}};
        settings.insert(settings.end(), residual.begin(), residual.end());
        ExpectTheSameImageAtEveryDelay(settings);
    }

    const Settings settings{{"ConstantVelocityValue", 2000}};

    // A record whose traces start at different delays is refused, naming the record and the delays.
    TestData mixed = DelayedDiffraction(0);
    mixed.Records[0][7].Header.StartTime = 500;
    EXPECT_THAT(Migrate(mixed, settings).Console,
                HasSubstr("Kirchhoff Post Stack-Time Migration: record 1 holds traces whose first samples "
                          "stand at 0 ms and at 500 ms (trace 8)"));

    // A record whose traces all start at another delay than the dataset's is refused, naming the step, the
    // record's delay and the one that the migration holds to.
    TestData second = DelayedDiffraction(0);
    second.Records.push_back(second.Records[0]);
    for (SeismicTrace& trace : second.Records[1])
        trace.Header.StartTime = 100;
    second.UpdateDescription();
    second.Description.StartValue = 0;
    const JobOutput refused = Migrate(second, settings);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(
        refused.Console,
        HasSubstr("Kirchhoff Post Stack-Time Migration: the traces of record 2 start at 100 ms, but the "
                  "migration holds to the delay of the input dataset's traces, 0 ms"));
    EXPECT_THAT(refused.Console, Not(HasSubstr("0 ms and at 100 ms")));
}

// The phase filter's tails die away in zeros beyond the trace: an image that the record's start cuts, as a
// steep dip's on a delayed line, put 0.14 of its peak onto the traces' last samples, and 0.04 at 0 ms.
TEST(KirchhoffPostStack, NothingOfTheStartComesBackAtTheTracesEnd)
{
    for (const float delay : {0.0F, 1700.0F}) {
        SCOPED_TRACE(delay);
        TestData line = StackedLine(41, 10, 250, 4, [&](int, double time) { return Ricker(time - 8); });
        line.Change([&](SeismicTrace& trace) { trace.Header.StartTime = delay; });
        line.Description.StartValue = delay;
        const JobOutput image = RequireCompleted(Migrate(line, {{"ConstantVelocityValue", 2000}}));
        // The first 200 ms against the last.
        double peak = 0, end = 0;
        for (int i = 10; i < 30; ++i) {
            const std::vector<double> samples = image.Samples(0, i);
            for (int j = 0; j < 250; ++j) {
                if (j < 50)
                    peak = std::max(peak, std::abs(samples[j]));
                else if (j >= 200)
                    end = std::max(end, std::abs(samples[j]));
            }
        }
        EXPECT_GT(peak, 0);
        EXPECT_LT(end, 0.005 * peak);
    }
}

// A record of one CMP line of a cube is migrated as a 2-D section of it, and the job says so once; the
// cube as one record is not.
TEST(KirchhoffPostStack, WarnsOnceOfACubeReadALineToARecord)
{
    const auto migrate = [](const TestData& cube) {
        TestJob job(SurveyType::ThreeD, [](SurveyRecord& survey) {
            survey.InlineBinSize = 10;
            survey.CrosslineBinSize = 10;
        });
        job.Input(cube).Then<SbKirchhoffPostStack>({{"ConstantVelocityValue", 2000}});
        return RequireCompleted(job.Run());
    };
    TestData lines;
    for (int line = 1; line <= 3; ++line) {
        TestData one = Diffraction(21, 10, 0.4, 150);
        one.Change([line](SeismicTrace& trace) {
            trace.Header.CmpLine = line;
            trace.Header.CmpNorthing = 10.0 * line;
        });
        if (lines.Records.empty())
            lines.Description = one.Description;
        lines.Records.push_back(std::move(one.Records.at(0)));
    }
    lines.Description.Dimension = 3;
    lines.UpdateDescription();
    const std::string warning = "record 1 of this 3-D data holds CMP line 1 alone, and is migrated as a 2-D "
                                "section of the cube";
    const JobOutput perLine = migrate(lines);
    ASSERT_THAT(perLine.Console, HasSubstr(warning));
    EXPECT_EQ(perLine.Console.find(warning), perLine.Console.rfind(warning));
    EXPECT_THAT(perLine.Console, HasSubstr("Read the whole cube as one record (RecordKey 5"));

    TestData cube = lines;
    for (std::size_t record = 1; record < cube.Records.size(); ++record)
        for (const SeismicTrace& trace : cube.Records[record])
            cube.Records[0].AddTrace(trace);
    cube.Records.resize(1);
    cube.UpdateDescription();
    EXPECT_THAT(migrate(cube).Console, Not(HasSubstr("holds CMP line")));
}

// The anti-alias filter follows the slope of the diffraction at each contribution: a flat reflector's image
// comes from its apex, where the operator has no slope, and keeps its energy in every band.
TEST(KirchhoffPostStack, TheAntiAliasFilterLeavesAFlatReflectorInEveryBand)
{
    const TestData line = StackedLine(
        201, 25, 300, 4, [](int, double time) { return Ricker(time - 500) - 0.8 * Ricker(time - 800); });
    const JobOutput filtered = RequireCompleted(Migrate(line, {{"ConstantVelocityValue", 2000}}, 25));
    const JobOutput unfiltered =
        RequireCompleted(Migrate(line, {{"ConstantVelocityValue", 2000}, {"ApplyAntiAlias", false}}, 25));
    const auto band = [](const std::vector<double>& samples, double low, double high) {
        const int length = numerics::pfa_valid_length_even(2 * static_cast<int>(samples.size()));
        std::vector<float> padded(static_cast<std::size_t>(length), 0.0F);
        std::ranges::transform(samples, padded.begin(),
                               [](double value) { return static_cast<float>(value); });
        std::vector<numerics::complex> spectrum(static_cast<std::size_t>(length / 2 + 1));
        numerics::pfa_r2c(1, padded, spectrum);
        double energy = 0;
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            if (const double f = 1000.0 * static_cast<double>(k) / (length * 4.0); f >= low && f <= high)
                energy += std::norm(std::complex<double>(spectrum[k]));
        return energy;
    };
    for (const auto& [low, high] : {std::pair{5.0, 15.0}, {25.0, 35.0}, {35.0, 45.0}, {45.0, 60.0}})
        EXPECT_NEAR(band(filtered.Samples(0, 100), low, high) / band(unfiltered.Samples(0, 100), low, high),
                    1, 0.05)
            << low << " to " << high << " Hz";
}

// The flat event in a record's last samples is lost, and imaged once zeros are appended.
TEST(KirchhoffPostStack, LosesAnEventInTheRecordsLastSamplesThatAppendedZerosLetItImage)
{
    const auto ended = [](int zeros) {
        return StackedLine(201, 12.5, 500 + zeros, 4,
                           [](int, double time) { return time < 1998 ? Ricker(time - 1990) : 0.0; });
    };
    const auto peak = [](const std::vector<double>& samples, int from, int to) {
        double most = 0;
        for (int i = from; i < to; ++i)
            most = std::max(most, std::abs(samples[static_cast<std::size_t>(i)]));
        return most;
    };
    const JobOutput own = RequireCompleted(Migrate(ended(0), {{"ConstantVelocityValue", 2000}}, 12.5));
    const JobOutput padded = RequireCompleted(Migrate(ended(250), {{"ConstantVelocityValue", 2000}}, 12.5));
    const double imaged = peak(padded.Samples(0, 100), 490, 500);
    EXPECT_GT(imaged, 0.95 * peak(padded.Samples(0, 100), 0, 750));
    for (const int trace : {0, 100, 200})
        EXPECT_LT(peak(own.Samples(0, trace), 0, 500), 1e-4 * imaged) << trace;
}
