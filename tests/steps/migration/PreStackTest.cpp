#include "MigrationModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/CardFiles.h"
#include "support/flow/DatasetFiles.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// 97 receivers from 0 every 12.5 m, the shot at 0: trace 48 has its CMP at 300 m, traces 32 and 64
/// 100 m to either side. The diffractor lies at 300 m and 400 m depth in 2000 m/s, 0.4 s below that CMP.
TestData Shot() { return ShotOverDiffractor(0, 97, 12.5, 300, 400, 2000); }

constexpr int ImageTrace = 48;
constexpr int ImageSample = 100;

void ExpectFocus(const JobOutput& image)
{
    const std::vector<double> focus = Envelope(image.Samples(0, ImageTrace));
    EXPECT_NEAR(PeakIndex(focus), ImageSample, 1);
    for (const int side : {ImageTrace - 16, ImageTrace + 16})
        EXPECT_GT(focus[ImageSample], Envelope(image.Samples(0, side))[ImageSample]) << side;
}

JobOutput Migrate(TestData shot, const Settings& settings, const std::function<void(TestJob&)>& link = {})
{
    TestJob job;
    job.Input(std::move(shot)).Then<SbKirchhoffPreStack>(settings);
    if (link)
        link(job);
    return job.Run();
}

/// A velocity field of three lines, 10, 20 and 30, of CMP locations 1 to 97, at these velocities.
TestData Field(const std::array<double, 3>& velocities, int samples = 250)
{
    TestData field = MakeGathers({.Records = 3, .Traces = 97, .Samples = samples, .SampleInterval = 4},
                                 [&](const TraceHeaderValues& header, double) {
                                     return velocities.at(static_cast<std::size_t>(header.FieldFile - 1));
                                 });
    field.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 10 * trace.Header.FieldFile;
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                  TraceHeaderKey::None, RecordFlag::OnPrimary};
    return field;
}

std::function<void(TestJob&)> LinkField(const TestData& field)
{
    return [field](TestJob& job) {
        SaveDataset(job.Project, "field.sgy", field);
        job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}});
    };
}

TestData OnLine(TestData shot, int line)
{
    shot.Change([line](SeismicTrace& trace) { trace.Header.CmpLine = line; });
    return shot;
}

} // namespace

TEST(KirchhoffPreStack, PointDiffractorImagesBelowItsCmp)
{
    ExpectFocus(RequireCompleted(Migrate(Shot(), {{"MigrateZeros", true}, {"ConstantVelocity", 2000}})));
    // The scalar applies to the constant as to any velocity.
    ExpectFocus(RequireCompleted(
        Migrate(Shot(), {{"MigrateZeros", true}, {"ConstantVelocity", 4000}, {"VelocityScalar", 0.5}})));
}

TEST(KirchhoffPreStack, VelocitiesComeFromTheFieldsLineAtOrBelowTheTracesOwn)
{
    // Line 25 takes line 20's velocities; a card linked too gives way to the field.
    ExpectFocus(
        RequireCompleted(Migrate(OnLine(Shot(), 25), {{"MigrateZeros", true}, {"ConstantVelocity", 900}},
                                 LinkField(Field({1000, 2000, 3000})))));

    const auto linkCard = [](TestJob& job) {
        job.Flow.Link<SbVelocityFunction>(
            {{"FileName",
              job.Project.Write("Auxiliary/v.txt",
                                CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                    NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {4000, 2000}}))}});
    };
    ExpectFocus(
        RequireCompleted(Migrate(Shot(), {{"MigrateZeros", true}, {"ConstantVelocity", 900}}, linkCard)));

    // A trace below the field's first line fails the job.
    const JobOutput uncovered =
        Migrate(OnLine(Shot(), 5), {{"MigrateZeros", true}}, LinkField(Field({1000, 2000, 3000})));
    EXPECT_TRUE(uncovered.Failed());
    EXPECT_THAT(uncovered.Console,
                HasSubstr("does not contain velocity information at CmpLine = 5 / CmpLoc = 1"));
    // So does a field that holds fewer samples than the data.
    const JobOutput shortField = Migrate(OnLine(Shot(), 25), {}, LinkField(Field({1000, 2000, 3000}, 200)));
    EXPECT_TRUE(shortField.Failed());
    EXPECT_THAT(shortField.Console,
                HasSubstr("\"Velocity Field-File\" port: samples 200 every 4 ms, the data's "));
}

