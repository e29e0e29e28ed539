/*
 * Makes one traveltime table per source or receiver position of a 2-D line and writes each as a
 * record, one trace per lateral node. InitializeJob has BuildModel read the velocity field,
 * collect the positions from the prestack index, lay them along the field, settle the ray settings
 * and sample the recording surface; a failed check refuses the job. The model it leaves is what
 * the records share and only read. ProcessRecord takes the position of its record number, has
 * TraceFan trace the rays, and FillTraces writes the times and headers. BuildModel's order
 * matters, since its later stages read what the earlier ones left.
 */
#include "steps/raytracing/Sb2DParaxialRayTracing.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Statistics.h"
#include "steps/kit/Banner.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/raytracing/PrestackPositions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

// The text for the user repeats limits that the code below holds: the fifth of the spacing is the
// 0.2F in LinePlaces::Fit, the reading from the last trace is OrientField, and the positions that
// get no table are cut in KeepWithinField. A change to one of these needs the matching change
// here.
const StepInfo Sb2DParaxialRayTracing::Info{
    .Code = 910,
    .Title = "2D Paraxial ray tracing",
    .Help = "MigrationSteps.html#TwoDimensionalParaxialRayTracing",
    .Summary = "Makes a traveltime table for each source or receiver position of a 2-D line by paraxial ray "
               "tracing through a velocity field.",
    .MultiThread = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>What it gives, traveltime tables and their depth sampling, follows from the linked velocity "
        "field, its sampling and the spacing of its traces. The job learns it only as the step begins, so "
        "the steps after it are judged against what they receive when its segment starts, not at the job's "
        "start.</p>"
        "<p>The velocity traces lie along the line at the distances between their CMP coordinates. A field "
        "laid out on a manual line of Create Velocity Field has none: its traces are read at the distances "
        "in their Offset, which that step writes, or, with SetCmpInterval, CmpInterval apart. The positions "
        "lie at their distance from the first velocity trace's CMP coordinates, which on a manual line are "
        "easting and northing 0; a field whose coordinates run against the positions' numbers is taken from "
        "its last trace, and the console says so.</p>"
        "<p>A position before the field's first trace is refused; positions past its last get no table, and "
        "the console names the field, the prestack data, the ports they are linked to, and how far the "
        "field and the positions reach. A migration over such tables says which of its traces then add "
        "nothing. The tables place their positions at one spacing from the first, the mean of the line: on a "
        "line that lacks a shot or a station within it, the spacing is the one that the neighbouring "
        "positions keep, and each place the line lacks gets a table at a position between its neighbours, "
        "which the console names. Positions that lie farther than a fifth of the spacing from its places, "
        "or two at one place, are refused, naming the position, both places and the prestack data's "
        "port.</p>"
        "<p>The field's first sample is the surface, from which the tables' depths count down, whatever "
        "depth or elevation its description gives that sample: a field that Create Velocity Field makes in "
        "depth starts at its datum's elevation, and its rays start at that surface.</p>"
        "<p>With RecordSurface each position lies at the depth that the SrcElevationHeaderValue header of "
        "the velocity traces gives at its place, Receiver easting unless set: a position that it lays below "
        "the field's last depth is refused, naming the position, its depth and the header. A node that no "
        "ray reaches, as those above a position's depth, holds 1.0e12 ms.</p>"
        "<p>The positions are read from the prestack data's index, not from its traces: the index must "
        "hold their line, location, easting and northing. A dataset indexed without them, as a Segy Import "
        "that sorts by field file alone indexes it, is refused, naming the columns and the Index flags of "
        "a Segy Import step (IndexSourceEasting and the rest) that rebuild the index with them.</p>",
};

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

// One position of the line, as CollectPositions meets it in the index or as LinePlaces::Filled
// makes it for a lacking place. CollectPositions fills the first five fields by their order, so a
// field put between them would shift the values.
struct SourceReceiverPosition
{
    // Line and then Location set the order of the positions, and with it the record that each
    // table becomes.
    float Line = 0;
    float Location = 0;
    // The coordinates, not the numbers, decide whether two traces share a position and where it
    // lies along the field.
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    /// Of the prestack data, from 1, where the position was first met; 0 for a place that the line lacks.
    int Record = 0;
    int Trace = 0;
    /// A place that the line lacks, given a position between its neighbours: Record and Trace are the
    /// neighbour's before it.
    bool Lacked = false;
};

float Distance(double fromEasting, double fromNorthing, const SourceReceiverPosition& to)
{
    return static_cast<float>(numerics::distance2d(fromEasting, fromNorthing, to.Easting, to.Northing));
}

/// The distance from the first velocity trace, negative behind it, as seen from the last.
float LateralOf(const TraceHeaderValues& first, const TraceHeaderValues& last,
                const SourceReceiverPosition& position)
{
    const float distance = Distance(first.CmpEasting, first.CmpNorthing, position);
    const double along = (position.Easting - first.CmpEasting) * (last.CmpEasting - first.CmpEasting) +
                         (position.Northing - first.CmpNorthing) * (last.CmpNorthing - first.CmpNorthing);
    return along < 0 ? -distance : distance;
}

/// A position that lies off every place at the line's spacing, or at one that an earlier position holds.
struct Misfit
{
    std::size_t Position = 0;
    float Lateral = 0;
    float Place = 0;
    bool Taken = false;
};

/// The places at one spacing along the line, from the first position to the last, that the positions
/// take.
class LinePlaces
{
public:
    // Needs one position at least, since it takes the front and the back. It keeps a view of the
    // positions and references to the two headers, so those must outlive it and the positions must
    // not be replaced while it is still asked about them.
    LinePlaces(std::span<const SourceReceiverPosition> positions, const TraceHeaderValues& firstTrace,
               const TraceHeaderValues& lastTrace, float firstLateral)
        : m_positions(positions), m_firstTrace(firstTrace), m_lastTrace(lastTrace),
          m_firstLateral(firstLateral),
          m_reach(Distance(positions.front().Easting, positions.front().Northing, positions.back()))
    {}

    /// Lays the positions at `steps` spacings from the first to the last: none, or the first that lies
    /// off its nearest place or at one that an earlier position holds.
    std::optional<Misfit> Fit(int steps)
    {
        m_spacing = m_reach / static_cast<float>(steps);
        m_placed.assign(static_cast<std::size_t>(steps) + 1, {});
        m_held.assign(m_placed.size(), false);
        for (std::size_t k = 0; k < m_positions.size(); ++k) {
            std::size_t place = k == 0 ? 0 : m_placed.size() - 1;
            if (k > 0 && k + 1 < m_positions.size()) {
                const float lateral = LateralOf(m_firstTrace, m_lastTrace, m_positions[k]);
                // The clamp keeps a position that lies before the first or past the last on an
                // existing place, so that it fails the distance test below instead of indexing
                // outside the places.
                const double nearest =
                    std::clamp(std::round(static_cast<double>(lateral - m_firstLateral) / m_spacing), 0.0,
                               static_cast<double>(steps));
                place = static_cast<std::size_t>(nearest);
                const float at = m_firstLateral + static_cast<float>(nearest) * m_spacing;
                if (!(std::abs(lateral - at) <= 0.2F * m_spacing) || m_held[place])
                    return Misfit{k, lateral, at, m_held[place]};
            }
            // Only the last position can get here with its place held, when one before it was near
            // enough to the end to take the end place.
            if (m_held[place])
                return Misfit{k, LateralOf(m_firstTrace, m_lastTrace, m_positions[k]),
                              m_firstLateral + static_cast<float>(place) * m_spacing, true};
            m_placed[place] = m_positions[k];
            m_held[place] = true;
        }
        return std::nullopt;
    }

    /// The spacings that a line which lacks a shot or a station within it spans, whose neighbours lie more
    /// than one spacing apart: as many as the neighbours' distance of `rank` among them, from the least,
    /// gives; 0 for none.
    int SpacingsSpanned(std::size_t rank) const
    {
        std::vector<float> distances;
        for (std::size_t k = 1; k < m_positions.size(); ++k)
            distances.push_back(
                Distance(m_positions[k - 1].Easting, m_positions[k - 1].Northing, m_positions[k]));
        const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(rank);
        std::ranges::nth_element(distances, middle);
        const double counted = std::round(static_cast<double>(m_reach) / static_cast<double>(*middle));
        return *middle > 0 && counted < 1e6 ? static_cast<int>(counted) : 0;
    }

    float Spacing() const { return m_spacing; }
    /// Whether the last fit leaves places that no position holds.
    bool Lacks() const { return m_placed.size() > m_positions.size(); }

