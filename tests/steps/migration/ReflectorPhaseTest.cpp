// Every imaging step of the catalogue against a flat reflector whose time or depth the test computes: its
// image peaks at the reflector's place and is zero phase there, as the wavelet that the data carry. A step
// of the migration family that is neither held here nor excepted with its reason fails the last test.
#include "CubeModels.h"
#include "SliceModels.h"
#include "StackedDiffraction.h"
#include "engine/StepRegistry.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/MigrationSteps.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/raytracing/SbTimeDepth.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

#include <complex>
#include <set>

namespace {

constexpr double Velocity = 2000; ///< m/s, of every model and every step
constexpr double Interval = 4;    ///< ms

/// The traces of an image that lie clear of its edges, and the sample at which the reflector lies there.
struct Image
{
    std::vector<std::vector<double>> Traces;
    double Sample = 0;
};

Image TracesOf(const JobOutput& output, std::initializer_list<int> traces, double sample)
{
    Image image{.Sample = sample};
    for (const int trace : traces)
        image.Traces.push_back(output.Samples(0, trace));
    return image;
}

// Stacked and common-offset lines.

/// A stacked line of 201 traces 10 m apart, a reflector at 500 ms two-way time: sample 125.
constexpr double StackedTime = 500;

TestData StackedReflector()
{
    return StackedLine(201, 10, 300, Interval, [](int, double time) { return Ricker(time - StackedTime); });
}

template <class Step>
Image PostStack(const Settings& settings)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(StackedReflector()).Then<Step>(settings);
    return TracesOf(RequireCompleted(job.Run()), {60, 100, 140}, StackedTime / Interval);
}

/// Slices every 2 Hz of the stacked line, one a record, as Frequency Slices gives them: each location the
/// spectrum of the reflector's wavelet at its two-way time, with the sign of the transform e^(−iωt).
TestData StackedReflectorSlices(int traces)
{
    constexpr double Step = 2;
    const int slices = 62;
    TestData data = MakeGathers({.Records = slices, .Traces = 1, .Samples = 2 * traces, .SampleInterval = 4},
                                [&](const TraceHeaderValues& header, double time) {
                                    const double part = std::round(time / 4);
                                    const double a = Step * header.FieldFile / 25;
                                    const std::complex<double> value =
                                        a * a * std::exp(-a * a) *
                                        std::polar(1.0, -2 * std::numbers::pi * Step * header.FieldFile *
                                                            StackedTime / 1000);
                                    return static_cast<int>(part) % 2 == 0 ? value.real() : value.imag();
                                });
    DescribeLineSlices(data, traces, Step);
    return data;
}

/// The post-stack PSPI migration gives slices in time: location c of slice k is sample k of trace c.
Image PostStackPspi()
{
    constexpr int Traces = 201;
    Settings settings = PspiDepthImage(1000);
    settings.push_back({"DepthMigration", false});
    settings.push_back({"MaxTime", 1000});
    settings.push_back({"MigrationStep", 5});
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(StackedReflectorSlices(Traces)).Then<SbPSPIMigration>(settings);
    const JobOutput output = RequireCompleted(job.Run());
    Image image{.Sample = StackedTime / Interval};
    for (const int location : {60, 100, 140}) {
        std::vector<double>& column = image.Traces.emplace_back();
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& slice : record) {
                const auto k = static_cast<std::size_t>(slice.Header.SliceNumber - 1);
                column.resize(std::max(column.size(), k + 1));
                column[k] = slice.Samples()[static_cast<std::size_t>(location)];
            }
    }
    return image;
}

/// Dip moveout of a common-offset line whose flat reflector is NMO-corrected to 600 ms: a flat reflector
/// has no dip to move out, and its wavelet stays as it was.
Image DipMoveout()
{
    TestData line =
        StackedLine(201, 12.5, 300, Interval, [](int, double time) { return Ricker(time - 600); });
    line.Change([](SeismicTrace& trace) { trace.Header.Offset = 1000; });
    TestJob job(SurveyType::TwoD);
    job.Input(std::move(line)).Then<SbFKDMO>({{"DMO_Velocity", Velocity}});
    return TracesOf(RequireCompleted(job.Run()), {60, 100, 140}, 600 / Interval);
}

