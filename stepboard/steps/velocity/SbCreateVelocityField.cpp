/*
 * Makes a velocity field as a dataset of traces, one record per line, from a velocity card or a
 * layer-cake model. InitializeJob checks the parameters, opens the sources, lays out the CMPs and
 * sets the output's description. ProcessRecord then fills a line with CakeModel or CardValues,
 * smooths and scales it, and places its traces. An empty m_geometryDataset marks the manual layout
 * of a single line. The order matters: the description needs the scanned geometry, and
 * ProcessRecord takes its sample count from the output dataset.
 */
#include "steps/velocity/SbCreateVelocityField.h"

#include "base/RecordBudget.h"
#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/velocity/FieldSmoothing.h"
#include "voklib/segy/SegyData.h"

#include <cmath>
#include <limits>

const StepInfo SbCreateVelocityField::Info{
    .Code = 2015,
    .Title = "Create Velocity Field",
    .Help = "VelocitiesSteps.html#CreateVelocityField",
    .Summary = "Makes a smoothed velocity field from a card or a layer-cake model, on the CMPs of a dataset "
               "or on a line of the user's.",
    .Links = RequiredLinks::Output,
    .Details =
        "<p>On a manual line the field's sampling is that of its parameters. With a linked geometry "
        "dataset it is that dataset's, or, in depth, follows from the elevations of its traces. The job "
        "learns it only as the step begins, so the steps after it are judged against what they receive "
        "when its segment starts, not at the job's start.</p>"
        "<p>On the CMPs of a 2-D dataset each trace of the field stands at the mean of its CMP's midpoints, "
        "which a feathered streamer scatters across the line. ExtendVelocityField adds CMPs beyond the ends "
        "of the line, out to its farthest source and receiver and ExtraLocs more, numbered on from its first "
        "and last CMPs, and gives the field a trace for every CMP number between them that no trace of the "
        "dataset gives. Each added CMP stands where its number places it: along the straight line fitted to "
        "the coordinates of the line's CMPs against their numbers, the dataset's CMP interval (or, without "
        "one, the fitted line's own step) from its neighbour, so that the extended field keeps the CMP "
        "interval that it declares, however the CMPs' own coordinates are rounded or scattered. A station "
        "within a fifth of a CMP interval of the last CMP added is covered by it.</p>"
        "<p>On a 3-D grid ExtendVelocityField adds locations to every line and lines to the grid, alike on "
        "every side, to one bin beyond the bin of the farthest source and receiver, as the survey numbers "
        "its bins from a corner or a centre, and ExtraLocs more. Each added CMP stands where its numbers "
        "place it on the plane fitted to the grid's CMPs.</p>"
        "<p>DepthSmoothingOperator smooths each trace down its depth or time: at its default of 20 it "
        "spreads a layer's velocity several samples up into the layer above. A field whose top layer must "
        "keep its own velocity, as the water of a marine line for the wave-equation demultiple, is made "
        "with DepthSmoothingOperator 0.</p>",
    .SurveyReads = STEPBOARD_SURVEY_GRID_READS " InlineSine InlineCosine",
};

SbCreateVelocityField::SbCreateVelocityField() : SbProcessingStep(Info) { VelocityPort.InUse = true; }