    /// The positions of the last fit, with one at each place that no position holds, between its
    /// neighbours; `lacked` gets the line and location of each of those.
    std::vector<SourceReceiverPosition> Filled(QStringList& lacked)
    {
        for (std::size_t place = 1; place + 1 < m_placed.size(); ++place) {
            if (m_held[place])
                continue;
            std::size_t before = place - 1, after = place + 1;
            while (!m_held[after])
                ++after;
            const double weight = static_cast<double>(place - before) / static_cast<double>(after - before);
            const SourceReceiverPosition &a = m_placed[before], &b = m_placed[after];
            m_placed[place] = {.Line = a.Line,
                               .Location =
                                   static_cast<float>((1 - weight) * a.Location + weight * b.Location),
                               .Easting = (1 - weight) * a.Easting + weight * b.Easting,
                               .Northing = (1 - weight) * a.Northing + weight * b.Northing,
                               .Elevation = (1 - weight) * a.Elevation + weight * b.Elevation,
                               .Record = a.Record,
                               .Trace = a.Trace,
                               .Lacked = true};
            m_held[place] = true;
            lacked << QString("%1 %2").arg(m_placed[place].Line).arg(m_placed[place].Location);
        }
        return std::move(m_placed);
    }

private:
    std::span<const SourceReceiverPosition> m_positions;
    const TraceHeaderValues& m_firstTrace;
    const TraceHeaderValues& m_lastTrace;
    float m_firstLateral;
    float m_reach;
    float m_spacing = 0;
    // Indexed by place, from 0 to the steps of the last fit. m_held tells which entries hold a
    // position, since a default entry looks like one at easting and northing 0.
    std::vector<SourceReceiverPosition> m_placed;
    std::vector<bool> m_held;
};

/// The record of the prestack data, and the trace within it, of each trace met in the order of the index:
/// a record begins where a key of the levels that tell the records apart changes.
class PrestackRecords
{
public:
    // Keeps only the sort keys of the levels that part the records, passing over the levels that
    // name no key. With no key left and no record on each trace, the whole dataset counts as one
    // record.
    explicit PrestackRecords(const DataSortKeys& keys) : m_eachTrace(keys.Flag == RecordFlag::OnEachTrace)
    {
        const int levels = RecordLevelCount(keys.Flag);
        for (int level = 0; level < levels; ++level)
            if (keys.Keys()[level] != TraceHeaderKey::None)
                m_keys.push_back(keys.Keys()[level]);
    }

    // Must be called for the traces in index order without a gap, since both numbers are counted
    // and not read. Key values 7, 7 and 8 give record 1 trace 1, record 1 trace 2 and record 2
    // trace 1.
    void Meet(const SeismicTrace& trace)
    {
        bool begins = m_record == 0 || m_eachTrace;
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            const double value = trace.HeaderValueDouble(m_keys[k]);
            // The values are stored even once a change is found, so that the next trace is
            // compared with this one in every key. The negated test makes a value that is not a
            // number begin a record too.
            begins = begins || !(std::abs(value - m_values[k]) < SortTolerance);
            m_values[k] = value;
        }
        m_trace = begins ? 1 : m_trace + 1;
        m_record += begins ? 1 : 0;
    }

    int Record() const { return m_record; }
    int Trace() const { return m_trace; }

private:
    bool m_eachTrace;
    std::vector<TraceHeaderKey> m_keys;
    std::array<double, SortLevelCount> m_values{};
    int m_record = 0;
    int m_trace = 0;
};

/// A refusal of the positions of the prestack data `named` that names the record and trace where
/// `position` was first met, or the lacking place between its neighbours' where the line lacks it.
QString PositionFault(const QString& words, const QString& named, const SourceReceiverPosition& position,
                      std::vector<PortMismatch::Difference> differences, const QString& why = {})
{
    return PortMismatch{.Words = words,
                        .Named = named,
                        .Record = position.Record,
                        .Trace = position.Trace,
                        .Differences = std::move(differences),
                        .Why = why}
        .Told();
}

/// The refusal of the positions of `named`, of the kind `kind`, that `misfit` finds off the places of
/// `table`.
QString MisfitFault(const char* kind, const QString& named, std::span<const SourceReceiverPosition> positions,
                    const TableGrid& table, const Misfit& misfit)
{
    // The spacing and the first offset are told from the table, so PlaceAtLineSpacing stores the
    // spacing of the last fit there before it asks for this text.
    const SourceReceiverPosition& position = positions[misfit.Position];
    return PositionFault(
        QString("the %1 positions do not lie at one spacing along the line, %2 m from the first at %3 m: "
                "position %4 of %5, %6 %7 (easting %8, northing %9)")
            .arg(kind)
            .arg(table.PositionSpacing)
            .arg(table.FirstPositionOffset)
            .arg(misfit.Position + 1)
            .arg(positions.size())
            .arg(position.Line)
            .arg(position.Location)
            .arg(position.Easting)
            .arg(position.Northing),
        named, position,
        {{"place along the line", QString("%1 m").arg(misfit.Lateral),
          QString("%1 m%2").arg(misfit.Place).arg(misfit.Taken ? ", where an earlier position lies" : ""),
          "the nearest at the line's spacing"}},
        "the tables hold positions at one spacing: link data whose positions lie at one spacing along the "
        "line, with or without gaps");
}

} // namespace

// What BuildModel settles and the records then read through a const reference. PositionDepths and
// PositionDips run parallel to Positions, and VelocityHeaders parallel to the laterals of
// VelocityGrid: code that drops, adds or reverses entries of one must do the same to its partner
// or run before the partner is made.
struct Sb2DParaxialRayTracing::Model
{
    kaj::RayGrid VelocityGrid;
    // The sample of a trace and depth stands at trace * VelocityGrid.nz + depth.
    std::vector<float> Velocities; ///< Trace by trace.
    std::vector<TraceHeaderValues> VelocityHeaders;
    // Whether FillTraces starts from the velocity trace's whole header or sets only the words of
    // the places.
    bool CopiesHeaders = false;

    TableGrid Table;
    kaj::RayGrid TableNodes;
    std::vector<float> SlownessOnTable; ///< Squared, for the shadow zones.

    std::vector<SourceReceiverPosition> Positions;
    // Metres from the first velocity trace; KeepWithinField moves it back when it drops positions,
    // and CheckGeometry holds it against the field's end.
    float LastPositionLateral = 0;
    // The recording surface as a curve of depth against the distance along the line, with two
    // points when it is flat.
    std::vector<float> SurfaceX, SurfaceZ;
    std::vector<float> PositionDepths, PositionDips;

    // Lateral half-width of the tracing; FixRaySettings widens it by one spacing where there are
    // several positions.
    double Aperture = 0;
    int TimeSamples = 0;
    double TimeInterval = 0;
    double FirstAngle = 0; ///< Radians.
    double LastAngle = 0;
    double AngleIncrement = 0;
    int RayCount = 0;
    // Both in radians; CheckRaySettings demands that the minimum lies below the maximum.
    double MinEmergence = 0;
    double MaxEmergence = 0;
    double BeamFactor = 0;
    float MaximumTime = 0;
};