/// The stacked reflector converted to depth every 5 m: 500 ms at 2000 m/s is 500 m, sample 100.
Image TimeToDepth()
{
    TestJob job(SurveyType::TwoD);
    job.Input(StackedReflector())
        .Then<SbTimeDepth>({{"ConstantVelocity", Velocity}, {"Increment", 5}, {"NumberOutputSamples", 200}});
    return TracesOf(RequireCompleted(job.Run()), {60, 100, 140}, 0.0005 * Velocity * StackedTime / 5);
}

// Pre-stack lines.

/// A shot at 0 into a split spread of 97 receivers every 25 m (trace 48 at the shot) over a reflector at
/// 400 ms vertical two-way time: along each offset its hyperbola sqrt(t0² + x²/v²).
constexpr double ShotTime = 400;

TestData SplitSpreadShot()
{
    TestData shot = MakeGathers({.Traces = 97, .Samples = 250, .SampleInterval = Interval},
                                [](const TraceHeaderValues& header, double time) {
                                    const double offset = 25.0 * (header.Channel - 49);
                                    return Ricker(time - std::hypot(ShotTime, 1000 * offset / Velocity));
                                });
    shot.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = 0;
        header.ReceiverEasting = 25.0 * (header.Channel - 49);
        header.CmpEasting = header.ReceiverEasting / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting);
    });
    shot.Description.GroupInterval = 25;
    return shot;
}

Image PreStackTime()
{
    TestJob job;
    job.Input(SplitSpreadShot())
        .Then<SbKirchhoffPreStack>(
            {{"UseAuxiliaryVelocityField", false}, {"ConstantVelocity", Velocity}, {"MigrateZeros", true}});
    return TracesOf(RequireCompleted(job.Run()), {44, 48, 52}, ShotTime / Interval);
}

/// Three panels about the true velocity; the second of each trace's three is at 2000 m/s.
Image ConstantVelocityPanels()
{
    TestJob job;
    job.Input(SplitSpreadShot())
        .Then<SbConstantVelocityPrestackMig>({{"FirstVelocity", Velocity - 100},
                                              {"VelocityIncrement", 100},
                                              {"NumberOfVelocities", 3},
                                              {"VelocityWindow", 300},
                                              {"MigrateZeros", true}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName",
          job.Project.Write("Auxiliary/v.txt",
                            CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                NumberLines({{1}, {1, 1, 2, 0, 0}, {0, Velocity}, {4000, Velocity}}))}});
    const JobOutput panels = RequireCompleted(job.Run());
    Image image = TracesOf(panels, {3 * 44 + 1, 3 * 48 + 1, 3 * 52 + 1}, ShotTime / Interval);
    EXPECT_EQ(panels.Trace(0, 3 * 48 + 1).Header.Attribute, Velocity);
    return image;
}

/// A shot at 200 m into receivers 0 to 800 m every 10 m over a reflector at 600 m depth, by its image
/// source at 1200 m: sample 120 of an image every 5 m.
constexpr double LineDepth = 600;

Image PreStackDepth()
{
    TestData shot = ShotOverDiffractor(200, 81, 10, 400, LineDepth, Velocity, 400);
    NumberStations(shot);
    shot.Change([](SeismicTrace& trace) {
        const double offset = trace.Header.ReceiverEasting - trace.Header.SourceEasting;
        const double time = 1000 * std::hypot(offset, 2 * LineDepth) / Velocity;
        for (int j = 0; j < trace.SampleCount(); ++j)
            trace.Samples()[static_cast<std::size_t>(j)] = Ricker(Interval * j - time);
    });
    TestJob job;
    job.Input(shot).Then<SbKirchhoffPreStackDepth>(
        {{"FirstDepth", 0}, {"DepthIncrement", 5}, {"LastDepth", 1000}});
    LinkDepthTables(job, StraightTables(TableKind::Sources, {200}, LocationEvery10, Velocity),
                    StraightTables(TableKind::Receivers, PlacesEvery10(0, 800), LocationEvery10, Velocity));
    return TracesOf(RequireCompleted(job.Run()), {40, 50}, LineDepth / 5);
}