void SbCreateVelocityField::Describe(ParameterTable& table)
{
    table
        .Add("UseCakelayeredModel", UseCakelayeredModel,
             "values from the layer-cake model; else from the card")
        .Chooses(VelocityPort, !UseCakelayeredModel);
    table.Add("UseVelocitypicks", VelocityPort, "interpolate the values from the linked velocity card");
    table.Add("UseAuxiliaryGeometry", GeometryPort, "take the CMPs from the linked dataset");
    // A thousand bins beyond the farthest station is kilometres of margin; every extra location adds a
    // line as well, so the field grows with its square.
    table.Add("ExtraLocs", ExtraLocs, "locations, and lines, added beyond the farthest station")
        .Count()
        .Between(0, 1000)
        .CheckedIf(ExtendVelocityField, "with ExtendVelocityField on");
    table.Add("UseManualGeometry", UseManualGeometry, "lay out one line from the values below");
    // The limits on the manual line's values are tied to that layout, so a flow on a linked
    // dataset may keep zeros in them.
    table.Add("NbrOfLateralSamples", NbrOfLateralSamples, "traces of the manual line")
        .Count()
        .Above(0)
        .CheckedIf(UseManualGeometry, "with UseManualGeometry on");
    table.Add("FirstLateralSample", FirstLateralSample,
              "number of the first position of the manual line: its CMP location, or with a layer cake "
              "by lines its CMP line");
    table.Add("LateralInterval", LateralInterval, "distance between positions of the manual line")
        .Above(0)
        .CheckedIf(UseManualGeometry, "with UseManualGeometry on");
    table.Add("NbrOfDepthSamples", NbrOfDepthSamples, "samples of the manual line")
        .Count()
        .Above(0)
        .CheckedIf(UseManualGeometry, "with UseManualGeometry on");
    table.Add("FirstDepthSample", FirstDepthSample, "first sample of the manual line that is output")
        .Count()
        .AtLeast(0)
        .CheckedIf(UseManualGeometry, "with UseManualGeometry on");
    table.Add("DepthInterval", DepthInterval, "sample interval of the manual line, ms")
        .Above(0)
        .CheckedIf(UseManualGeometry, "with UseManualGeometry on");
    table.Add("ExtendVelocityField", ExtendVelocityField,
              "extend the CMPs of the dataset to cover all its sources and receivers");
    // Beyond a weight of a million a sample's own value is lost in the sums: the line is as smooth as it can
    // be.
    table.Add("LateralSmoothingOperator", LateralSmoothingOperator, "weight of the smoothing across a line")
        .Between(0, 1e6);
    table.Add("DepthSmoothingOperator", DepthSmoothingOperator, "weight of the smoothing down a trace")
        .Between(0, 1e6);
    // A velocity of 0 or below means nothing to the steps that read the field.
    table.Add("ScaleVelocities", ScaleVelocities, "factor of every output value").Above(0);
    table.Add("IntervalVel", IntervalVel, "output interval velocities");
    table.Add("RMSVel", RMSVel, "output RMS velocities, unless one of the others is chosen");
    table.Add("AverageVel", AverageVel, "output average velocities, unless interval velocities are chosen");
    table.Add("OutputVelocityinDepth", OutputVelocityinDepth,
              "with the CMPs of a dataset, sample in depth below the highest station");
    table.Add("SimpleDepthInterval", SimpleDepthInterval, "depth sample interval, m")
        .Above(0)
        .CheckedIf(!UseManualGeometry && OutputVelocityinDepth,
                   "with OutputVelocityinDepth on and UseManualGeometry off");
    table
        .Add("MaximumDepth", MaximumDepth,
             "depth below the highest station, m; at least one SimpleDepthInterval")
        .Above(0)
        .CheckedIf(!UseManualGeometry && OutputVelocityinDepth,
                   "with OutputVelocityinDepth on and UseManualGeometry off");
    table.Add("UseCMPLine", UseCMPLine, "manual layer-cake line: number the traces as CMP lines");
    table.Add("UseCMPLoc", UseCMPLoc, "manual layer-cake line: number them as CMP locations instead");
    table.Add("NbrOfCakeLayers", NbrOfCakeLayers, "layers of the layer-cake model")
        .Count()
        .AtLeast(1)
        .CheckedIf(UseCakelayeredModel, "with UseCakelayeredModel on");
    table.AddRows("CakeDepthSample%1", CakeDepthSamples, "first sample of each layer")
        .Matching({"CakeDepthSample"})
        .LeftOut("NbrOfCakeLayers", std::vector<int>{0});
    table.AddRows("CakeVelocity%1", CakeVelocities, "velocity of each layer")
        .Above(0)
        .CheckedIf(UseCakelayeredModel, "with UseCakelayeredModel on")
        .Matching({"CakeVelocity"})
        .LeftOut("NbrOfCakeLayers", 1500.0F);
}