void Sb2DParaxialRayTracing::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.AddPort(PrestackPort);
    table.Add("NbrOfLateralSamplesInVel", NbrOfLateralSamplesInVel,
              "traces of the velocity field; kept, it has no effect on the job");
    table.Add("FirstLateralSampleInVel", FirstLateralSampleInVel, "kept, it has no effect on the job");
    table.Add("LateralIntervalInVel", LateralIntervalInVel, "kept, it has no effect on the job");
    table.Add("NbrOfDepthSamplesInVel", NbrOfDepthSamplesInVel,
              "depth samples of the velocity field; kept, it has no effect on the job");
    table.Add("FirstDepthSampleInVel", FirstDepthSampleInVel, "kept, it has no effect on the job");
    table.Add("DepthIntervalInVel", DepthIntervalInVel, "kept, it has no effect on the job");
    table.Add("CmpInterval", CmpInterval, "lateral interval of the velocity traces when SetCmpInterval is on")
        .Above(0)
        .AtMost(10000)
        .CheckedIf(SetCmpInterval, "with SetCmpInterval on");
    table.Add("SetCmpInterval", SetCmpInterval,
              "use CmpInterval, not the mean spacing of the velocity traces");
    table.Add("TimeTabGeom", TimeTabGeom, "give the tables the grid below, not the velocity field's");
    table.Add("FirstLateralSampleInTime", FirstLateralSampleInTime, "first lateral node of the tables");
    table.Add("FirstDepthSampleInTime", FirstDepthSampleInTime, "first depth node of the tables");
    table.Add("LateralIntervalInTime", LateralIntervalInTime, "lateral node interval; 0 for the field's")
        .AtLeast(0)
        .CheckedIf(TimeTabGeom, "with TimeTabGeom on");
    table.Add("DepthIntervalInTime", DepthIntervalInTime, "depth node interval; 0 for the field's")
        .AtLeast(0)
        .CheckedIf(TimeTabGeom, "with TimeTabGeom on");
    // This row and several below let through values that the tracing cannot use. FixRaySettings
    // replaces them and warns, so the defaults named in these texts (0.008 s, 61 rays, 1 degree,
    // 0.01) and those in that method must be changed together.
    table.Add("TimeSampleInterval", TimeSampleInterval, "time step of the rays, s; 0 or below for 0.008")
        .As(ParameterType::Float)
        .Needs("a step that, at the velocity field's slowest velocity, stays within the field");
    table
        .Add("NumberOfTimeSamples", NumberOfTimeSamples, "time steps of a ray; below 4 for the depth samples")
        .Count();
    table.Add("NbrOfRays", NbrOfRays, "rays of each fan; 1 or below for 61; no more than a full circle")
        .Count();
    table.Add("SetApertureX", SetApertureX, "trace within ApertureX of the position, not the whole field");
    // A window of no width holds no velocity trace to trace through.
    table.Add("ApertureX", ApertureX, "lateral half-width of the ray tracing window")
        .As(ParameterType::Float)
        .Above(0)
        .CheckedIf(SetApertureX, "with SetApertureX on");
    table.Add("FirstTakeOffAngle", FirstTakeOffAngle, "of the first ray, degrees from the surface's normal")
        .As(ParameterType::Float);
    table.Add("IncTakeOffAngle", IncTakeOffAngle, "between neighbouring rays, degrees; below 0.1 for 1")
        .As(ParameterType::Float);
    table.Add("MinEmergenceAngle", MinEmergenceAngle, "a ray ends when its angle falls below it, degrees")
        .As(ParameterType::Integer);
    table.Add("MaxEmergenceAngle", MaxEmergenceAngle, "a ray ends when its angle exceeds it, degrees")
        .As(ParameterType::Integer);
    table
        .Add("RadiusFactor", RadiusFactor,
             "scales the radius around a ray point that its time is laid on; one not above 0 is taken as "
             "0.01, with a warning")
        .As(ParameterType::Float);
    table.Add("Eikonal", Eikonal, "fill the shadow zones below the rays by the eikonal equation");
    table.Add("RayTraceSources", RayTraceSources, "tables of the source positions; off, of the receivers");
    table.Add("RayTraceReceivers", RayTraceReceivers, "shown by the dialog; RayTraceSources decides");
    table.Add("RecordSurface", RecordSurface,
              "the recording surface lies at the depths in the velocity "
              "traces' headers, not at depth 0");
    table.Add("SrcElevationHeaderValue", SrcElevationHeaderValue, "header key of the surface's depth");
}

// Hands back `result` so that a check can print its lines and return in one statement. The `::` in
// the call reaches the free function; without it the name would mean this method.
bool Sb2DParaxialRayTracing::Banner(int stars, const QStringList& lines, bool result) const
{
    ::Banner(*Console(), stars, lines);
    return result;
}

bool Sb2DParaxialRayTracing::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    ProcessEmptyRecords();
    // The model comes before the output's description because the table grid, with the number and
    // spacing of the positions, is known only once the velocity field and the prestack index have
    // been read.
    m_model = SharedBuilt<Model>([this](Model& model) { return BuildModel(model); });
    if (!m_model)
        return false;

    const TableKind kind = RayTraceSources ? TableKind::Sources : TableKind::Receivers;
    SetOutputDataset(std::make_shared<SeismicData>(DescribeTables(kind, m_model->Table), Console()));
    return true;
}

// The order is bound by what each part reads. The table grid needs the field's. OrientField
// compares the ends of the sorted positions with the field, and the places are measured from the
// trace that it leaves first. FixRaySettings needs the position spacing for the aperture.
// CheckGeometry comes before PrepareSurface because KeepWithinField may have left no position, and
// the depths can be checked only once the surface has been sampled.
bool Sb2DParaxialRayTracing::BuildModel(Model& model)
{
    if (!ReadVelocityField(model) || !FixTableGrid(model) || !CollectPositions(model))
        return false;
    OrientField(model);
    if (!PlacePositions(model))
        return false;
    FixRaySettings(model);
    if (!CheckRaySettings(model) || !CheckGeometry(model))
        return false;
    PrepareSurface(model);
    if (!CheckPositionDepths(model))
        return false;

    // The shadow-zone pass works in squared slowness on the table's own nodes.
    model.SlownessOnTable.resize(static_cast<std::size_t>(model.TableNodes.Size()));
    kaj::resampleSquaredSlowness(model.VelocityGrid, model.Velocities, model.TableNodes,
                                 model.SlownessOnTable);
    return true;
}

// Reads the field into one block of velocities, refuses what the rays cannot run through, fills
// gaps in the line and settles two spacings. The mean spacing of the traces lays out the recording
// surface; the grid takes the same one, or CmpInterval with SetCmpInterval on.
bool Sb2DParaxialRayTracing::ReadVelocityField(Model& model)
{
    LinkedDataset field;
    // The field's first sample is the surface, depth 0 of the tables, whatever its description gives it: a
    // field made in depth starts at the elevation of its datum.
    if (!field.Open(*this, VelocityPort, {.Place = 0, .Times = LinkedTimes::Own}))
        return false;
    if (!field)
        return Fail("No Auxiliary velocity file detected, please correect and resubmit");
    m_fieldNamed = field.Named();
    const SeismicRecord* traces = field.Read(*this, 1);
    if (!traces)
        return false;

    // Of the field's record length, the whole depth steps.
    const int samples = field->SamplesPerTrace;
    const float depthInterval = field->SampleInterval;
    const float length = static_cast<float>(samples) * depthInterval;
    // Dividing the length by the interval again gives the sample count back, or one less where
    // rounding lands just below it; the minimum keeps the copy below within the samples that a
    // trace has.
    const int depths = std::min(samples, numerics::truncate_to<int>(std::trunc(length / depthInterval)));
    int laterals = traces->TraceCount();
    if (laterals < 3 || depths < 3) {
        PortMismatch fewer{.Named = m_fieldNamed, .Trace = 0};
        if (laterals < 3)
            fewer.Differences.push_back(
                {"traces", QString::number(laterals), "3 or more", "the ray tracing's"});
        if (depths < 3)
            fewer.Differences.push_back(
                {"depths", QString::number(depths), "3 or more", "the ray tracing's"});
        return Banner(69, {"\tThe number of lateral and depth samples of the Velocity Field must be not less "
                           "than 3!",
                           '\t' + fewer.Told()});
    }

    model.Velocities.resize(static_cast<std::size_t>(laterals) * static_cast<std::size_t>(depths));
    float spacingSum = 0, offsetSum = 0;
    for (int trace = 0; trace < laterals; ++trace) {
        const SeismicTrace& velocityTrace = (*traces)[trace];
        model.VelocityHeaders.push_back(velocityTrace.Header);
        const std::span<float> column =
            std::span(model.Velocities).subspan(static_cast<std::size_t>(trace * depths), depths);
        velocityTrace.GetSampleRange(column, 0);
        if (trace > 0) {
            // Two measures of the line are summed side by side, one from the CMP coordinates and
            // one from the offsets, because which of them is usable is known only after the last
            // trace.
            const TraceHeaderValues& before = (*traces)[trace - 1].Header;
            spacingSum += static_cast<float>(numerics::distance2d(before.CmpEasting, before.CmpNorthing,
                                                                  velocityTrace.Header.CmpEasting,
                                                                  velocityTrace.Header.CmpNorthing));
            offsetSum += std::abs(velocityTrace.Header.Offset - before.Offset);
        }
    }
    // The negated test catches zero, negative, infinite and not-a-number velocities alike. It runs
    // before FillGaps, so that no bad value is spread into the nodes between two traces.
    const auto unusable =
        std::ranges::find_if(model.Velocities, [](float v) { return !(v > 0 && std::isfinite(v)); });
    if (unusable != model.Velocities.end()) {
        // The index into the block gives back the trace and the depth: with 200 depths, index 450
        // is depth step 50 of trace 3, which at 10 m a step is told as 500 m.
        const auto sample = static_cast<int>(unusable - model.Velocities.begin());
        return Refuse(PortMismatch{
            .Words = "the velocity field holds velocities above 0 alone",
            .Named = m_fieldNamed,
            .Trace = sample / depths + 1,
            .Differences =
                {{QString("velocity at %1 m").arg(static_cast<float>(sample % depths) * depthInterval),
                  QString::number(*unusable), "above 0", "the ray tracing's"}}}
                          .Told());
    }
    // FillGaps may add traces, so the count has to follow. Without coordinates there is no
    // distance to find a gap by, and the field stays as it was read.
    if (spacingSum > 0)
        laterals = FillGaps(model, depths);

    // The surface keeps the mean spacing of the traces, whatever interval the grid is given. A field laid
    // out on a line of its own has no map coordinates: its traces hold their distance along the line in
    // Offset, and with SetCmpInterval the line is the interval's.
    float meanSpacing = spacingSum / static_cast<float>(laterals - 1);
    // The coordinates come first, then the offsets, then CmpInterval. A sum that is not a number
    // fails the negated test as well and falls through to the next choice.
    if (!(meanSpacing > 0))
        meanSpacing = offsetSum / static_cast<float>(laterals - 1);
    if (!(meanSpacing > 0) && SetCmpInterval)
        meanSpacing = CmpInterval;
    if (RecordSurface) {
        for (int trace = 0; trace < laterals; ++trace) {
            model.SurfaceX.push_back(static_cast<float>(trace) * meanSpacing);
            // The sign of the header value is dropped: -12 and 12 both put the surface at a depth
            // of 12.
            model.SurfaceZ.push_back(static_cast<float>(std::abs(
                model.VelocityHeaders[static_cast<std::size_t>(trace)].Value(SrcElevationHeaderValue))));
        }
    } else {
        // Two points at depth 0 make a flat surface that runs one spacing past the last trace.
        model.SurfaceX = {0, static_cast<float>(laterals) * meanSpacing};
        model.SurfaceZ = {0, 0};
    }

    float lateralInterval = meanSpacing;
    if (SetCmpInterval) {
        lateralInterval = CmpInterval;
    } else if (field->CmpInterval < 0) {
        Console()->Error(
            "The trace interval (CmpIncrement field) in the input data is not set! the program will "
            "run using an interval of 1",
            true);
    } else if (field->CmpInterval > 100000.0F) {
        Console()->Error(
            "The trace interval (CmpIncrement field) in the input data is larger than 1000! it was "
            "probably not set correctely! the program will run using an interval of 1",
            true);
    }
    // A field with neither coordinates nor offsets that advance gets through only with
    // SetCmpInterval on, since CmpInterval then supplies both spacings.
    if (!(lateralInterval > 0) || !(meanSpacing > 0))
        return Refuse(PortMismatch{
            .Words = "the CMP coordinates of the velocity field's traces do not advance along the line, "
                     "nor do their offsets",
            .Named = m_fieldNamed,
            .Trace = laterals,
            .Differences = {{"distance from trace 1", "0 m", "more than 0 m", "the ray tracing's"}},
            .Why = "set SetCmpInterval and the traces' interval in CmpInterval"}
                          .Told());

    // Both axes start at 0: laterals count from the first trace and depths from the surface, and
    // the offsets and depths compared with this grid later are measured from the same origins.
    model.VelocityGrid = kaj::RayGrid::Make(laterals, 0, lateralInterval, depths, 0, depthInterval);
    return true;
}