// A field at every second CMP of a line whose velocity runs linearly along it images as the whole field
// does: between two of its CMPs the velocity at each time is interpolated in the location.
TEST(KirchhoffPreStack, ACmpBetweenTwoOfTheFieldTakesTheVelocityLinearInItsLocation)
{
    const auto fieldAt = [](bool everySecond) {
        TestData field = Field({1000, 2000, 3000});
        for (SeismicRecord& line : field.Records)
            for (SeismicTrace& trace : line)
                std::ranges::fill(trace.Samples(), 1700 + 12.5 * trace.Header.CmpLocation);
        if (everySecond)
            for (SeismicRecord& line : field.Records)
                line.RemoveTracesIf(
                    [](const SeismicTrace& trace) { return int(trace.Header.CmpLocation) % 2 == 0; });
        field.UpdateDescription();
        return field;
    };
    const TestData shot = OnLine(Shot(), 20);
    const JobOutput whole =
        RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(fieldAt(false))));
    const JobOutput sparse =
        RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(fieldAt(true))));
    double peak = 0, largest = 0;
    for (int trace = 0; trace < whole.Records[0].TraceCount(); ++trace) {
        for (const double sample : whole.Samples(0, trace))
            peak = std::max(peak, std::abs(sample));
        largest = std::max(largest, LargestDifference(whole.Samples(0, trace), sparse.Samples(0, trace)));
    }
    EXPECT_GT(peak, 0);
    EXPECT_LT(largest, 0.01 * peak);
}

// A dead trace of the field holds no velocities and is left out: one on a line that the data never use, or
// inside the line that they use, between two live ones, gives the image of the whole field.
TEST(KirchhoffPreStack, ADeadTraceOfTheFieldIsLeftOut)
{
    TestData field = Field({1000, 2000, 3000});
    for (SeismicRecord& line : field.Records)
        for (SeismicTrace& trace : line)
            std::ranges::fill(trace.Samples(), 1700 + 12.5 * trace.Header.CmpLocation);
    TestData dead = field;
    for (const auto& [line, trace] : {std::pair{2, 40}, std::pair{1, 48}}) {
        SeismicTrace& killed = dead.Records[line][trace];
        killed.Header.TraceType = DeadTraceType;
        std::ranges::fill(killed.Samples(), 0.0);
    }
    const TestData shot = OnLine(Shot(), 20);
    const JobOutput whole = RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(field)));
    const JobOutput left = RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(dead)));
    double peak = 0, largest = 0;
    for (int trace = 0; trace < whole.Records[0].TraceCount(); ++trace) {
        for (const double sample : whole.Samples(0, trace))
            peak = std::max(peak, std::abs(sample));
        largest = std::max(largest, LargestDifference(whole.Samples(0, trace), left.Samples(0, trace)));
    }
    EXPECT_GT(peak, 0);
    EXPECT_LT(largest, 0.01 * peak);
}

