// What a step of the catalogue needs beside its defaults to run on shot gathers, as the catalogue's tests
// that walk every step give it: settings, a card or second dataset linked to it, records of its own in
// place of the shots, a step before it, the kind of survey.
#pragma once

#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/noise/RecordEditSettings.h"
#include "steps/radon_taup/WaveEqSurvey.h"
#include "support/cards/FlexFixture.h"
#include "support/cards/FunctionCards.h"
#include "support/cards/GainCards.h"
#include "support/cards/MuteCards.h"
#include "support/cards/StationCards.h"
#include "support/cards/VelocityCards.h"
#include "support/cards/VspCards.h"
#include "support/flow/CmpLines.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/DepthShots.h"
#include "support/flow/LinkedDatasets.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/ResidualFunctions.h"
#include "support/flow/SurfaceConsistentSpectra.h"
#include "support/flow/TestJob.h"
#include "support/sps/SpsSurvey.h"
#include "support/sps/VspSurvey.h"

#include <map>
#include <optional>

/// What a step needs beside its defaults to run on the shots: settings, and what is linked to it.
struct Needs
{
    Settings Parameters;
    /// Links what the step reads, a card or a second dataset, once it stands last in the flow.
    void (*Feed)(TestJob& job) = nullptr;
    /// Records of its own in place of the shots, where the step takes others.
    TestData (*Input)() = nullptr;
    /// A step before it that makes what it takes: slices, a transform.
    int Before = 0;
    SurveyType Survey = SurveyType::TwoD;
    /// The shots as the step takes them, where it takes them otherwise described or sorted.
    TestData (*OfShots)(TestData shots) = nullptr;
};

namespace step_needs {

/// A small stacked cube, read a record to a CMP line.
inline TestData Cube()
{
    TestData cube = MakeCube({});
    cube.UpdateDescription();
    return cube;
}

/// The cube's time slices.
inline TestData CubeSlices()
{
    const CubeShape shape;
    return SlicesOf(MakeCube(shape), shape.Lines, shape.Locations, shape.Samples);
}

/// The cube's time slices read back a record to a CMP line, a trace to a slice, as the slices' own steps
/// take them.
inline TestData CubeSlicesByLine()
{
    const TestData slices = CubeSlices();
    std::map<int, SeismicRecord> lines;
    for (const SeismicRecord& record : slices.Records) {
        for (const SeismicTrace& trace : record)
            lines[static_cast<int>(trace.Header.CmpLine)].AddTrace(trace);
    }
    TestData byLine{slices.Description, {}};
    for (auto& [line, record] : lines)
        byLine.Records.push_back(std::move(record));
    using enum TraceHeaderKey;
    byLine.Description.SortKeys = {CmpLine, SliceNumber, None, None, RecordFlag::OnPrimary};
    byLine.UpdateDescription();
    return byLine;
}

/// The shots with every trace at an offset of 100 m, as a common-offset section.
inline TestData CommonOffset(TestData shots)
{
    return shots.Change([](SeismicTrace& trace) { trace.Header.Offset = 100; });
}

/// The shots as VSP records of a source each, sorted as the VSP steps take them: receiver k 100 m times k
/// down the well.
inline TestData WellShots(TestData shots)
{
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile);
        header.VspMeasuredDepth = header.ReceiverDepth = 100 * header.Channel;
    });
    using enum TraceHeaderKey;
    shots.Description.SortKeys = {SourceLine, SourceLocation, VspMeasuredDepth, None,
                                  RecordFlag::OnSecondary};
    shots.UpdateDescription();
    return shots;
}

/// First arrivals 10 ms a receiver later from 100 ms.
inline void LinkArrivals(TestJob& job)
{
    LinkFirstArrivals(job, [](const SeismicTrace& trace) -> std::optional<double> {
        return 100 + 10.0 * trace.Header.Channel;
    });
}