bool SbCreateVelocityField::CanConnect(const KajStep& other) const
{
    return other.GetTypeCode() == GeometryPort.Code || other.GetTypeCode() == VelocityPort.Code;
}

bool SbCreateVelocityField::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    // ProcessRecord reads no input trace and makes its own, so records that arrive empty have to
    // reach it too.
    ProcessEmptyRecords();
    // CheckParameters comes first because OpenSources relies on its verdict: with
    // UseManualGeometry off it opens the geometry port, and without the cake model it loads the
    // card.
    if (!CheckParameters() || !OpenSources())
        return false;
    // Interval outranks average and average outranks RMS, so with all three flags on the field
    // holds interval velocities. With none on it holds RMS velocities.
    m_kind = IntervalVel ? VelocityKind::Interval : AverageVel ? VelocityKind::Average : VelocityKind::Rms;
    // Groups as (no dataset, or not 3-D) ? 2 : 3, so a manual line counts as 2-D. Testing for the
    // dataset first keeps an empty one from being dereferenced.
    m_dimension = !m_geometryDataset || m_geometryDataset->Dimension != 3 ? 2 : 3;
    if (m_geometryDataset && !BuildGeometry())
        return false;

    if (InDepth())
        Console()->Message(QString("The highest elevation of all sources/Receivers found in your data is %1, "
                                   "and it will be used as datum surface")
                               .arg(m_geometry.HighestElevation(), 0, 'g'));
    // Tested while the count is still a double, because FieldDescription turns it into an int. A
    // MaximumDepth of 1e9 at an interval of 0.1 would be about 1e10 samples, beyond a 32-bit int.
    if (InDepth() && !TraceHolds(DepthSamples()))
        return Refuse(
            QString("MaximumDepth %1 at a SimpleDepthInterval of %2 gives traces of %3 samples from "
                    "the highest station down, more than a trace may hold")
                .arg(MaximumDepth)
                .arg(SimpleDepthInterval, 0, 'g')
                .arg(DepthSamples(), 0, 'f', 0));
    const DatasetDescription field = FieldDescription();
    // A depth of less than one interval floors to no sample: 3 m at an interval of 5 m, with all
    // stations at one elevation, gives 0.
    if (field.SamplesPerTrace < 1)
        return Refuse("MaximumDepth must be at least one SimpleDepthInterval");
    // ProcessRecord holds a whole line in one work array, so the budget is judged by the line:
    // 2000 traces of 1500 samples are 3 million floats, or 12 MB.
    if (const QString beyond = RecordBeyondBudget(
            field.TracesPerRecord, field.SamplesPerTrace,
            QString("%1 traces of %2 samples").arg(field.TracesPerRecord).arg(field.SamplesPerTrace));
        !beyond.isEmpty())
        return Refuse(QString("a line of the field, with ExtraLocs %1, is %2").arg(ExtraLocs).arg(beyond));
    // Set last, when no check is left that could refuse the job. RegisterOutputHeaders and
    // ProcessRecord work through this dataset.
    SetOutputDataset(std::make_shared<SeismicData>(field, Console()));
    return true;
}

