// The marine road, as a new user takes it from the help pages: shots as the recorder writes them, their
// geometry from a UKOOA P1/90 file of a streamer feathered 5 degrees, the velocity field made from the shots
// with the water's velocity kept, the wave-equation demultiple, velocities picked on semblance, a stack with
// the Radon Demultiple and without, and a Kirchhoff time migration; each against the same line built without
// multiples.
#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/geometry/SbUkooaGeometry.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "steps/radon_taup/WaveEqSurvey.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/stack/SbStackCmp.h"
#include "steps/velocity/SbApplyNMO.h"
#include "steps/velocity/SbCreateVelocityField.h"
#include "steps/velocity/SbSemblance.h"
#include "support/cards/CardFiles.h"
#include "support/cards/CardLinks.h"
#include "support/flow/MarineLayers.h"
#include "support/sps/SpsSurvey.h"

#include <gmock/gmock.h>

#include <cmath>
#include <iostream>
#include <map>
#include <numbers>

namespace {

constexpr double Feather = 5 * std::numbers::pi / 180;
constexpr double FirstNorthing = 6000000;

/// 200 m of water over 300 m at 1800 m/s and 2200 m/s below; 48 receivers 12.5 m apart from 100 m, 16 shots
/// 25 m apart, 2.4 s at 4 ms.
MarineLayers Line()
{
    return {
        .Layers = {{300, 1800}, {400, 2200}}, .Near = 100, .Shots = 16, .Samples = 600, .PegLegOrders = 1};
}

/// The shots as the recorder gives them: field file, channel, and the source's line and point, nothing of
/// their places.
TestData Recorded(const MarineLayers& model, bool multiples)
{
    TestData shots = model.ShotGathers(
        [multiples](const MarineLayers::Event& event) { return multiples || event.Primary; });
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLocation = static_cast<float>(100 + header.FieldFile);
        header.SourceNorthing = header.ReceiverNorthing = header.CmpNorthing = 0;
        header.SourceElevation = 0;
        header.Cmp = header.CmpLocation = header.ReceiverLocation = header.Offset = 0;
    });
    shots.UpdateDescription();
    return shots;
}

/// The navigation: sources sailing north every 25 m, the streamer trailing behind them with its far end
/// carried 5 degrees east by the current.
QByteArray Navigation(const MarineLayers& model)
{
    QByteArray text;
    for (int shot = 1; shot <= model.Shots; ++shot) {
        const double northing = FirstNorthing + model.ShotSpacing * shot;
        std::vector<P190Receiver> receivers;
        for (int channel = 1; channel <= model.Channels; ++channel) {
            const double offset = model.Near + model.Spacing * (channel - 1);
            receivers.push_back(
                {channel, 500000 + offset * std::sin(Feather), northing - offset * std::cos(Feather)});
        }
        text += P190Shot(1, 100 + shot, 500000, northing, 6, receivers);
    }
    return text;
}

/// The shots with their geometry from the navigation, given by its name alone, which counts from Survey;
/// each record in the order of its offsets, which the geometry gives negative, as a Seismic File step
/// sorted by Source Line, Source Location and Offset reads them.
JobOutput WithGeometry(const MarineLayers& model, bool multiples)
{
    TestJob job;
    job.Project.Write("Survey/line.p190", Navigation(model));
    job.Input(Recorded(model, multiples))
        .Then<SbUkooaGeometry>({{"GroupInterval", 12.5}, {"SourceInterval", 25}})
        .Link<SbUkooaP190>({{"FileName", "line.p190"}, {"InputAFile", true}, {"InputADirectory", false}});
    JobOutput shots = RequireCompleted(job.Run());
    for (SeismicRecord& record : shots.Records)
        std::ranges::sort(record.Traces(), {}, [](const SeismicTrace& trace) { return trace.Header.Offset; });
    return shots;
}