/// Slices of CMP gathers over a reflector at 400 ms, migrated to time.
Image PreStackPspi()
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(FlatReflectorSlices(81, 31, 20))
        .Then<Sb2DPreStackPSPIMigration>({{"MaxTime", 800},
                                          {"HighCutFrequency", 75},
                                          {"HighPassFrequency", 60},
                                          {"UseConstantVelocity", true},
                                          {"ConstantVelocityValue", Velocity},
                                          {"UseAuxiliaryVelocityField", false},
                                          {"UseCMPVelocity", true}});
    const JobOutput output = RequireCompleted(job.Run());
    Image image{.Sample = 400 / Interval};
    for (const SeismicRecord& record : output.Records)
        for (const int trace : {20, 40})
            if (record.TraceCount() > trace) {
                const std::span<const double> samples = record[trace].Samples();
                image.Traces.emplace_back(samples.begin(), samples.end());
            }
    return image;
}

// A 3-D shot.

/// A shot at (0, 0) into receivers every 40 m on a square grid, within 480 m of it, over a reflector at
/// 300 m depth, its amplitudes tapered from 0.6 of that radius out to its edge, as an aperture would be,
/// so that away from the shot's vertical the edge adds no event of its own. Receiver line and location count
/// from 1 at -480 m north and east; the CMPs lie every 20 m, numbered from 1 at -240 m.
namespace patch {

constexpr double Spacing = 40, Radius = 480, Depth = 300;
constexpr int Side = static_cast<int>(Radius / Spacing); ///< Receivers each way from the shot.

struct Receiver
{
    int Column = 0, Row = 0; ///< From -Side to Side.
    double Easting() const { return Spacing * Column; }
    double Northing() const { return Spacing * Row; }
};

std::vector<Receiver> Receivers()
{
    std::vector<Receiver> receivers;
    for (int row = -Side; row <= Side; ++row)
        for (int column = -Side; column <= Side; ++column)
            if (std::hypot(row, column) <= Side)
                receivers.push_back({column, row});
    return receivers;
}

double Taper(double distance)
{
    const double r = distance / Radius;
    return r < 0.6 ? 1 : std::pow(std::cos(std::numbers::pi / 2 * (r - 0.6) / 0.4), 2);
}

TestData Shot()
{
    const std::vector<Receiver> receivers = Receivers();
    TestData shot = MakeGathers(
        {.Traces = static_cast<int>(receivers.size()), .Samples = 200, .SampleInterval = Interval},
        [&](const TraceHeaderValues& header, double time) {
            const Receiver& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
            const double distance = std::hypot(r.Easting(), r.Northing());
            return Taper(distance) * Ricker(time - 1000 * std::hypot(distance, 2 * Depth) / Velocity);
        });
    shot.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const Receiver& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
        header.SourceLine = 1;
        header.SourceLocation = 1;
        header.ReceiverEasting = r.Easting();
        header.ReceiverNorthing = r.Northing();
        header.ReceiverLine = r.Row + Side + 1;
        header.ReceiverLocation = static_cast<float>(r.Column + Side + 1);
        header.CmpEasting = r.Easting() / 2;
        header.CmpNorthing = r.Northing() / 2;
        header.CmpLine = r.Row + Side + 1;
        header.CmpLocation = static_cast<float>(r.Column + Side + 1);
        header.Offset = static_cast<float>(std::hypot(r.Easting(), r.Northing()));
    });
    shot.Description.Dimension = 3;
    shot.Description.GroupInterval = static_cast<float>(Spacing);
    return shot;
}

/// The trace whose receiver lies at (column, row), so its CMP at half that.
int TraceAt(int column, int row)
{
    const std::vector<Receiver> receivers = Receivers();
    for (std::size_t i = 0; i < receivers.size(); ++i)
        if (receivers[i].Column == column && receivers[i].Row == row)
            return static_cast<int>(i);
    return -1;
}

/// Straight-ray tables on the grid of the CMPs, depths 0 to 400 m every 20 m.
TestData Tables(TableKind kind)
{
    const int lines = 2 * Side + 1;
    DatasetDescription cube{
        .Records = lines, .TracesPerRecord = lines, .SamplesPerTrace = 21, .SampleInterval = 20};
    cube.CmpInterval = Spacing / 2;
    cube.Grid.LocationSpacing = Spacing / 2;
    cube.Grid.LineSpacing = Spacing / 2;
    std::vector<cube::Station> positions;
    if (kind == TableKind::Sources)
        positions.push_back({0, 0, 1, 1});
    else
        for (const Receiver& receiver : Receivers())
            positions.push_back({receiver.Easting(), receiver.Northing(), receiver.Row + Side + 1,
                                 static_cast<float>(receiver.Column + Side + 1)});
    return cube::StraightRayCubeTables(
        kind, cube, positions,
        [](int node) {
            const int row = node / lines - Side, column = node % lines - Side;
            return cube::TableNode{Spacing / 2 * column, Spacing / 2 * row, row + Side + 1,
                                   static_cast<float>(column + Side + 1),
                                   static_cast<float>(Spacing / 2 * (column + Side))};
        },
        Velocity);
}

} // namespace patch