bool SbCreateVelocityField::CheckParameters()
{
    const bool linksGeometry = GeometryPort.InUse && LinkedDatasetStep(GeometryPort);
    if (UseManualGeometry && linksGeometry)
        return Refuse("the geometry is defined manually, and also linked as a seismic file");
    if (!UseManualGeometry && !linksGeometry)
        return Refuse("the geometry is neither defined manually nor linked as a seismic file");
    if (!UseCakelayeredModel && !(VelocityPort.InUse && LinkedCardStep(VelocityPort)))
        return Refuse("the velocities come from a card, but no velocity function is linked");
    // CakeModel indexes both lists up to NbrOfCakeLayers - 1 with no test of its own, so lists
    // that are too short have to be refused here.
    if (UseCakelayeredModel && !HasRows("NbrOfCakeLayers", NbrOfCakeLayers, CakeDepthSamples, CakeVelocities))
        return false;
    if (!UseManualGeometry)
        return true;
    // The limit is 268435456 values. The product is formed in double, where it cannot wrap as an
    // int would. Samples skipped before FirstDepthSample count too: 1000 traces of 500 + 2000
    // samples make 2.5 million.
    constexpr double mostValues = 1 << 28;
    return static_cast<double>(NbrOfLateralSamples) * (FirstDepthSample + NbrOfDepthSamples) <= mostValues ||
           Refuse("the manual geometry has too many samples");
}

bool SbCreateVelocityField::OpenSources()
{
    // Both sources are emptied first, so that a second start of the job carries nothing over.
    // Later code takes an empty m_geometryDataset for a manual line, so a stale one would change
    // the layout.
    m_geometryDataset = {};
    m_card = {};
    if (!UseManualGeometry && !m_geometryDataset.Open(*this, GeometryPort))
        return false;
    // The cake model needs no card and m_card stays empty, so code that reads the card must stay
    // behind a test of UseCakelayeredModel.
    if (UseCakelayeredModel)
        return true;
    if (!m_card.Load(*this, VelocityPort))
        return false;
    WarnIfEmpty(*this, VelocityPort, m_card.Get());
    return true;
}

bool SbCreateVelocityField::BuildGeometry()
{
    m_geometryInterval = m_geometryDataset->SampleInterval;
    m_geometrySamples = m_geometryDataset->SamplesPerTrace;
    if (!m_geometry.Scan(*this, m_geometryDataset))
        return false;

    // An interval is taken if it lies above 0 and below 1e6. Otherwise, NaN included, the
    // extension gets 0 for "none", and a 2-D line falls back on the step of its fitted line.
    const double interval = m_geometryDataset->CmpInterval;
    const FieldExtension extension{ExtendVelocityField, ExtraLocs,
                                   interval > 0 && interval < 1e6 ? interval : 0};
    if (m_dimension == 3) {
        if (!m_geometry.BuildGrid(*this, Survey(), m_geometryDataset->Grid, extension))
            return false;
    } else {
        // The extension follows one line's CMPs out to the stations beyond its ends.
        if (const auto [least, greatest] = m_geometry.CmpLines(); ExtendVelocityField && least != greatest)
            return Refuse(QString("ExtendVelocityField extends a 2-D field along one CMP line, and the "
                                  "geometry, the dataset linked to the \"%1\" port, holds CMP lines %2 to %3")
                              .arg(GeometryPort.Label)
                              .arg(least)
                              .arg(greatest));
        m_geometry.BuildLine(extension);
    }
    // Without a location the field would have no trace to write, so an empty geometry is refused
    // here, before the field is described.
    if (m_geometry.LocationsPerLine() > 0)
        return true;
    PortMismatch empty{.Words = "the geometry holds no CMPs", .Named = m_geometryDataset.Named(), .Trace = 0};
    empty.Differences.push_back(
        {"records", QString::number(m_geometryDataset->NumberOfRecords()), "1", "the field's at least"});
    return Refuse(empty.Told());
}