// The velocity traces lie along the line at the distances between their CMP coordinates. Where two
// neighbours lie more than half again the line's spacing (the median of the neighbours' distances) apart, as
// where a CMP is missing, the grid gets the nodes between them at that spacing, their velocities and CMP
// words running linearly between the two traces', and the console names the gap. Gives the traces of the
// grid.
int Sb2DParaxialRayTracing::FillGaps(Model& model, int depths) const
{
    std::vector<TraceHeaderValues>& headers = model.VelocityHeaders;
    const auto distance = [&](std::size_t trace) {
        return numerics::distance2d(headers[trace - 1].CmpEasting, headers[trace - 1].CmpNorthing,
                                    headers[trace].CmpEasting, headers[trace].CmpNorthing);
    };
    // With an even number of distances this takes the upper of the middle two. A median of 0, as
    // where over half of the traces share coordinates, gives no spacing to judge a gap by, and the
    // field is left unchanged.
    std::vector<double> steps;
    for (std::size_t trace = 1; trace < headers.size(); ++trace)
        steps.push_back(distance(trace));
    std::ranges::nth_element(steps, steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2));
    const double spacing = steps[steps.size() / 2];
    if (!(spacing > 0))
        return static_cast<int>(headers.size());

    // This view, like `before` and `after` below, reads the model's own arrays. The filled copies
    // are therefore built aside and moved in only after the last trace.
    const auto column = [&](std::size_t trace) {
        return std::span(model.Velocities).subspan(trace * static_cast<std::size_t>(depths), depths);
    };
    std::vector<TraceHeaderValues> filledHeaders{headers.front()};
    std::vector<float> filled(column(0).begin(), column(0).end());
    for (std::size_t trace = 1; trace < headers.size(); ++trace) {
        const double apart = distance(trace);
        // At a spacing of 25 m, neighbours 30 m apart count as adjacent. Neighbours 40 m apart
        // round to two steps and get one node, and neighbours 75 m apart get two, with weights of
        // 1/3 and 2/3.
        const int between =
            apart > 1.5 * spacing ? numerics::truncate_to<int>(std::round(apart / spacing)) - 1 : 0;
        const TraceHeaderValues &before = headers[trace - 1], &after = headers[trace];
        for (int node = 1; node <= between; ++node) {
            const double weight = static_cast<double>(node) / (between + 1);
            const auto along = [weight](double from, double to) { return from + weight * (to - from); };
            // A new node starts as a copy of the trace before the gap, so header words that are
            // not set below keep that trace's values. The reference holds only until the next
            // header is appended.
            TraceHeaderValues& header = filledHeaders.emplace_back(before);
            header.CmpEasting = along(before.CmpEasting, after.CmpEasting);
            header.CmpNorthing = along(before.CmpNorthing, after.CmpNorthing);
            header.CmpElevation = along(before.CmpElevation, after.CmpElevation);
            header.Offset = along(before.Offset, after.Offset);
            // The numbers are rounded to whole ones, unlike the coordinates: between CMP 101 and
            // CMP 104 the two new nodes become 102 and 103.
            header.Cmp = static_cast<float>(std::round(along(before.Cmp, after.Cmp)));
            header.CmpLocation = static_cast<float>(std::round(along(before.CmpLocation, after.CmpLocation)));
            for (int depth = 0; depth < depths; ++depth)
                filled.push_back(static_cast<float>(along(column(trace - 1)[depth], column(trace)[depth])));
        }
        if (between > 0)
            Console()->Warning(
                QString("%1: the velocity field %2 has no trace between CMP %3 and CMP %4, %5 apart "
                        "on a line of traces %6 apart: the velocities that run between theirs fill "
                        "the %7 places between them.")
                    .arg(GetName(), m_fieldNamed)
                    .arg(before.Cmp)
                    .arg(after.Cmp)
                    .arg(apart)
                    .arg(spacing)
                    .arg(between),
                false);
        filledHeaders.push_back(after);
        filled.insert(filled.end(), column(trace).begin(), column(trace).end());
    }
    headers = std::move(filledHeaders);
    model.Velocities = std::move(filled);
    return static_cast<int>(headers.size());
}