/// The velocity field as the demultiple's page says: Create Velocity Field on the shots themselves, in
/// depth, extended past every receiver, the water kept at its velocity.
JobOutput Field(const TestData& shots)
{
    TestJob job;
    SaveDataset(job.Project, "shots.sgy", shots);
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseAuxiliaryGeometry", true},
                                      {"UseManualGeometry", false},
                                      {"UseCakelayeredModel", true},
                                      {"NbrOfCakeLayers", 3},
                                      {"CakeDepthSample1", 0},
                                      {"CakeVelocity1", 1500},
                                      {"CakeDepthSample2", 39},
                                      {"CakeVelocity2", 1800},
                                      {"CakeDepthSample3", 99},
                                      {"CakeVelocity3", 2200},
                                      {"IntervalVel", true},
                                      {"OutputVelocityinDepth", true},
                                      {"SimpleDepthInterval", 5},
                                      {"MaximumDepth", 600},
                                      {"ExtendVelocityField", true},
                                      {"ExtraLocs", 4},
                                      {"DepthSmoothingOperator", 0}})
        .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
    return RequireCompleted(job.Run());
}

/// Of the energy that the multiples add to the line after the sea-bottom reflection, what is left.
double MultiplesLeft(const TestData& given, const TestData& demultiplied, const TestData& primaries,
                     const MarineLayers& model)
{
    double left = 0, added = 0;
    for (std::size_t r = 0; r < given.Records.size(); ++r)
        for (int t = 0; t < given.Records[r].TraceCount(); ++t) {
            const std::span<const double> in = given.Records[r][t].Samples(),
                                          out = demultiplied.Records[r][t].Samples(),
                                          clean = primaries.Records[r][t].Samples();
            const double offset = std::abs(given.Records[r][t].Header.Offset);
            const auto first =
                static_cast<std::size_t>(1000 * model.Time(model.Events()[0], offset) / model.Interval + 10);
            for (std::size_t m = first; m < in.size(); ++m) {
                left += std::pow(out[m] - clean[m], 2);
                added += std::pow(in[m] - clean[m], 2);
            }
        }
    return left / added;
}

/// The shots' traces gathered by CMP, each gather in the order of its offsets.
TestData CmpGathers(const TestData& shots)
{
    std::map<double, std::vector<const SeismicTrace*>> byCmp;
    for (const SeismicRecord& record : shots.Records)
        for (const SeismicTrace& trace : record)
            byCmp[trace.Header.CmpLocation].push_back(&trace);
    TestData cmps;
    cmps.Description = shots.Description;
    using enum TraceHeaderKey;
    cmps.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary};
    for (const auto& [cmp, traces] : byCmp) {
        SeismicRecord gather = shots.Records.front();
        gather.Resize(static_cast<int>(traces.size()));
        for (std::size_t k = 0; k < traces.size(); ++k)
            gather[static_cast<int>(k)] = *traces[k];
        std::ranges::sort(gather.Traces(), {},
                          [](const SeismicTrace& trace) { return -trace.Header.Offset; });
        gather.RecordNumber = static_cast<int>(cmps.Records.size()) + 1;
        cmps.Records.push_back(std::move(gather));
    }
    cmps.UpdateDescription();
    return cmps;
}

/// The model's RMS velocities at the zero-offset times of its reflectors, as a velocity card of one
/// function.
QByteArray ModelVelocities(const MarineLayers& model)
{
    double time = 2 * model.WaterDepth / model.Water, sum = model.Water * model.Water * time;
    QByteArray pairs = NumberLines({{0, model.Water}, {1000 * time, model.Water}});
    for (const MarineLayers::Layer& layer : model.Layers) {
        const double interval = 2 * layer.Thickness / layer.Velocity;
        time += interval;
        sum += layer.Velocity * layer.Velocity * interval;
        pairs += NumberLines({{1000 * time, std::sqrt(sum / time)}});
    }
    return CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2.0 + model.Layers.size()}}) + pairs;
}