DatasetDescription SbCreateVelocityField::FieldDescription() const
{
    using Key = TraceHeaderKey;
    DatasetDescription field{.Kind = DatasetKind::VelocityField, .SampleFormatCode = SampleFormat::IeeeFloat};
    if (!m_geometryDataset) {
        field.SortKeys = {Key::SourceLine, Key::TraceNumber, Key::None, Key::None, RecordFlag::OnPrimary};
        field.SampleInterval = DepthInterval;
        field.SamplesPerTrace = NbrOfDepthSamples;
        // The start is a sample number on a manual line, whereas a field in depth starts at the
        // elevation of its datum.
        field.StartValue = static_cast<float>(FirstDepthSample);
        field.Records = 1;
        field.TracesPerRecord = field.TotalTraces = NbrOfLateralSamples;
        field.CmpInterval = LateralInterval;
        return field;
    }

    const SegyData& geometry = *m_geometryDataset;
    field.Dimension = m_dimension;
    field.SortKeys = {Key::CmpLine, Key::CmpLocation, Key::None, Key::None, RecordFlag::OnPrimary};
    field.HeaderKeys = geometry.HeaderKeys;
    field.CmpInterval = geometry.CmpInterval;
    field.Grid = geometry.Grid;
    if (m_dimension == 3) {
        // The survey's bin sizes replace the spacings that came with the dataset's grid, so this
        // must follow the copy of that grid.
        const SurveyRecord survey = Survey();
        field.Grid.LocationSpacing = survey.InlineBinSize;
        field.Grid.LineSpacing = survey.CrosslineBinSize;
    }
    if (OutputVelocityinDepth) {
        field.SampleInterval = SimpleDepthInterval;
        field.SamplesPerTrace = numerics::truncate_to(DepthSamples());
        field.StartValue = m_geometry.HighestElevation();
    } else {
        field.SampleInterval = m_geometryInterval;
        field.SamplesPerTrace = m_geometrySamples;
    }
    field.Records = static_cast<int>(m_geometry.Lines().size());
    field.TracesPerRecord = m_geometry.LocationsPerLine();
    for (const std::vector<FieldCmp>& line : m_geometry.Lines()) {
        // Summed line by line because ProcessRecord writes as many traces as a line has CMPs;
        // Records times TracesPerRecord would give the same total if all lines were equally long.
        field.TotalTraces += static_cast<int>(line.size());
        for (const FieldCmp& cmp : line) {
            field.Ranges[Key::CmpLine].Include(cmp.Line);
            field.Ranges[Key::CmpLocation].Include(cmp.Location);
        }
    }
    return field;
}

// A trace of the field is one that a dataset of its kind can hold.
bool SbCreateVelocityField::TraceHolds(double samples)
{
    // This guard has to precede the cast below, as converting a double beyond the range of int is
    // undefined behaviour in C++.
    if (samples > std::numeric_limits<int>::max())
        return false;
    DatasetDescription trace{.Kind = DatasetKind::VelocityField, .SampleFormatCode = SampleFormat::IeeeFloat};
    trace.SamplesPerTrace = static_cast<int>(samples);
    return SegyData::CanHold(SegyFormat(), trace);
}

double SbCreateVelocityField::DepthSamples() const
{
    // The trace starts at the highest station, so the range of elevations is added to
    // MaximumDepth: 3000 + 120 at an interval of 10 gives 312 samples. The sum stays a double for
    // TraceHolds, and a part interval at the foot is dropped.
    const double depth = static_cast<double>(MaximumDepth) + m_geometry.ElevationRange();
    return std::floor(depth / SimpleDepthInterval);
}

void SbCreateVelocityField::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation, CmpLine, CmpLocation, Offset})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