// Without TimeTabGeom the tables take the field's nodes as they are. With it, starts below 0 are
// taken as 0 and an interval of 0 as the field's. The position fields of the table are filled
// later, by PlacePositions.
bool Sb2DParaxialRayTracing::FixTableGrid(Model& model)
{
    const kaj::RayGrid& field = model.VelocityGrid;
    TableGrid& table = model.Table;
    if (!TimeTabGeom) {
        table = {.LateralCount = field.nx,
                 .FirstLateral = 0,
                 .LateralInterval = field.dx,
                 .DepthCount = field.nz,
                 .FirstDepth = 0,
                 .DepthInterval = field.dz};
    } else {
        // The last node of the field's extent is not one of the table's.
        table.FirstLateral = static_cast<float>(std::max(FirstLateralSampleInTime, 0));
        table.FirstDepth = static_cast<float>(std::max(FirstDepthSampleInTime, 0));
        table.LateralInterval = LateralIntervalInTime != 0 ? LateralIntervalInTime : field.dx;
        table.DepthInterval = DepthIntervalInTime != 0 ? DepthIntervalInTime : field.dz;
        const float lateralSpan = static_cast<float>(field.nx - 1) * field.dx - table.FirstLateral;
        const float depthSpan = static_cast<float>(field.nz - 1) * field.dz - table.FirstDepth;
        // A field of 101 traces at 25 m ends at 2500 m. A table from 500 m at 50 m has a span of
        // 2000 m and so 40 nodes, the last at 2450 m. A start beyond the field makes the span
        // negative, and the count then fails the test for 3 nodes below.
        table.LateralCount = numerics::truncate_to<int>(std::trunc(lateralSpan / table.LateralInterval));
        table.DepthCount = numerics::truncate_to<int>(std::trunc(depthSpan / table.DepthInterval));
    }
    if (table.LateralCount < 3 || table.DepthCount < 3)
        return Banner(69,
                      {"\tThe number of lateral and depth samples of the Travel times tables must be not "
                       "less than 3!",
                       TimeTabGeom ? QString("\tLateralIntervalInTime %1 and DepthIntervalInTime %2, from "
                                             "FirstLateralSampleInTime %3 and FirstDepthSampleInTime %4, "
                                             "give %5 lateral and %6 depth samples")
                                         .arg(LateralIntervalInTime)
                                         .arg(DepthIntervalInTime)
                                         .arg(FirstLateralSampleInTime)
                                         .arg(FirstDepthSampleInTime)
                                         .arg(table.LateralCount)
                                         .arg(table.DepthCount)
                                   : QString("\tThe velocity field has %1 lateral and %2 depth samples")
                                         .arg(table.LateralCount)
                                         .arg(table.DepthCount)});
    // The product is formed in double, since in int it could overflow before it was judged.
    if (!numerics::fits_integer<int>(static_cast<double>(table.LateralCount) * table.DepthCount))
        return Refuse("the travel time tables would have too many nodes");
    model.TableNodes = kaj::RayGrid::Make(table.LateralCount, table.FirstLateral, table.LateralInterval,
                                          table.DepthCount, table.FirstDepth, table.DepthInterval);
    // With the field's own interval the node headers can start from a velocity trace's whole
    // header. At another interval nodes may fall between traces, and only the words that
    // FillTraces works out are set.
    model.CopiesHeaders = !TimeTabGeom || table.LateralInterval == field.dx;
    return true;
}

// Runs through the index once and keeps the first trace met at each place, then sorts by line and
// location. That order decides which position is the first, which way the line runs and which
// record each table becomes.
bool Sb2DParaxialRayTracing::CollectPositions(Model& model)
{
    LinkedDataset prestack;
    if (!prestack.Open(*this, PrestackPort, {.Place = 1}))
        return false;
    if (!prestack)
        return Fail("No Auxiliary Prestack data file detected, please correect and resubmit");
    m_prestackNamed = prestack.Named();

    Console()->Message("Scanning auxiliary files for geometry...");
    // Must stand before the scan: keys that the index lacks would read as 0, and traces with the
    // same zeros would fold into one position.
    if (!IndexHoldsPositions(*this, *prestack, PositionKeys(RayTraceSources),
                             RayTraceSources ? "source" : "receiver"))
        return false;
    // Two traces share a position when easting and northing each differ by less than this. A group
    // interval of 25 m gives 12.6 m, so stations at 100 and 112.5 m count as one. The added 0.1
    // matters where the interval is 0: the comparison is strict, and even equal coordinates would
    // otherwise be told apart.
    const auto tolerance = static_cast<float>(static_cast<double>(prestack->GroupInterval * 0.5F) + 0.1);
    std::vector<SourceReceiverPosition>& positions = model.Positions;
    SeismicTrace trace;
    PrestackRecords records(prestack->SortKeys);
    for (int index = 0; index < prestack->TotalTraces && prestack->HeaderFromIndex(trace, index); ++index) {
        // Comes before the test for known positions, because traces that are then passed over
        // still count towards the record and trace numbers.
        records.Meet(trace);
        const TraceHeaderValues& header = trace.Header;
        SourceReceiverPosition candidate =
            RayTraceSources
                ? SourceReceiverPosition{static_cast<float>(header.SourceLine),
                                         static_cast<float>(header.SourceLocation), header.SourceEasting,
                                         header.SourceNorthing, header.SourceElevation}
                : SourceReceiverPosition{static_cast<float>(header.ReceiverLine),
                                         static_cast<float>(header.ReceiverLocation), header.ReceiverEasting,
                                         header.ReceiverNorthing, header.ReceiverElevation};
        const bool known = std::ranges::any_of(positions, [&](const SourceReceiverPosition& position) {
            return std::abs(position.Easting - candidate.Easting) < tolerance &&
                   std::abs(position.Northing - candidate.Northing) < tolerance;
        });
        candidate.Record = records.Record();
        candidate.Trace = records.Trace();
        if (!known)
            positions.push_back(candidate);
    }
    // Stable, so that positions with the same line and location keep the order in which the index
    // gave them.
    std::ranges::stable_sort(
        positions, [](const SourceReceiverPosition& first, const SourceReceiverPosition& second) {
            return first.Line != second.Line ? first.Line < second.Line : first.Location < second.Location;
        });
    if (positions.empty())
        return Refuse(
            PortMismatch{.Words = "the prestack data give the positions that the tables are traced from",
                         .Named = m_prestackNamed,
                         .Trace = 0,
                         .Differences = {{RayTraceSources ? "source positions" : "receiver positions", "none",
                                          "one or more", "the ray tracing's"}}}
                .Told());
    return true;
}

// The positions run in the order of their numbers, and the tables' lateral places from the velocity
// trace where they begin: a field whose coordinates run the other way is taken from its last trace.
void Sb2DParaxialRayTracing::OrientField(Model& model) const
{
    const TraceHeaderValues& first = model.VelocityHeaders.front();
    const TraceHeaderValues& last = model.VelocityHeaders.back();
    const SourceReceiverPosition& start = model.Positions.front();
    const SourceReceiverPosition& end = model.Positions.back();
    // The dot product of the two lines' directions, from the first to the last of each. It is 0
    // for a single position and for a field without coordinates, and the field then stays as it
    // is.
    const double along = (end.Easting - start.Easting) * (last.CmpEasting - first.CmpEasting) +
                         (end.Northing - start.Northing) * (last.CmpNorthing - first.CmpNorthing);
    if (!(along < 0))
        return;
    Console()->Message(
        QString("The velocity field's CMP coordinates run against the %1 positions: the tables' "
                "lateral places count from its last trace, CMP %2/%3.")
            .arg(RayTraceSources ? "source" : "receiver")
            .arg(last.CmpLine)
            .arg(last.CmpLocation));
    // Headers, velocities and surface depths have to turn together, since they are matched by
    // trace index afterwards.
    std::ranges::reverse(model.VelocityHeaders);
    const auto depths = static_cast<std::size_t>(model.VelocityGrid.nz);
    const std::size_t traces = model.VelocityHeaders.size();
    // Whole columns change places from the ends inwards: of five traces, 0 goes with 4 and 1 with
    // 3, and the middle one stays.
    for (std::size_t trace = 0; trace < traces / 2; ++trace)
        std::swap_ranges(model.Velocities.begin() + static_cast<std::ptrdiff_t>(trace * depths),
                         model.Velocities.begin() + static_cast<std::ptrdiff_t>((trace + 1) * depths),
                         model.Velocities.begin() +
                             static_cast<std::ptrdiff_t>((traces - 1 - trace) * depths));
    // Only a recorded surface has a depth per trace. The flat one has two points, and a field has
    // three traces or more, so the size tells them apart. SurfaceX needs no turning, as its points
    // are evenly spaced from 0.
    if (model.SurfaceZ.size() == traces)
        std::ranges::reverse(model.SurfaceZ);
}