/// The CMP stack after moveout with the model's velocities, and with the Radon Demultiple at its defaults
/// on the moved-out gathers before it.
JobOutput Stacked(const TestData& shots, const MarineLayers& model, bool radon = false)
{
    TestJob job;
    job.Input(CmpGathers(shots))
        .Then<SbApplyNMO>({{"UseCardVelocity", true}, {"UseConstantVelocity", false}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/velocity.txt", ModelVelocities(model))}});
    if (radon)
        job.Flow.Then<SbRadonDemultiple>();
    job.Flow.Then<SbStackCmp>();
    return RequireCompleted(job.Run());
}

/// What the stack keeps of the primaries' stack, by its projection on it, and what it leaves of what the
/// multiples add to it.
std::pair<double, double> StackFigures(const TestData& stack, const TestData& clean, const TestData& raw)
{
    double residual = 0, multiples = 0, kept = 0, own = 0;
    for (std::size_t r = 0; r < stack.Records.size(); ++r)
        for (int t = 0; t < stack.Records[r].TraceCount(); ++t) {
            const std::span<const double> out = stack.Records[r][t].Samples(),
                                          primary = clean.Records[r][t].Samples(),
                                          given = raw.Records[r][t].Samples();
            for (std::size_t m = 0; m < out.size(); ++m) {
                residual += std::pow(out[m] - primary[m], 2);
                multiples += std::pow(given[m] - primary[m], 2);
                kept += out[m] * primary[m];
                own += primary[m] * primary[m];
            }
        }
    return {kept / own, residual / multiples};
}

/// The stack migrated by the Kirchhoff post-stack time migration with the model's velocities, on a line
/// whose survey gives the CMP interval.
JobOutput Migrated(const TestData& stack, const MarineLayers& model)
{
    TestJob job(SurveyType::TwoD,
                [&model](SurveyRecord& survey) { survey.MidpointDimension = model.Spacing / 2; });
    job.Input(stack).Then<SbKirchhoffPostStack>({{"UseFileVelocity", true}, {"UseConstantVelocity", false}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/velocity.txt", ModelVelocities(model))}});
    return RequireCompleted(job.Run());
}

} // namespace

TEST(MarineRoad, FromTheRecordedShotsAndTheirNavigationToAMigratedSection)
{
    const MarineLayers model = Line();
    const JobOutput shots = WithGeometry(model, true);
    const JobOutput primaries = WithGeometry(model, false);
    ASSERT_EQ(shots.Records.size(), 16U);

    // Every trace that extends the field stands where its CMP number places it: a CMP interval on from the
    // place of the line's end CMP, along the line.
    const JobOutput field = Field(shots);
    const SeismicRecord& positions = field.Records.at(0);
    const double interval = shots.Description.CmpInterval;
    ASSERT_GT(positions.TraceCount(), 2);
    double least = 1e30, most = -1e30;
    for (const SeismicRecord& record : shots.Records)
        for (const SeismicTrace& trace : record) {
            least = std::min(least, double{trace.Header.CmpLocation});
            most = std::max(most, double{trace.Header.CmpLocation});
        }
    const auto endOf = [&](double location) {
        return *std::ranges::find_if(
            positions, [&](const SeismicTrace& trace) { return trace.Header.CmpLocation == location; });
    };
    double worst = 0;
    int extending = 0;
    for (const SeismicTrace& trace : positions) {
        const double location = trace.Header.CmpLocation;
        if (location >= least && location <= most)
            continue;
        ++extending;
        const TraceHeaderValues& end = endOf(location < least ? least : most).Header;
        const double along =
            std::hypot(trace.Header.CmpEasting - end.CmpEasting, trace.Header.CmpNorthing - end.CmpNorthing);
        worst = std::max(worst, std::abs(along - interval * std::abs(location - end.CmpLocation)));
    }
    std::cout << "field: " << positions.TraceCount() << " traces, " << extending
              << " beyond the line's CMPs, the worst " << worst << " m from its CMP's place\n";
    EXPECT_GT(extending, 40);
    EXPECT_LT(worst, 0.5);

    TestJob demultiple;
    demultiple.Input(shots).Then<SbWaveEqDemultiple>();
    LinkField(demultiple, field);
    LinkPicks(demultiple, [&model](const TraceHeaderValues& header) {
        return 1000 * model.Time(model.Events()[0], std::abs(header.Offset));
    });
    const JobOutput demultiplied = RequireCompleted(demultiple.Run());
    const double left = MultiplesLeft(shots, demultiplied, primaries, model);
    std::cout << "the wave-equation demultiple leaves " << left << " of the multiples' energy\n";
    EXPECT_LT(left, 0.12);

    // The velocities, picked on the semblance of the fullest CMP of the demultiplied line at each primary's
    // zero-offset time, against the model's RMS velocities there.
    {
        TestData gathers = CmpGathers(demultiplied);
        const auto fullest = std::ranges::max_element(gathers.Records, {}, &SeismicRecord::TraceCount);
        TestData gather;
        gather.Description = gathers.Description;
        gather.Records = {*fullest};
        gather.UpdateDescription();
        const JobOutput panel = RequireCompleted(RunStep<SbSemblance>(
            gather, {{"FirstVelocity", 1400}, {"LastVelocity", 2400}, {"VelocityIncrement", 10}}));
        double time = 2 * model.WaterDepth / model.Water, sum = model.Water * model.Water * time;
        for (const MarineLayers::Layer& layer : model.Layers) {
            time += 2 * layer.Thickness / layer.Velocity;
            sum += layer.Velocity * layer.Velocity * 2 * layer.Thickness / layer.Velocity;
            const auto sample = static_cast<std::size_t>(std::lround(1000 * time / model.Interval));
            const SeismicTrace& picked =
                *std::ranges::max_element(panel.Records.at(0), {}, [sample](const SeismicTrace& trace) {
                    return trace.Samples()[sample];
                });
            const double velocity = std::sqrt(sum / time);
            std::cout << "picked " << picked.Header.Attribute << " m/s at " << 1000 * time
                      << " ms, the model's " << velocity << "\n";
            EXPECT_NEAR(picked.Header.Attribute, velocity, 0.015 * velocity);
        }
    }

    // The stack: each primary at its zero-offset time as strong as in the stack of the line without
    // multiples, and what the multiples add to the stack away from the primaries mostly gone.
    const JobOutput stack = Stacked(demultiplied, model), clean = Stacked(primaries, model),
                    raw = Stacked(shots, model);
    ASSERT_EQ(stack.Records.size(), clean.Records.size());
    const auto [kept, stackLeft] = StackFigures(stack, clean, raw);
    std::cout << "the stack keeps " << kept << " of the primaries' stack and " << stackLeft
              << " of what the multiples add to it\n";
    EXPECT_GT(kept, 0.9);
    EXPECT_LT(stackLeft, 0.12);

    // The Radon Demultiple after it, on the moved-out gathers, as its page says, against the line without
    // multiples through the same steps.
    const JobOutput radon = Stacked(demultiplied, model, true), cleanRadon = Stacked(primaries, model, true);
    const auto [keptRadon, leftRadon] = StackFigures(radon, clean, raw);
    std::cout << "with the Radon Demultiple the stack keeps " << keptRadon << " of the primaries' stack and "
              << leftRadon << " of what the multiples add to it; the line without multiples keeps "
              << StackFigures(cleanRadon, clean, raw).first << "\n";
    EXPECT_GT(keptRadon, 0.85);
    EXPECT_LT(leftRadon, 0.2);

    // The migrated section of the demultiplied stack against that of the line without multiples.
    const auto [keptMigrated, leftMigrated] =
        StackFigures(Migrated(stack, model), Migrated(clean, model), Migrated(raw, model));
    std::cout << "the migrated section keeps " << keptMigrated << " of the primaries' and " << leftMigrated
              << " of what the multiples add to it\n";
    EXPECT_GT(keptMigrated, 0.9);
    EXPECT_LT(leftMigrated, 0.1);
}

namespace {

/// Create Velocity Field on the shots, in depth below the highest station, of the model's water and the
/// sediments below: the water on the field's first 40 samples, 200 m.
TestData WaterAndSediments(const TestData& shots)
{
    TestJob job;
    SaveDataset(job.Project, "shots.sgy", shots);
    job.NewFlow()
        .Then<SbCreateVelocityField>({{"UseAuxiliaryGeometry", true},
                                      {"UseManualGeometry", false},
                                      {"UseCakelayeredModel", true},
                                      {"NbrOfCakeLayers", 2},
                                      {"CakeDepthSample1", 0},
                                      {"CakeVelocity1", 1500},
                                      {"CakeDepthSample2", 40},
                                      {"CakeVelocity2", 1800},
                                      {"IntervalVel", true},
                                      {"OutputVelocityinDepth", true},
                                      {"SimpleDepthInterval", 5},
                                      {"MaximumDepth", 600},
                                      {"ExtendVelocityField", true},
                                      {"ExtraLocs", 4},
                                      {"DepthSmoothingOperator", 0}})
        .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
    return RequireCompleted(job.Run());
}

/// The shots demultiplied in `field`, by the step's own tables or by the receiver tables that 2D Paraxial
/// ray tracing traces through the same field.
TestData Demultiplied(const TestData& shots, const TestData& field, const MarineLayers& model, bool ownTables)
{
    TestJob job;
    SaveDataset(job.Project, "shots.sgy", shots);
    if (!ownTables) {
        SaveDataset(job.Project, "field.sgy", field);
        job.NewFlow().Then<Sb2DParaxialRayTracing>({{"RayTraceReceivers", true},
                                                    {"NumberOfTimeSamples", 1000},
                                                    {"TimeSampleInterval", 0.002},
                                                    {"NbrOfRays", 121}});
        job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
            .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
        SaveDataset(job.Project, "tables.sgy", RequireCompleted(job.Run()));
    }
    job.NewFlow();
    job.Input(shots).Then<SbWaveEqDemultiple>({{"UseAuxiliaryTravelTimes", !ownTables}});
    LinkField(job, field);
    LinkPicks(job, [&model](const TraceHeaderValues& header) {
        return 1000 * model.Time(model.Events()[0], std::abs(header.Offset));
    });
    if (!ownTables)
        job.Flow.Link<SbSeismicFile>({{"FileName", "tables.sgy"}}).Named("Arrival Traveltimes");
    return RequireCompleted(job.Run());
}

} // namespace

// A field that Create Velocity Field makes in depth starts at the elevation of its datum, the highest
// source or receiver; the demultiple reads its first sample as the surface, as the ray tracing does, so that
// a line whose streamer and guns are towed 8 m deep is demultiplied alike by the step's own tables and by
// those of the ray tracing, and as where the field's datum is the sea surface.
TEST(MarineRoad, AFieldInDepthBelowItsDatumIsTheSameModelToTheDemultipleAndTheRayTracing)
{
    MarineLayers model;
    model.Shots = 4;
    const auto shotsAt = [&](double elevation, bool multiples) {
        TestData shots = model.ShotGathers(
            [multiples](const MarineLayers::Event& event) { return multiples || event.Primary; });
        shots.Change([elevation](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.SourceElevation = header.ReceiverElevation = static_cast<float>(elevation);
            header.CmpElevation = elevation;
            header.SourceEasting = header.ReceiverEasting = header.CmpEasting = 0;
        });
        DeclareStations(shots, static_cast<float>(model.Spacing));
        return shots;
    };
    const TestData primaries = shotsAt(0, false);
    std::map<bool, TestData> atSurface;
    for (const double elevation : {0.0, -8.0}) {
        const TestData shots = shotsAt(elevation, true);
        const TestData field = WaterAndSediments(shots);
        ASSERT_FLOAT_EQ(field.Description.StartValue, static_cast<float>(elevation));
        for (const bool ownTables : {true, false}) {
            SCOPED_TRACE(QString("elevation %1, %2")
                             .arg(elevation)
                             .arg(ownTables ? "own tables" : "tables of the ray tracing")
                             .toStdString());
            const TestData demultiplied = Demultiplied(shots, field, model, ownTables);
            EXPECT_LT(MultiplesLeft(shots, demultiplied, primaries, model), 0.12);
            if (elevation == 0) {
                atSurface[ownTables] = demultiplied;
                continue;
            }
            double largest = 0, peak = 0;
            for (std::size_t r = 0; r < demultiplied.Records.size(); ++r)
                for (int t = 0; t < demultiplied.Records[r].TraceCount(); ++t) {
                    const std::span<const double> samples = demultiplied.Records[r][t].Samples(),
                                                  surface = atSurface[ownTables].Records[r][t].Samples();
                    for (std::size_t m = 0; m < samples.size(); ++m) {
                        largest = std::max(largest, std::abs(samples[m] - surface[m]));
                        peak = std::max(peak, std::abs(surface[m]));
                    }
                }
            EXPECT_LE(largest, 1e-6 * peak);
        }
    }
}