bool SbCreateVelocityField::ProcessRecord()
{
    const int lineIndex = CurrentRecordNumber() - 1;
    // Stands for the CMPs of a manual line and must live as long as cmps, which then refers to it.
    // CardValues reads the empty list as the sign of a manual line.
    const std::vector<FieldCmp> none;
    const bool fromDataset = static_cast<bool>(m_geometryDataset);
    // A record beyond the lines that were built gets no trace and is no error. The test also
    // guards the index into Lines below.
    if (fromDataset && (lineIndex < 0 || lineIndex >= std::ssize(m_geometry.Lines())))
        return true;
    const std::vector<FieldCmp>& cmps = fromDataset ? m_geometry.Lines()[lineIndex] : none;
    const int traces = fromDataset ? static_cast<int>(cmps.size()) : NbrOfLateralSamples;
    const int samples = Output().Dataset->SamplesPerTrace;
    Output().Resize(traces);

    numerics::WorkArray<float, 2> field(samples, traces);
    if (UseCakelayeredModel) {
        // The model is the same at every position, so the line needs no smoothing across.
        std::vector<float> model = CakeModel(samples);
        // One trace is smoothed and then copied, so the work of smoothing does not grow with the
        // number of traces.
        SmoothDown(model, DepthSmoothingOperator);
        for (int position = 0; position < traces; ++position)
            std::ranges::copy(model, field[position].begin());
    } else {
        CardValues(cmps, field, traces, samples);
        SmoothAcross(field, traces, LateralSmoothingOperator);
        for (int position = 0; position < traces; ++position)
            SmoothDown(field[position], DepthSmoothingOperator);
    }

    for (int position = 0; position < traces; ++position) {
        const std::span<float> values = field[position];
        // Scaling comes after the smoothing, which therefore works on the values as the card or
        // the model gives them.
        for (float& value : values)
            value *= ScaleVelocities;
        SeismicTrace& trace = Output()[position];
        // Has to come before PlaceTrace, which sets just the words that its layout knows and
        // leaves the others as the reset left them.
        trace.ResetHeader();
        PlaceTrace(trace, position, fromDataset ? &cmps[position] : nullptr);
        trace.SetSampleCount(samples);
        trace.SetSamples(values);
    }
    return true;
}

void SbCreateVelocityField::CardValues(const std::vector<FieldCmp>& cmps,
                                       numerics::WorkArray<float, 2>& field, int traces, int samples) const
{
    if (cmps.empty()) {
        const int firstLine = m_card->MinimumLine();
        // The function is evaluated from its first sample and its front is cut off in the copy
        // below: a FirstDepthSample of 100 with 500 output samples evaluates 600 values and keeps
        // 100 to 599. One buffer serves all positions.
        std::vector<float> function(FirstDepthSample + samples);
        for (int position = 0; position < traces; ++position) {
            const double location = static_cast<double>(FirstLateralSample + position) * LateralInterval;
            m_card->FunctionAtKeys({.Dimension = 2, .Key1 = static_cast<double>(firstLine), .Key2 = location},
                                   {m_kind, DepthInterval}, function);
            std::copy_n(function.begin() + FirstDepthSample, samples, field[position].begin());
        }
        return;
    }
    for (int position = 0; position < traces; ++position) {
        // In depth the card's function is read in time first and then converted; in time it goes
        // straight into the trace at the linked dataset's interval.
        if (InDepth())
            DepthFunction(cmps[position], field[position]);
        else
            m_card->FunctionAtKeys({m_dimension, cmps[position].Line, cmps[position].Location,
                                    cmps[position].Easting, cmps[position].Northing},
                                   {m_kind, m_geometryInterval}, field[position]);
    }
}

// The function in time at the CMP becomes one of depth from the CMP down. Samples above the CMP, between
// the datum and its elevation, take the first value below it.
void SbCreateVelocityField::DepthFunction(const FieldCmp& cmp, std::span<float> samples) const
{
    // Counted in time samples of the linked dataset, not in the depth samples of the output;
    // TimeToDepth leads from one to the other.
    std::vector<float> velocities(m_geometrySamples);
    m_card->FunctionAtKeys({m_dimension, cmp.Line, cmp.Location, cmp.Easting, cmp.Northing},
                           {m_kind, m_geometryInterval}, velocities);
    std::vector<float> depths(samples.size());
    TimeToDepth(velocities, m_geometryInterval, m_kind, SimpleDepthInterval, depths);

    const auto aboveCmp = static_cast<float>(std::abs(cmp.Elevation - m_geometry.HighestElevation()));
    // A CMP 20 m below the datum at an interval of 5 m has 4 samples above it. The count stops at
    // the trace's length and the index for top at the last sample, for a CMP that lies deeper than
    // the trace reaches. That last sample exists, since InitializeJob refuses a field with less
    // than one.
    const int datumSamples =
        std::min(numerics::truncate_to(aboveCmp / SimpleDepthInterval), static_cast<int>(samples.size()));
    const float top = depths[std::min<size_t>(datumSamples + 1, depths.size() - 1)];
    for (int sample = 0; sample < std::ssize(samples); ++sample)
        samples[sample] = sample < datumSamples ? top : depths[sample];
}