// The lateral place of each position follows from the first one's and a regular spacing: the line's, whose
// neighbouring positions lie one or more spacings apart where a shot or a station is missing within it.
bool Sb2DParaxialRayTracing::PlacePositions(Model& model)
{
    std::vector<SourceReceiverPosition>& positions = model.Positions;
    const TraceHeaderValues& lastTrace = model.VelocityHeaders.back();
    TableGrid& table = model.Table;
    // Negative where the first position lies before the field's first trace; CheckGeometry refuses
    // that later.
    table.FirstPositionOffset = LateralOf(model.VelocityHeaders.front(), lastTrace, positions.front());
    if (positions.size() == 1) {
        // A single position has no neighbour to give a spacing, so it takes the distance to the
        // field's last trace less 1. From 1000 m in a field that ends at 2500 m that is 1499 m.
        // The value must be above 0, because KeepWithinField divides by it and PrepareSurface
        // steps by a part of it.
        table.PositionSpacing =
            Distance(lastTrace.CmpEasting, lastTrace.CmpNorthing, positions.front()) - 1.0F;
        if (!(table.PositionSpacing > 0))
            return Refuse(PositionFault(
                "the positions have no spacing: a single one lies within 1 of the last velocity trace",
                m_prestackNamed, positions.front(),
                {{"distance from the velocity field's last trace",
                  QString("%1 m").arg(table.PositionSpacing + 1.0F), "more than 1 m", "the ray tracing's"}},
                "link data of more than one position, or one farther from the field's last trace"));
    } else if (!PlaceAtLineSpacing(model)) {
        return false;
    }
    // The first offset plus the straight length of the line, which is the length that LinePlaces
    // divided into spacings, so the last place falls here.
    model.LastPositionLateral =
        table.FirstPositionOffset +
        Distance(positions.front().Easting, positions.front().Northing, positions.back());
    KeepWithinField(model);
    // Counted after the positions past the field were dropped, so that the tables' description
    // agrees with the records that can be made.
    table.PositionCount = static_cast<int>(positions.size());
    return true;
}

// The tables' description places the positions at one spacing from the first, the mean over the line
// (which stored coordinates, rounded to whole units, keep): each position between the first and the last
// must lie at one of those places, and no two at one. A place that the line lacks gets a table of its own.
bool Sb2DParaxialRayTracing::PlaceAtLineSpacing(Model& model)
{
    std::vector<SourceReceiverPosition>& positions = model.Positions;
    TableGrid& table = model.Table;
    LinePlaces places(positions, model.VelocityHeaders.front(), model.VelocityHeaders.back(),
                      table.FirstPositionOffset);
    const int even = static_cast<int>(positions.size()) - 1;
    std::optional<Misfit> misfit = places.Fit(even);
    // The median of the neighbours' distances counts the spacings of a line that lacks positions within it.
    // Of an even count of distances it is the greater of the middle two, and then the lesser, as where as
    // many neighbours lie a gap apart as a spacing.
    const auto distances = static_cast<std::size_t>(even);
    if (misfit && positions.size() > 2) {
        if (const int counted = places.SpacingsSpanned(distances / 2); counted > even)
            misfit = places.Fit(counted);
    }
    // Positions at 0, 25 and 75 m show why the lesser one is tried: the greater distance, 50 m,
    // goes into 75 m 1.5 times, which rounds to the 2 already tried, while the lesser, 25 m, gives
    // 3 and a fit with place 2 lacking.
    if (misfit && distances % 2 == 0) {
        if (const int counted = places.SpacingsSpanned(distances / 2 - 1); counted > even)
            misfit = places.Fit(counted);
    }
    // Stored before the misfit is looked at, because the refusal tells the spacing of the last fit
    // from the table.
    table.PositionSpacing = places.Spacing();
    if (misfit)
        return Refuse(
            MisfitFault(RayTraceSources ? "source" : "receiver", m_prestackNamed, positions, table, *misfit));
    if (!(table.PositionSpacing > 0)) {
        const SourceReceiverPosition &first = positions.front(), &last = positions.back();
        return Refuse(PositionFault(
            "the positions have no spacing: the first and the last lie at one place", m_prestackNamed, last,
            {{"place", QString("easting %1, northing %2").arg(last.Easting).arg(last.Northing),
              QString("easting %1, northing %2 (trace %3 of record %4)")
                  .arg(first.Easting)
                  .arg(first.Northing)
                  .arg(first.Trace)
                  .arg(first.Record),
              "the first position's"}}));
    }
    if (!places.Lacks())
        return true;
    QStringList lacked;
    // The assignment replaces the list that `places` looks at, so it must not be asked about the
    // positions after this line.
    positions = places.Filled(lacked);
    Console()->Message(QString("The %1 positions of %2 lack %3 of the places at the line's spacing, %4 m, "
                               "which get tables between their neighbours: %5.")
                           .arg(RayTraceSources ? "source" : "receiver", m_prestackNamed)
                           .arg(lacked.size())
                           .arg(table.PositionSpacing)
                           .arg(lacked.join(", ")));
    return true;
}

// Positions past the velocity field's last trace get no table.
void Sb2DParaxialRayTracing::KeepWithinField(Model& model) const
{
    std::vector<SourceReceiverPosition>& positions = model.Positions;
    const TableGrid& table = model.Table;
    const float lastLateral = model.VelocityGrid.LastX();
    if (!(model.LastPositionLateral > lastLateral))
        return;
    // For a field that ends at 2500 m, a first position at 100 m and a spacing of 50 m, 2400 / 50
    // + 1 keeps 49 positions, the last at 2500 m. A first position past the field gives 0 or less,
    // which becomes 0, and CheckGeometry refuses the empty list.
    const int kept =
        std::max(0, numerics::truncate_to<int>(std::trunc(
                        (lastLateral - table.FirstPositionOffset) / table.PositionSpacing + 1.0F)));
    const float reach = model.LastPositionLateral;
    positions.resize(std::min(positions.size(), static_cast<std::size_t>(kept)));
    model.LastPositionLateral =
        static_cast<float>(kept - 1) * table.PositionSpacing + table.FirstPositionOffset;
    Banner(84,
           {"\tNumber of sources is too large, some sources lies outside of specified velocity grid",
            QString("\tOnly %1 sorces will be used to fit the specified grid ").arg(kept),
            QString("\tThe velocity field %1, reaches %2 m along its line, and the positions of %3, %4 m: "
                    "those past it get no table")
                .arg(m_fieldNamed)
                .arg(lastLateral)
                .arg(m_prestackNamed)
                .arg(reach)},
           true);
}

// Emergence angles that leave no angle between them end every ray at once, and a ray that leaves the
// velocity field in its first step, even at the field's slowest velocity, lays no time on the tables.
bool Sb2DParaxialRayTracing::CheckRaySettings(const Model& model)
{
    // FixRaySettings has already put the two in order, so this stops the angles that came out
    // equal, such as 60 and 60.
    if (!(model.MinEmergence < model.MaxEmergence))
        return Refuse(
            QString("MinEmergenceAngle %1 and MaxEmergenceAngle %2, read as %3 and %4 degrees, leave no "
                    "angle at which a ray goes on")
                .arg(MinEmergenceAngle)
                .arg(MaxEmergenceAngle)
                .arg(model.MinEmergence / RadiansPerDegree)
                .arg(model.MaxEmergence / RadiansPerDegree));
    // Keeps the search for the least velocity from being read at the end of an empty list.
    if (model.Velocities.empty())
        return true;
    const kaj::RayGrid& field = model.VelocityGrid;
    const double slowest = *std::ranges::min_element(model.Velocities);
    // The field's diagonal, the longest straight way through it. A step of 0.008 s at 1500 m/s is
    // 12 m, far less than a usual field's diagonal.
    const double extent = std::hypot(static_cast<double>(field.LastX() - field.ox),
                                     static_cast<double>(field.LastZ() - field.oz));
    const double step = slowest * model.TimeInterval;
    if (step <= extent)
        return true;
    return Refuse(
        QString("TimeSampleInterval %1 s carries a ray %2 in one step at the velocity field's slowest "
                "velocity, %3, beyond the field's extent, %4: no ray would reach a node of the tables")
            .arg(model.TimeInterval)
            .arg(step)
            .arg(slowest)
            .arg(extent));
}