/// SPS point and relation files of a line that the shots were recorded along.
inline void LinkLine(TestJob& job) { SpsLine{.Shots = 2, .Channels = 24}.Link(job); }

/// The shots with the source line of the SPS line's shots.
inline TestData LineShots(TestData shots)
{
    return shots.Change([](SeismicTrace& trace) { trace.Header.SourceLine = 20; });
}

/// A line definition through the shots' line.
inline void LinkDefinedLine(TestJob& job) { LinkLineDefinition(job, {{0, 0}, {2000, 0}}); }

/// The input at half its amplitudes, as the second dataset.
inline void LinkHalfTwin(TestJob& job)
{
    TestData half = job.InputData;
    half.Change([](SeismicTrace& trace) {
        for (double& sample : trace.Samples())
            sample /= 2;
    });
    SaveDataset(job.Project, "half.sgy", half);
    job.Flow.Link<SbSeismicFile>({{"FileName", "half.sgy"}});
}

/// What steps need to run on the shots: a report's name, a pilot shorter than the traces, the record edits'
/// windows, a card or a second dataset.
} // namespace step_needs

/// What steps need to run on the shots: a report's name, a pilot shorter than the traces, the record edits'
/// windows, a card or a second dataset.
inline const std::map<int, Needs>& Given()
{
    using namespace step_needs;
    static const std::map<int, Needs> given{
        {112, {{{"OutputOffset", true}, {"ApplyLMO", true}}, LinkAllOutputs}},
        {413, {{}, nullptr, Cube}},
        {421, {{}, nullptr, CubeSlicesByLine}},
        {504, {{}, LinkTwin}},
        {505, {{{"MaxPcentChange", 60}}, LinkHalfTwin}},
        {520, {{{"PilotLength", 1000}}}},
        {521, {SignalToNoise}},
        {525, {DominantFrequency}},
        {526, {FrequencyRange}},
        // A volume of 7 lines of 9 locations, a third of them left out.
        {531,
         {{},
          nullptr,
          [] { return CmpLines(7, 9, [](int line, int location) { return (line + location) % 3 == 0; }); }}},
        {603,
         {{{"DoAGC", false}, {"SpecifyTraceSpacing", 1}, {"TraceSpacing", 10}}, LinkOneSideOfTheWavenumbers}},
        {631, {{}, LinkPilots}},
        {632, {{}, LinkPilots}},
        {638, {{}, LinkWaterModel, [] { return ShotGathers(); }}},
        {639, {{{"NoiseThreshold", 4}, {"ExclusionZonePercent", 30}}, nullptr, CubeSlices}},
        {641, {{}, nullptr, Cube}},
        {647, {{}, LinkTwin, nullptr, 644}},
        {702, {{{"X1", 0}, {"Y1", 0}, {"X2", 0}, {"Y2", 5000}, {"X3", 5000}, {"Y3", 0}}}},
        {703, {{{"FileName", "fold.bsf"}}, DescribeGrid}},
        {705, {{}, LinkDefinedLine}},
        {709, {{}, LinkLine}},
        {716, {{}, LinkNavigation}},
        {717, {{}, LinkLine}},
        {718, {{}, LinkLine}},
        {722,
         {{},
          [](TestJob& job) {
              FlexEveryTrace(job);
              job.Flow.Link<SbFlexLocations>({{"FileName", "flex.dat"}});
          }}},
        {724, {.Feed = LinkLine, .OfShots = LineShots}},
        {901, {.Parameters = {{"DMO_Velocity", 2000}}, .OfShots = CommonOffset}},
        {910,
         {{{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}},
          [](TestJob& job) {
              SaveDataset(job.Project, "field.sgy", ShotDepthField());
              // The shots themselves, their stations declared, as the prestack data that give the positions.
              TestData prestack = job.InputData;
              DeclareStations(prestack, 10);
              SaveDataset(job.Project, "prestack.sgy", prestack);
              job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
                  .Link<SbSeismicFile>({{"FileName", "prestack.sgy"}});
          },
          DepthShot}},
        {911, {DatumingSettings, [](TestJob& job) { LinkTables(job, DatumingTables()); }, DatumingShot}},
        {912, {{}, LinkVelocityFile}},
        {914,
         {DepthGrid, [](TestJob& job) { LinkDepthTables(job, ShotSourceTable(), ShotReceiverTable()); },
          DepthShot}},
        {906, {{{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", 10}}}},
        // The 3-D shot's source position traced in the velocity cube.
        {915,
         {{{"RayTraceSources", true}},
          [](TestJob& job) {
              SaveDataset(job.Project, "field.sgy", cube::VelocityCube());
              SaveDataset(job.Project, "stations.sgy", cube::PositionsOf({cube::Source}));
              job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
                  .Link<SbSeismicFile>({{"FileName", "stations.sgy"}});
          },
          [] { return cube::CubeShot(20); },
          0,
          SurveyType::ThreeD}},
        {917,
         {DepthGrid,
          [](TestJob& job) {
              SaveDataset(job.Project, "sources.sgy", CubeSourceTable());
              SaveDataset(job.Project, "receivers.sgy", CubeReceiverTable());
              job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}})
                  .Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
          },
          [] { return cube::CubeShot(); }, 0, SurveyType::ThreeD}},
        {1006, {{}, [](TestJob& job) { LinkGammas(job, 2); }}},
        {1010, {{}, LinkDefinedLine}},
        {1012, {{}, LinkDefinedLine}},
        {1102, {{}, [](TestJob& job) { LinkSurgicalMute(job); }}},
        {1213, {{{"FileName", "energy.txt"}}, [](TestJob& job) { LinkFlatEarlyMute(job, 40); }}},
        {1214, {{{"FileName", "report.txt"}}}},
        {1217, {{{"SignatureType", 103}, {"UseRemoveDCBias", 1}, {"DCUseGatherAverage", 1}}}},
        {1218, {{{"ReportFileName", "report.txt"}}}},
        // Correlated with the input at half its amplitudes as the pilot.
        {1330, {{{"PilotType", 1}, {"UseAuxiliaryPilot", true}, {"PilotLength", 100}}, LinkHalfTwin}},
        {1331, {{{"FileName", "header.txt"}}, WriteTextHeader}},
        {1811, {{{"WindowStart", 100}, {"WindowStop", 600}, {"MaximumStatic", 8}}, LinkLineStatics}},
        // The midpoint, source and receiver stacks at the statics it finds, written to the following dataset;
        // at its defaults it writes the cards alone.
        {1814, {{{"PilotStackType", 7}}, LinkLineStatics}},
        {2013, {{{"OffsetStart1", 0}, {"OffsetStop1", 100}, {"Velocity1", 1500}}}},
        // A field of 2000 m/s at each CMP of the stack, which gives the geometry.
        {2015, {FieldOverLinkedGeometry, LinkTwin, StackLine}},
        // Functions picked from the depth field into a velocity card; the field, interpolated from the card.
        {2009, {{}, LinkVelocityFile, ShotDepthField}},
        {2020, {{}, LinkVelocityFile}},
        {2017, {{{"MaxOffset", 230}, {"MaxShift", 20}}}},
        {2018, {{}, [](TestJob& job) { LinkFunctions(job); }}},
        {2310, {{{"OffsetBin", 10}}}},
        {2202, {.Feed = LinkArrivals, .OfShots = WellShots}},
        {2204, {{}, LinkStandardVspGeometry}},
        {2209, {.Feed = LinkArrivals, .OfShots = WellShots}},
        // The spectra of the input as recorded from 0 ms, the same whatever the input's delay.
        {2311,
         {{},
          [](TestJob& job) {
              const float start = job.InputData.Records.at(0)[0].Header.StartTime;
              LinkSpectra(job, SurfaceConsistentSpectra(RecordedFrom(job.InputData, -start)));
          }}},
    };
    return given;
}