// A dead trace at an end of the line that the data use has one live neighbour: its CMP, and those beyond it,
// take that one's velocities, with a warning that names the field's port and both traces.
TEST(KirchhoffPreStack, ADeadTraceAtAnEndOfItsLineGivesItsCmpTheLiveNeighboursVelocities)
{
    TestData field = Field({1000, 2000, 3000});
    for (SeismicRecord& line : field.Records)
        for (SeismicTrace& trace : line)
            std::ranges::fill(trace.Samples(), 1700 + 12.5 * trace.Header.CmpLocation);
    struct Case
    {
        int Dead, Live;
        const char* Warned;
    };
    const TestData shot = OnLine(Shot(), 20);
    for (const Case& each :
         {Case{0, 1, "trace 1 of record 2 of "}, Case{96, 95, "trace 97 of record 2 of "}}) {
        TestData dead = field, neighboured = field;
        SeismicTrace& killed = dead.Records[1][each.Dead];
        killed.Header.TraceType = DeadTraceType;
        std::ranges::fill(killed.Samples(), 0.0);
        neighboured.Records[1][each.Dead].SetSamplesDouble(neighboured.Samples(1, each.Live));
        const JobOutput expected =
            RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(neighboured)));
        const JobOutput left = RequireCompleted(Migrate(shot, {{"MigrateZeros", true}}, LinkField(dead)));
        EXPECT_THAT(left.Console, HasSubstr(each.Warned));
        EXPECT_THAT(left.Console, HasSubstr("\"Velocity Field-File\" port, at CmpLoc "));
        EXPECT_THAT(left.Console, HasSubstr(QString("take the velocities of trace %1, the nearest live one")
                                                .arg(each.Live + 1)
                                                .toStdString()));
        double peak = 0, largest = 0;
        for (int trace = 0; trace < expected.Records[0].TraceCount(); ++trace) {
            for (const double sample : expected.Samples(0, trace))
                peak = std::max(peak, std::abs(sample));
            largest =
                std::max(largest, LargestDifference(expected.Samples(0, trace), left.Samples(0, trace)));
        }
        EXPECT_GT(peak, 0);
        EXPECT_LE(largest, 1e-6 * peak) << each.Warned;
    }
}

TEST(KirchhoffPreStack, WindowPassesSamplesAndZerosStay)
{
    const TestData shot = Shot();
    const JobOutput windowed = RequireCompleted(Migrate(
        shot, {{"ConstantStartTime", true}, {"ConstantStartTimeValue", 0.5}, {"MigrateZeros", true}}));
    const std::vector<double> input = shot.Samples(0, 70), output = windowed.Samples(0, 70);
    EXPECT_EQ(output[0], 0);
    for (int k = 1; k < 125; ++k)
        EXPECT_EQ(output[static_cast<std::size_t>(k)], input[static_cast<std::size_t>(k)]) << k;
    EXPECT_NE(output[200], input[200]);

    // By default an output sample whose input is exactly 0 stays 0: a trace with nothing on it.
    TestData silent = shot;
    silent.Trace(0, 10).ZeroSamples();
    const JobOutput zeros = RequireCompleted(Migrate(silent, {}));
    EXPECT_EQ(Rms(zeros.Samples(0, 10)), 0);
    EXPECT_GT(Rms(RequireCompleted(Migrate(silent, {{"MigrateZeros", true}})).Samples(0, 10)), 0);
}