// Each setting that the step reads in its own way is said, with what it is taken as.
void Sb2DParaxialRayTracing::FixRaySettings(Model& model)
{
    const auto said = [this](const QString& text) { Console()->Warning(text); };
    if (NumberOfTimeSamples < 4)
        said(
            QString(
                "NumberOfTimeSamples %1 is below 4: a ray takes as many time steps as the velocity field has "
                "depth samples, %2")
                .arg(NumberOfTimeSamples)
                .arg(model.VelocityGrid.nz));
    if (TimeSampleInterval <= 0)
        said(QString("TimeSampleInterval %1 is not above 0: the rays step by 0.008 s")
                 .arg(TimeSampleInterval));
    if (FirstTakeOffAngle < -90 || FirstTakeOffAngle > 90)
        said(QString("FirstTakeOffAngle %1 lies outside -90 to 90 degrees: the first ray leaves at -60")
                 .arg(FirstTakeOffAngle));
    if (IncTakeOffAngle < 0.1)
        said(QString("IncTakeOffAngle %1 is below 0.1 degrees: the rays lie 1 degree apart")
                 .arg(IncTakeOffAngle));
    if (NbrOfRays <= 1)
        said(QString("NbrOfRays %1 is 1 or below: each fan holds 61 rays").arg(NbrOfRays));
    if (MinEmergenceAngle < 0)
        said(QString("MinEmergenceAngle %1 is below 0: it is taken as 0").arg(MinEmergenceAngle));
    if (MaxEmergenceAngle <= 0 || MaxEmergenceAngle >= 180)
        said(QString("MaxEmergenceAngle %1 lies outside 0 to 180 degrees: it is taken as 90")
                 .arg(MaxEmergenceAngle));
    if (RadiusFactor <= 0)
        said(QString("RadiusFactor %1 is not above 0: it is taken as 0.01").arg(RadiusFactor));

    const TableGrid& table = model.Table;
    const kaj::RayGrid& field = model.VelocityGrid;
    // Without SetApertureX the half-width is the whole length of the field, so that a position at
    // one end still reaches the other.
    model.Aperture = SetApertureX ? ApertureX : static_cast<double>(field.LastX() - field.ox);
    if (table.PositionCount > 1)
        model.Aperture += static_cast<double>(table.PositionSpacing);

    model.TimeSamples = NumberOfTimeSamples < 4 ? field.nz : NumberOfTimeSamples;
    model.TimeInterval = TimeSampleInterval <= 0 ? 0.008 : TimeSampleInterval;
    // The first sample is time 0, so 500 samples at 0.008 s reach 3.992 s, not 4.
    model.MaximumTime = static_cast<float>((model.TimeSamples - 1) * model.TimeInterval);
    const double firstAngle = FirstTakeOffAngle < -90 || FirstTakeOffAngle > 90 ? -60 : FirstTakeOffAngle;
    const double increment = IncTakeOffAngle < 0.1 ? 1.0 : IncTakeOffAngle;
    model.RayCount = NbrOfRays <= 1 ? 61 : NbrOfRays;
    // Rays beyond a full circle repeat the first ones.
    if (const int circle = static_cast<int>(std::floor(360 / increment - 1e-9)) + 1;
        model.RayCount > circle) {
        // At 1 degree apart the limit is 360 rays, from 0 to 359 degrees past the first; at 7
        // degrees it is 52, the last 357 degrees on. The small amount taken off before rounding
        // down keeps an increment that divides 360 exactly from adding a ray on top of the first.
        said(QString("NbrOfRays %1 at %2 degrees apart turn the fan beyond a full circle, whose further rays "
                     "repeat the first ones: %3 rays are traced")
                 .arg(NbrOfRays)
                 .arg(increment)
                 .arg(circle));
        model.RayCount = circle;
    }
    double minimum = MinEmergenceAngle < 0 ? 0 : MinEmergenceAngle;
    double maximum = MaxEmergenceAngle <= 0 || MaxEmergenceAngle >= 180 ? 90 : MaxEmergenceAngle;
    if (minimum > maximum) {
        said(
            QString(
                "MinEmergenceAngle %1 lies above MaxEmergenceAngle %2: the rays end outside %2 to %1 degrees")
                .arg(minimum)
                .arg(maximum));
        // The two trade places: a minimum of 100 and a maximum of 60 become 60 to 100. The old
        // minimum is kept aside because the next line overwrites it.
        const double oldMinimum = minimum;
        minimum = maximum;
        maximum = std::trunc(oldMinimum);
    }
    // From here on the model's angles are in radians, while the parameters and the texts above are
    // in degrees.
    model.FirstAngle = firstAngle * RadiansPerDegree;
    model.AngleIncrement = increment * RadiansPerDegree;
    model.MinEmergence = minimum * RadiansPerDegree;
    model.MaxEmergence = maximum * RadiansPerDegree;
    // Comes after the number of rays was cut to a full circle, since it follows from that number:
    // 61 rays 1 degree apart from -60 end at 0.
    model.LastAngle = (model.RayCount - 1) * model.AngleIncrement + model.FirstAngle;
    model.BeamFactor = RadiusFactor <= 0 ? static_cast<double>(0.01F) : RadiusFactor;
}

bool Sb2DParaxialRayTracing::CheckGeometry(const Model& model)
{
    const kaj::RayGrid& field = model.VelocityGrid;
    const kaj::RayGrid& table = model.TableNodes;
    // An empty list is tested first; KeepWithinField leaves one when even the first position lies
    // past the field. The refusal tells both sides, the positions against the traces and the
    // traces against the positions, since the fault may lie with either dataset.
    if (model.Positions.empty() || field.ox > model.Table.FirstPositionOffset ||
        model.LastPositionLateral > field.LastX()) {
        // Either may be what moved: the positions of the data or the traces of the field.
        const QString traces = QString("%1 to %2 m").arg(field.ox).arg(field.LastX());
        const QString positions =
            model.Positions.empty()
                ? QString("none within the field")
                : QString("%1 to %2 m").arg(model.Table.FirstPositionOffset).arg(model.LastPositionLateral);
        const PortMismatch ofPositions{
            .Named = m_prestackNamed,
            .Trace = 0,
            .Differences = {{"positions along the line", positions, traces, "the velocity field's traces'"}}};
        const PortMismatch ofTraces{
            .Named = m_fieldNamed,
            .Trace = 0,
            .Differences = {{"traces along the line", traces, positions, "the positions'"}}};
        return Banner(94,
                      {"\tSource lies outside of specified velocity grid ",
                       "\tThe x-coordinate of the first source is smaller then the first lateral velocity "
                       "sample",
                       '\t' + ofPositions.Told(), '\t' + ofTraces.Told()});
    }
    // The tables may reach the field's edges but not pass them, on either axis, as their nodes are
    // timed through the field's velocities.
    if (table.ox < field.ox || table.LastX() > field.LastX() || table.oz < field.oz ||
        table.LastZ() > field.LastZ())
        return Banner(
            95,
            {"\tOutput (travel times tables) lies outside of specified velocity grid ",
             "\tThe first lateral Travel times sample is smaller then the first lateral velocity "
             "sample",
             "\tOr", "\tThe first Depth Travel times sample is smaller then the first Depth velocity sample",
             '\t' +
                 PortMismatch{
                     .Named = m_fieldNamed,
                     .Trace = 0,
                     .Differences = {{"traces along the line",
                                      QString("%1 to %2 m").arg(field.ox).arg(field.LastX()),
                                      QString("%1 to %2 m").arg(table.ox).arg(table.LastX()), "the tables'"},
                                     {"depths", QString("%1 to %2 m").arg(field.oz).arg(field.LastZ()),
                                      QString("%1 to %2 m").arg(table.oz).arg(table.LastZ()), "the tables'"}}}
                     .Told()});
    return true;
}

void Sb2DParaxialRayTracing::PrepareSurface(Model& model) const
{
    // The surface is first redrawn at a fortieth of the position spacing, 1.25 m for positions 50
    // m apart, and its depth and angle are then taken from the first position's offset on at the
    // position spacing. Entry k of both lists belongs to position k, which is how ProcessRecord
    // reads them.
    const TableGrid& table = model.Table;
    const kaj::ResampledCurve surface =
        kaj::resampleCurve(table.PositionSpacing * 0.025F, model.SurfaceX, model.SurfaceZ);
    model.PositionDepths.assign(model.Positions.size(), 0);
    model.PositionDips.assign(model.Positions.size(), 0);
    kaj::sampleCurveDepthAndAngle(table.FirstPositionOffset, table.PositionSpacing, surface,
                                  model.PositionDepths, model.PositionDips);
}

// A position below the velocity field's last depth, where the recording surface puts it, sends its rays
// from outside the field: no ray would reach a node, and its table would hold no time at all.
bool Sb2DParaxialRayTracing::CheckPositionDepths(const Model& model)
{
    const float deepest = model.VelocityGrid.LastZ();
    for (std::size_t k = 0; k < model.Positions.size(); ++k) {
        const float depth = model.PositionDepths[k];
        // A position exactly at the last depth passes. The first one below it ends the check, so
        // the refusal names a single position even where several lie too deep.
        if (!(depth > deepest))
            continue;
        const SourceReceiverPosition& position = model.Positions[k];
        return Refuse(PositionFault(
            QString(
                "the %1 position %2, %3 %4 (easting %5, northing %6)%7, lies on the recording surface "
                "that %8 of the velocity field %9 gives, below its last depth: no ray from it would reach "
                "the tables")
                .arg(RayTraceSources ? "source" : "receiver")
                .arg(k + 1)
                .arg(position.Line)
                .arg(position.Location)
                .arg(position.Easting)
                .arg(position.Northing)
                .arg(position.Lacked
                         ? QString(", a place that the line lacks after the position of the trace "
                                   "that follows")
                         : QString())
                .arg(TraceHeaderKeyName(SrcElevationHeaderValue))
                .arg(m_fieldNamed),
            m_prestackNamed, position,
            {{"depth", QString("%1 m").arg(depth), QString("%1 m").arg(deepest), "the field's last depth"}},
            "set SrcElevationHeaderValue to the header that holds the surface's depth"));
    }
    return true;
}