// Walks down the samples and enters the next layer when its first sample is reached. With layers
// from 0, 100 and 250 at 1500, 2000 and 3000, samples 0 to 99 get 1500, 100 to 249 get 2000 and
// the rest 3000. Layers are taken in the order of the list, so their first samples must ascend.
// The first layer begins at the top whatever its own entry says.
std::vector<float> SbCreateVelocityField::CakeModel(int samples) const
{
    std::vector<float> model(samples);
    float velocity = CakeVelocities.front();
    int layer = 1;
    for (int sample = 0; sample < samples; ++sample) {
        if (NbrOfCakeLayers > 1 && CakeDepthSamples[layer] <= sample) {
            velocity = CakeVelocities[layer];
            // The index stops at the last layer, which keeps the test above within the lists. From
            // there on the same velocity is merely set again.
            layer = std::min(layer + 1, NbrOfCakeLayers - 1);
        }
        model[sample] = velocity;
    }
    return model;
}

void SbCreateVelocityField::PlaceTrace(SeismicTrace& trace, int position, const FieldCmp* cmp) const
{
    TraceHeaderValues& header = trace.Header;
    header.TraceType = LiveTraceType;
    // A linked geometry brings its own numbers and coordinates, so this branch returns before the
    // manual numbering can overwrite them.
    if (cmp) {
        header.CmpLine = cmp->Line;
        header.CmpLocation = cmp->Location;
        // Along a 2-D line the CMP and the CMP location hold the same number.
        if (m_dimension == 2)
            header.Cmp = cmp->Location;
        header.CmpEasting = cmp->Easting;
        header.CmpNorthing = cmp->Northing;
        header.CmpElevation = cmp->Elevation;
        return;
    }

    // Each position is numbered from FirstLateralSample, and each trace is its own CMP.
    const int number = FirstLateralSample + position;
    // Traces count from 0, so the trace at position 3 with an interval of 25 has an offset of 75,
    // whatever number FirstLateralSample gives it.
    header.TraceNumber = position;
    header.Offset = static_cast<float>(position) * LateralInterval;
    if (!UseCakelayeredModel) {
        // The card's lowest line is also the one from which CardValues reads the functions, so
        // header and values agree.
        header.SourceLine = header.ReceiverLine = m_card->MinimumLine();
        header.CmpLine = header.SourceLine;
        header.Cmp = header.CmpLocation = number;
        return;
    }
    header.SourceLine = header.ReceiverLine = 1;
    if (UseCMPLoc) {
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = number;
    } else {
        header.CmpLine = number;
        header.Cmp = header.CmpLocation = 1;
    }
}

// A manual geometry fixes the field's depth axis; a linked one gives it from the elevations or the
// sampling of its own traces, which the job reads only at its start.
bool SbCreateVelocityField::DescribeGiven(DatasetDescription& data) const
{
    if (!UseManualGeometry)
        return false;
    // These values repeat the manual branch of FieldDescription. The two must be changed together,
    // or the job would start with a shape other than the one announced.
    data.Kind = DatasetKind::VelocityField;
    data.SampleInterval = DepthInterval;
    data.SamplesPerTrace = NbrOfDepthSamples;
    data.StartValue = static_cast<float>(FirstDepthSample);
    return true;
}