/// The image every 5 m: the reflector at sample 60, away from the shot's own vertical. There every
/// receiver's time depends on its distance from the shot alone, as the patch's edge does: the taper's
/// contributions meet in phase there, as a ring, above the reflector. The dip limit is off, as its hard edge
/// would cut such a ring about every image point.
Image PreStackDepth3D()
{
    TestJob job(SurveyType::ThreeD);
    job.Input(patch::Shot())
        .Then<Sb3DKirchhoffPreStackDepth>(
            {{"FirstDepth", 0}, {"DepthIncrement", 5}, {"LastDepth", 400}, {"LimitDip", false}});
    SaveDataset(job.Project, "sources.sgy", patch::Tables(TableKind::Sources));
    SaveDataset(job.Project, "receivers.sgy", patch::Tables(TableKind::Receivers));
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    return TracesOf(
        RequireCompleted(job.Run(4)),
        {patch::TraceAt(4, 0), patch::TraceAt(0, -4), patch::TraceAt(3, 3), patch::TraceAt(-3, 2)},
        patch::Depth / 5);
}

struct Row
{
    int Code;
    const char* Name;
    std::function<Image()> Run;
};

const Row Rows[] = {
    {901, "FkDipMoveout", DipMoveout},
    {902, "TimeToDepth", TimeToDepth},
    {905, "PhaseShift",
     [] {
         return PostStack<SbPhaseShftMig>({{"ConstantVelocity", Velocity}});
     }},
    {906, "KirchhoffPostStack",
     [] {
         return PostStack<SbKirchhoffPostStack>({{"ConstantVelocityValue", Velocity}});
     }},
    {907, "KirchhoffPreStackTime", PreStackTime},
    {909, "Stolt",
     [] {
         return PostStack<SbStoltMigration>({{"BackgroundVelocity", Velocity}, {"StretchFactor", 1}});
     }},
    {912, "ConstantVelocityPreStack", ConstantVelocityPanels},
    {913, "PspiPostStack", PostStackPspi},
    {914, "KirchhoffPreStackDepth", PreStackDepth},
    {916, "PspiPreStack", PreStackPspi},
    {917, "KirchhoffPreStackDepth3D", PreStackDepth3D},
};

/// Steps of the migration family that no flat reflector can hold, with the reason: none so far.
struct Exception
{
    int Code;
    const char* Reason;
};

const std::vector<Exception> Exceptions;

void PrintTo(const Row& row, std::ostream* out) { *out << row.Code << " " << row.Name; }

class EveryImagingStep : public testing::TestWithParam<Row>
{};

} // namespace

TEST_P(EveryImagingStep, ImagesAFlatReflectorZeroPhaseAtItsPlace)
{
    const Image image = GetParam().Run();
    ASSERT_FALSE(image.Traces.empty());
    for (std::size_t i = 0; i < image.Traces.size(); ++i) {
        const PeakPhase peak = PhaseAtPeak(image.Traces[i]);
        EXPECT_NEAR(peak.Sample, image.Sample, 1) << "image trace " << i;
        EXPECT_NEAR(peak.Phase, 0, 10) << "image trace " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryImagingStep, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.Name);
                         });

// A step that joins the family is held here the day it is added, or named among the exceptions.
TEST(ImagingSteps, EveryMigrationIsHeldOrExcepted)
{
    StepRegistry family;
    RegisterMigrationSteps(family);
    std::set<int> held;
    for (const Row& row : Rows)
        EXPECT_TRUE(held.insert(row.Code).second) << row.Code << " twice";
    for (const Exception& exception : Exceptions) {
        EXPECT_FALSE(held.contains(exception.Code)) << exception.Code << " both held and excepted";
        EXPECT_STRNE(exception.Reason, "") << exception.Code;
        held.insert(exception.Code);
    }
    for (const int code : family.Codes())
        EXPECT_TRUE(held.contains(code)) << code << " is neither held by a flat reflector nor excepted";
}