// Declares the place words that FillTraces sets on the nodes, UserDefined1 among them for the
// position's own lateral. The surface's header key is declared too, since it can come along with a
// header copied from a velocity trace.
void Sb2DParaxialRayTracing::RegisterOutputHeaders()
{
    using Key = TraceHeaderKey;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(SrcElevationHeaderValue);
    for (const Key key :
         {Key::SourceLine, Key::SourceLocation, Key::ReceiverLine, Key::ReceiverLocation, Key::CmpLine,
          Key::CmpLocation, Key::SourceEasting, Key::SourceNorthing, Key::SourceElevation,
          Key::ReceiverEasting, Key::ReceiverNorthing, Key::ReceiverElevation, Key::CmpEasting,
          Key::CmpNorthing, Key::Offset, Key::UserDefined1})
        keys.DeclareAddedKey(key);
}

// Makes the table of one position: record 1 is the first in line and location order. The model is
// only read here, and what is written is this record's output.
bool Sb2DParaxialRayTracing::ProcessRecord()
{
    const Model& model = *m_model;
    const int index = CurrentRecordNumber() - 1;
    if (index < 0 || index >= std::ssize(model.Positions))
        return Refuse(QString("record %1 is asked for, but there are %2 positions")
                          .arg(index + 1)
                          .arg(model.Positions.size()));
    // Taken from the position's own coordinates, not from its number times the spacing: within the
    // line the two may differ by up to a fifth of the spacing, and the rays should start where the
    // position really lies.
    const float lateral =
        LateralOf(model.VelocityHeaders.front(), model.VelocityHeaders.back(), model.Positions[index]);

    const FanSettings settings{.TimeSamples = model.TimeSamples,
                               .TimeInterval = model.TimeInterval,
                               .RayCount = model.RayCount,
                               .FirstAngle = model.FirstAngle,
                               .LastAngle = model.LastAngle,
                               .AngleIncrement = model.AngleIncrement,
                               .MinEmergence = model.MinEmergence,
                               .MaxEmergence = model.MaxEmergence,
                               .BeamFactor = model.BeamFactor,
                               .Aperture = model.Aperture,
                               .MaximumTime = model.MaximumTime,
                               .Eikonal = Eikonal};
    const std::vector<float> times = TraceFan(
        {model.VelocityGrid, model.Velocities, model.TableNodes, model.SlownessOnTable}, settings,
        {.Lateral = lateral,
         .Depth = model.PositionDepths[static_cast<std::size_t>(index)],
         .Dip = model.PositionDips[static_cast<std::size_t>(index)]},
        [this] { return GivesUpRecord(); },
        [this](int count, int grain, const std::function<void(int, int)>& work) {
            // TraceFan hands over the count, the grain and then the work, while ShareWork takes
            // the grain last.
            return ShareWork(count, work, grain);
        });
    // A fan of many rays takes long: its rays are shared among the job's threads, and a stop gives it up
    // between them.
    if (times.empty() && GivesUpRecord())
        return false;
    // FillTraces cuts one column of DepthCount times per lateral node out of `times`, so the list
    // has to hold LateralCount times DepthCount values, lateral node by lateral node.
    FillTraces(index, lateral, times);
    return true;
}

// Turns a lateral into a fractional trace index and blends the two headers around it. In a field
// at 25 m, lateral 60 is index 2.4: trace 2 and trace 3 enter with weights 0.6 and 0.4, so CMP
// locations 102 and 103 give 102.4. A place outside the field takes the end trace.
TraceHeaderValues Sb2DParaxialRayTracing::CmpAt(const Model& model, float lateral)
{
    const std::vector<TraceHeaderValues>& traces = model.VelocityHeaders;
    const int last = static_cast<int>(traces.size()) - 1;
    const double u =
        std::clamp((lateral - model.VelocityGrid.ox) / static_cast<double>(model.VelocityGrid.dx), 0.0,
                   static_cast<double>(last));
    // Held at the last trace but one, so that there is a trace after it to blend with. At the
    // field's end the weight is then 1, and the last trace is returned whole.
    const int below = std::min(static_cast<int>(u), std::max(0, last - 1));
    const double weight = u - below;
    // Within a ten-thousandth of the interval the trace's header is taken as it stands. This
    // absorbs the rounding of a lateral that was added up step by step, which would otherwise give
    // slightly blended numbers at a trace's own place.
    if (weight < 1e-4 || below >= last)
        return traces[static_cast<std::size_t>(below)];
    if (weight > 1 - 1e-4)
        return traces[static_cast<std::size_t>(below) + 1];
    const TraceHeaderValues &a = traces[static_cast<std::size_t>(below)],
                            &b = traces[static_cast<std::size_t>(below) + 1];
    // Words that are not blended below, the CMP line among them, stay those of the trace before.
    TraceHeaderValues between = a;
    between.CmpEasting = (1 - weight) * a.CmpEasting + weight * b.CmpEasting;
    between.CmpNorthing = (1 - weight) * a.CmpNorthing + weight * b.CmpNorthing;
    between.CmpElevation = (1 - weight) * a.CmpElevation + weight * b.CmpElevation;
    between.CmpLocation = static_cast<float>((1 - weight) * a.CmpLocation + weight * b.CmpLocation);
    return between;
}

// Writes the table as a gather: one trace per lateral node, whose samples are the times down the
// depth nodes. Offset holds the node's lateral and UserDefined1 the position's, both in metres
// from the first velocity trace.
void Sb2DParaxialRayTracing::FillTraces(int position, float lateral, std::span<const float> times)
{
    const Model& model = *m_model;
    const SourceReceiverPosition& place = model.Positions[static_cast<std::size_t>(position)];
    const TableGrid& table = model.Table;
    const auto depths = static_cast<std::size_t>(table.DepthCount);
    Output().Resize(table.LateralCount);
    float offset = table.FirstLateral;
    for (int t = 0; t < table.LateralCount; ++t, offset += table.LateralInterval) {
        SeismicTrace& trace = Output()[t];
        TraceHeaderValues& header = trace.Header;
        // A node takes the CMP of the velocity traces at its place: between two of them, where the tables'
        // interval is not the field's, their coordinates and numbers in proportion.
        const TraceHeaderValues velocityTrace = CmpAt(model, offset);
        // The copy has to come first, as the assignments below replace the velocity trace's own
        // words. Its sample interval is the field's and is changed to the depth step of the table.
        if (model.CopiesHeaders) {
            header = velocityTrace;
            header.SampleInterval = table.DepthInterval;
        }
        header.TraceType = 1;
        header.CmpLine = velocityTrace.CmpLine;
        // Both words get the location, so the CMP number that a velocity trace carried in Cmp does
        // not survive in a copied header.
        header.Cmp = header.CmpLocation = velocityTrace.CmpLocation;
        header.CmpEasting = velocityTrace.CmpEasting;
        header.CmpNorthing = velocityTrace.CmpNorthing;
        header.CmpElevation = velocityTrace.CmpElevation;
        // The position goes into the source and the receiver words alike, whichever kind is
        // traced, so that the table can be found by either.
        header.SourceLine = header.ReceiverLine = static_cast<int>(place.Line);
        header.SourceLocation = header.ReceiverLocation = place.Location;
        header.SourceEasting = header.ReceiverEasting = place.Easting;
        header.SourceNorthing = header.ReceiverNorthing = place.Northing;
        header.SourceElevation = header.ReceiverElevation = place.Elevation;
        header.UserDefined1 = lateral;
        // Replaces the offset of a copied header, which on a manual line held the velocity trace's
        // own distance.
        header.Offset = offset;
        trace.SetSamples(times.subspan(static_cast<std::size_t>(t) * depths, depths));
    }
}

// What it gives follows from its tables, which only the job's start settles.
bool Sb2DParaxialRayTracing::DescribeGiven(DatasetDescription&) const { return false; }