TEST(KirchhoffPreStack, RefusesWhatCannotMigrate)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"ConstantStartTime", true},
          {"ConstantEndTime", true},
          {"ConstantStartTimeValue", 2},
          {"ConstantEndTimeValue", 1}},
         "Error: Kirchhoff Pre-Stack Time Migration: The constant start time value sould be between 0 and the "
         "end time value: ConstantEndTimeValue must be at least ConstantStartTimeValue, at 2, not 1."},
        {{{"ConstantStartTime", true}, {"ConstantStartTimeValue", -1}},
         "The constant start time value sould be greater or equal to 0: ConstantStartTimeValue must be at "
         "least 0, not -1."},
        {{{"ConstantStartTime", true}, {"ConstantStartTimeValue", 2}},
         "Starting time is greater than recording length"},
        {{{"LimitDipValue", 95}}, "between 0 and 90 degrees"},
        {{{"UseConstantVelocity", true}, {"ConstantVelocity", 0}},
         "Constant velocity value should be greater then zero"},
        {{{"VelocityScalar", 0}},
         "Velocity Scalar value should be greater then zero: VelocityScalar must be above 0, not 0."},
        {{{"ConstantVelocity", -1}}, "ConstantVelocity"},
        // Offset limits that leave no receiver to sum.
        {{{"MaxOffset", true}, {"MaxOffsetValue", 0}}, "MaxOffsetValue must be above 0, not 0"},
        {{{"MinOffset", true}, {"MaxOffset", true}, {"MinOffsetValue", 500}, {"MaxOffsetValue", 300}},
         "MinOffsetValue must be below MaxOffsetValue"},
    };
    const TestData shot = ShotOverDiffractor(0, 5, 12.5, 20, 100, 2000, 50);
    for (const auto& [settings, message] : cases) {
        const JobOutput output = Migrate(shot, settings);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
    }
    // Their sound neighbours run, and a limit that is off is not judged.
    for (const Settings& sound :
         {Settings{{"MaxOffset", true}, {"MaxOffsetValue", 300}},
          Settings{
              {"MinOffset", true}, {"MaxOffset", true}, {"MinOffsetValue", 100}, {"MaxOffsetValue", 300}},
          Settings{{"MaxOffsetValue", -5}, {"MinOffset", true}, {"MinOffsetValue", 500}}})
        RequireCompleted(Migrate(shot, sound));
}

// Traces that no geometry has placed, their sources and receivers all at one point, are refused, naming the
// step and what it takes; a record with one trace placed elsewhere, or one live trace alone, runs.
TEST(KirchhoffPreStack, RefusesARecordOfNoPrestackGeometry)
{
    TestData unplaced = ShotOverDiffractor(0, 5, 12.5, 20, 100, 2000, 50);
    unplaced.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = header.SourceNorthing = header.ReceiverEasting = header.ReceiverNorthing = 0;
        header.CmpEasting = header.CmpNorthing = header.Offset = 0;
    });
    const JobOutput refused = Migrate(unplaced, {});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("Kirchhoff Pre-Stack Time Migration: record 1 holds no prestack "
                                           "geometry"));
    EXPECT_THAT(refused.Console, HasSubstr("a geometry step"));
    TestData onePlaced = unplaced;
    onePlaced.Trace(0, 3).Header.ReceiverEasting = 50;
    onePlaced.Trace(0, 3).Header.Offset = 50;
    RequireCompleted(Migrate(onePlaced, {}));
    TestData oneLive = unplaced;
    oneLive.Change([](SeismicTrace& trace) {
        if (trace.Header.Channel != 1)
            trace.Header.TraceType = DeadTraceType;
    });
    RequireCompleted(Migrate(oneLive, {}));
}

TEST(KirchhoffPreStack, RuggedTopographyTakesTheReceiversDepths)
{
    // The receivers lie 0.1 m deeper for every metre east; the elevations count down, as depths do.
    TestData shot = ShotOverDiffractor(0, 97, 12.5, 300, 400, 2000);
    shot.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.ReceiverElevation = static_cast<float>(0.1 * header.ReceiverEasting);
        const double time = (std::hypot(300.0, 400.0) +
                             std::hypot(header.ReceiverEasting - 300, 400 - header.ReceiverElevation)) /
                            2000;
        for (int j = 0; j < trace.SampleCount(); ++j)
            trace.Samples()[static_cast<std::size_t>(j)] = Ricker(4.0 * j - 1000 * time);
    });
    const JobOutput rugged = RequireCompleted(
        Migrate(shot, {{"MigrateZeros", true}, {"ConstantVelocity", 2000}, {"RuggedTopography", true}}));
    ExpectFocus(rugged);
    const JobOutput flat =
        RequireCompleted(Migrate(shot, {{"MigrateZeros", true}, {"ConstantVelocity", 2000}}));
    EXPECT_GT(Envelope(rugged.Samples(0, ImageTrace))[ImageSample],
              1.2 * Envelope(flat.Samples(0, ImageTrace))[ImageSample]);
}
