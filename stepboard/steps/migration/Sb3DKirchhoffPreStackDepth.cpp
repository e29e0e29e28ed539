/*
 * Migrates one shot or receiver gather at a time: output trace i images the CMP of input trace i,
 * and live input traces add their samples at source time plus receiver time. InitializeJob
 * prepares the wavelet filter and opens both traveltime tables. ProcessRecord finds the table
 * traces, filters the gather and shares the output traces among threads. For an image point
 * PrepareColumn works out the leg to the gather's common station once, then AddTrace joins it to
 * the other leg of each input trace. The node lookup and the filtering must finish before the
 * threads start, since they read both results.
 */
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"

#include "steps/kit/DatasetAgreement.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/PreStackSummation.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Details describes the filter, the TrueAmplitude term and the refusals for misplaced tables, so a
// change to AddTrace's weights or to the place checks has to be carried into this text.
const StepInfo Sb3DKirchhoffPreStackDepth::Info{
    .Code = 917,
    .Title = "3D Kirchhoff Pre-Stack Depth Migration",
    .Help = "MigrationSteps.html#ThreeDimensionalPreStackDepthMig",
    .Summary = "Migrates each 3-D shot or receiver gather into depth by summation along the first-arrival "
               "times of a source and a receiver cube table.",
    .MultiThread = true,
    .Details =
        "<p>A sum along a traveltime surface turns a wavelet and takes its high frequencies: over an area "
        "of receivers (of sources, in receiver gathers) by (-i&omega;)<sup>-1</sup>, 90 degrees; along a "
        "line of them by (-i&omega;)<sup>-1/2</sup>, 45 degrees. Each input trace is therefore filtered "
        "first by -i&omega; (&omega; in radians per second) where the gather's receivers (sources) cover "
        "an area, spreading across their line by more than a tenth of their spread along it, and by "
        "(-i&omega;)<sup>1/2</sup> where they lie along a line, so that a zero-phase reflector comes out "
        "zero phase at its depth. The output is the weighted sum of the filtered contributions and is not "
        "scaled back. A point diffractor, whose contributions all meet in phase, keeps the filter's turn.</p>\n"
        "<p>The weighted sum is the plain sum of the contributions with a small part added: "
        "<code>TrueAmplitude</code> adds to each contribution of a shot gather (z/v&sup2;)&middot;"
        "(t<sub>s</sub>/t<sub>r</sub>&sup2;) of it, times in seconds, a few ten-thousandths at depths of "
        "hundreds of metres. Its level therefore grows with depth: where the velocity rises from 1800 m/s "
        "at the surface by 0.5 m/s for every metre down, shots every 50 m along a line into split spreads "
        "of receivers every 25 m out to 750 m, their tables made by 3D finite-difference ray tracing at its "
        "defaults from a velocity cube sampled every 12.5 m along, across and down, their images sorted by "
        "CMP and stacked by CMP Stack, image a 25 Hz plane of 45 degrees, dipping along the line through a "
        "level reflector's depth of 500 m, 0.82 as high at 300 m as the level reflector, and 1.30 as high at "
        "600 m; one of 30 degrees, from 385 to 560 m, 0.99 to 1.06 as high. "
        "Scale the image with a gain step where levels at different depths must compare. A shot is imaged "
        "only at its own live traces' CMPs: to image the points that it lights beyond its spread, add live "
        "traces of zeros from the same source at those CMPs.</p>\n"
        "<p>The tables are found by the numbers of the stations and CMPs, and must lie at their places: a "
        "table CMP elsewhere than the image point of its number, or a table of a receiver (a source, in "
        "receiver gathers) elsewhere than the station of its number, is refused, naming both places and the "
        "tables with the port they are linked to.</p>",
};

namespace {

/// At or above this a table time, in seconds, says that no ray arrived.
constexpr float NoArrival = 99999;

TableKeys CmpOf(const TraceHeaderValues& header)
{
    return {std::trunc(static_cast<double>(header.CmpLine)), header.CmpLocation};
}

} // namespace

void Sb3DKirchhoffPreStackDepth::Describe(ParameterTable& table)
{
    DescribeTables(table);
    DescribeLimits(table);
    // The scaled interval is a divisor of the cut-off in AddTrace, hence above 0. A scale of 2
    // halves the cut-off frequency and a scale of 0.5 doubles it.
    table.Add("SpacialScale", SpacialScale, "factor on the group interval that the anti-alias cut-off takes")
        .Above(0)
        .CheckedIf(ApplyAntiAlias, "with ApplyAntiAlias on");
    DescribeDepths(table, [](ParameterTable::Entry& increment) {
        increment.Above(0).Needs("at most 16777216 depths from FirstDepth to LastDepth");
    });
}

bool Sb3DKirchhoffPreStackDepth::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_spatialSampling = InputData().GroupInterval * SpacialScale;
    StartJob();
    m_filter = KirchhoffWaveletFilter(KirchhoffWaveletFilter::Shape::Full, SamplesPerTrace(), m_interval);
    if (!m_filter.Fits())
        return Refuse("the traces are too long for the wavelet filter");

    using enum TraceHeaderKey;
    // The order matters: sources come first and receivers second, as in the list of ports below,
    // and PositionRecord, MissingRecord and MissingNode take table 0 as the sources. In both
    // tables a record is one station and a trace within it one CMP.
    const std::array<TableLayout, 2> layouts{
        TableLayout{.Kind = TableKind::Sources,
                    .KindError = "The first Auxiliary record has to be a Source Travel Times Table(s)!",
                    .Sort = {SourceLine, SourceLocation, CmpLine, CmpLocation},
                    .SortError = "The Source travel time table has to be sorted as: SourceLine / SourceLoc / "
                                 "CmpLine / CmpLoc. The record flag has to be set on secondary.\nCorrect and "
                                 "resubmit.",
                    .RecordKeys = {SourceLine, SourceLocation},
                    .TraceKeys = {CmpLine, CmpLocation}},
        TableLayout{.Kind = TableKind::Receivers,
                    .KindError = "The second Auxiliary record has to be a receiver Travel Times Table(s)!",
                    .Sort = {ReceiverLine, ReceiverLocation, CmpLine, CmpLocation},
                    .SortError =
                        "The Receiver travel time table has to be sorted as: RecLine / ReceiverLoc / "
                        "CmpLine / CmpLoc. The record flag has to be set on secondary.\nCorrect and "
                        "resubmit.",
                    .RecordKeys = {ReceiverLine, ReceiverLocation},
                    .TraceKeys = {CmpLine, CmpLocation}}};
    // FindNodes relies on the records being alike: it looks up a CMP in record 1 of the moving
    // end's table and uses that trace number in all its records. Tables whose records differ in
    // their CMPs would need a lookup for each record.
    return m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, static_cast<float>(FirstDepth),
                         static_cast<float>(LastDepth), LinkedTables::Records::Alike) &&
           DescribeDepthOutput();
}

/// Where each output depth lies in the tables, the same for every table trace.
struct Sb3DKirchhoffPreStackDepth::Depths : TableDepths
{
    // Interpolates linearly between the two table samples around depth k, in the table's own
    // milliseconds. Weight is the share of the sample at Above: with 0.25, and times of 100 below
    // and 120 above, the result is 0.25 * 120 + 0.75 * 100 = 105. Callers must first make sure
    // that the depth is Inside the table.
    double TimeAt(std::span<const double> times, std::size_t k) const
    {
        const double below = times[static_cast<std::size_t>(Below[k])];
        if (Below[k] == Above[k])
            return below;
        const float w = Weight[k];
        return w * times[static_cast<std::size_t>(Above[k])] + (1 - w) * below;
    }
};

/// What the depths of one output trace share for every input trace: the fixed leg's time, the average
/// velocity along it, and the sums.
struct Sb3DKirchhoffPreStackDepth::Column
{
    // Sizes every array for the output depths once, so that one Column serves many image points.
    // PrepareColumn overwrites all its values for each of them.
    explicit Column(int depths)
    {
        const auto count = static_cast<std::size_t>(depths);
        Reached.resize(count);
        FixedTimes.resize(count);
        Velocities.resize(count);
        VelocitySquares.resize(count);
        DepthTerms.resize(count);
        Sums.resize(count);
    }

    // Horizontal distance from the image point to the gather's common station: the source in shot
    // gathers, the receiver otherwise.
    float FixedDistance = 0;
    // Zero where the depth is outside the tables or the fixed leg has no usable time. The other
    // arrays hold placeholder values there, so this has to be tested before they are used.
    std::vector<char> Reached;
    std::vector<float> FixedTimes; ///< Seconds.
    std::vector<float> Velocities;
    std::vector<float> VelocitySquares;
    std::vector<float> DepthTerms; ///< z / v².
    std::vector<double> Sums;
};

/// The table traces that a gather needs: the record of its fixed end, the record of each trace's moving
/// end, and the node of each image point in either table.
struct Sb3DKirchhoffPreStackDepth::Nodes
{
    // Record numbers count from 1, which leaves 0 free in MovingRecords to mean that no record was
    // found.
    int FixedRecord = 0;
    // Indexed by input trace as the contributor, whereas the two node lists are indexed by input
    // trace as the image point. AddTrace's moving times come from the record of trace j and the
    // node of trace i.
    std::vector<int> MovingRecords;
    // Trace numbers within a table record, from 0; -1 stays at dead traces, which are not imaged.
    std::vector<int> FixedNodes;
    std::vector<int> MovingNodes;
};

// Picks the station by the table, not by the gather type: the same trace header gives its source
// for table 0 and its receiver for table 1. The result is empty when the table has no record of
// that station.
std::optional<int> Sb3DKirchhoffPreStackDepth::PositionRecord(int table,
                                                              const TraceHeaderValues& header) const
{
    const bool sources = table == 0;
    const double line = sources ? header.SourceLine : header.ReceiverLine;
    const double location = sources ? header.SourceLocation : header.ReceiverLocation;
    return m_tables.FindRecord(table, {line, location});
}

// Reports the station that PositionRecord could not find, reading the same header fields for the
// same table number; the two must stay in step, or the message would name the wrong station.
bool Sb3DKirchhoffPreStackDepth::MissingRecord(int table, const TraceHeaderValues& header)
{
    const bool sources = table == 0;
    const double line = sources ? header.SourceLine : header.ReceiverLine;
    const double location = sources ? header.SourceLocation : header.ReceiverLocation;
    const QString words =
        QString(sources ? "the Auxiliary source traveltime file doesn't contain a record for the folowing "
                          "source Line/Loc %1/%2"
                        : "the Auxiliary receiver traveltime file doesn't contain a record for the "
                          "folowing receiver Line/Loc %1/%2")
            .arg(static_cast<int>(line))
            .arg(location);
    return Fail(m_tables.NoRecordAt(table, {line, location}, words,
                                    sources ? "source Line/Loc" : "receiver Line/Loc"));
}

bool Sb3DKirchhoffPreStackDepth::MissingNode(int table, int record, const TraceHeaderValues& header)
{
    const QString words =
        QString(table == 0
                    ? "the Auxiliary source traveltime file doesn't contain a trace for the folowing Cmp "
                      "Line/Loc %1/%2"
                    : "the Auxiliary receiver traveltime file doesn't contain a trace for the "
                      "folowing Cmp Line/Loc %1/%2")
            .arg(header.CmpLine)
            .arg(header.CmpLocation);
    return Fail(m_tables.NoTraceAt(table, record, CmpOf(header), words, "Cmp Line/Loc"));
}

// Before any trace is migrated, and with the message that the first trace without its table trace would
// meet in the order of the migration.
bool Sb3DKirchhoffPreStackDepth::FindNodes(int fixedRecord, Nodes& nodes)
{
    const SeismicRecord& input = Input();
    const auto traces = static_cast<std::size_t>(input.TraceCount());
    nodes.FixedRecord = fixedRecord;
    nodes.MovingRecords.assign(traces, 0);
    nodes.FixedNodes.assign(traces, -1);
    nodes.MovingNodes.assign(traces, -1);
    int firstLive = -1;
    // The first pass only notes the moving end's record of each live trace. A missing one stays 0
    // and is not reported yet, because the second pass decides which gap is named first.
    for (std::size_t j = 0; j < traces; ++j) {
        const SeismicTrace& trace = input[static_cast<int>(j)];
        if (trace.IsDead())
            continue;
        if (firstLive < 0)
            firstLive = static_cast<int>(j);
        if (const std::optional<int> record = PositionRecord(TraceTable(), trace.Header))
            nodes.MovingRecords[j] = *record;
    }
    for (std::size_t i = 0; i < traces; ++i) {
        const SeismicTrace& trace = input[static_cast<int>(i)];
        if (trace.IsDead())
            continue;
        const TableKeys cmp = CmpOf(trace.Header);
        const std::optional<int> fixedNode = m_tables.FindTrace(CommonTable(), fixedRecord, cmp);
        if (!fixedNode)
            return MissingNode(CommonTable(), fixedRecord, trace.Header);
        nodes.FixedNodes[i] = *fixedNode;
        // A live trace has been reached here, so firstLive is a valid index. For the first image
        // point the order of the checks is its fixed node, the first live trace's record, its
        // moving node, then the records of all live traces; later points can fail only on their
        // nodes.
        if (nodes.MovingRecords[static_cast<std::size_t>(firstLive)] == 0)
            return MissingRecord(TraceTable(), input[firstLive].Header);
        // Record 1 stands for every record of this table, so a CMP is searched for once and not
        // once for each contributing trace.
        const std::optional<int> movingNode = m_tables.FindTrace(TraceTable(), 1, cmp);
        if (!movingNode)
            return MissingNode(TraceTable(), 1, trace.Header);
        nodes.MovingNodes[i] = *movingNode;
        // The first image point also meets every trace whose moving end has no record.
        for (std::size_t j = 0; i == static_cast<std::size_t>(firstLive) && j < traces; ++j)
            if (!input[static_cast<int>(j)].IsDead() && nodes.MovingRecords[j] == 0)
                return MissingRecord(TraceTable(), input[static_cast<int>(j)].Header);
    }
    // A gather of dead traces alone also ends here, with its nodes left at -1; ProcessRecord then
    // writes zero traces for it.
    return true;
}

Sb3DKirchhoffPreStackDepth::Depths Sb3DKirchhoffPreStackDepth::DepthAxis() const
{
    Depths depths;
    PlaceDepths(m_tables.Grid(), FirstDepth, DepthIncrement, LastDepth, m_depthCount, depths);
    return depths;
}

// The fixed leg of every depth of one image point.
void Sb3DKirchhoffPreStackDepth::PrepareColumn(const SeismicTrace& image, const SeismicTrace& fixedTimes,
                                               const Depths& depths, Column& column) const
{
    const TraceHeaderValues& point = image.Header;
    const bool shots = IsShotGather();
    const float top = m_tables.Grid().FirstDepth;
    column.FixedDistance =
        shots ? Distance(point.CmpEasting, point.CmpNorthing, point.SourceEasting, point.SourceNorthing)
              : Distance(point.CmpEasting, point.CmpNorthing, point.ReceiverEasting, point.ReceiverNorthing);
    std::ranges::fill(column.Sums, 0.0);
    for (std::size_t k = 0; k < column.Sums.size(); ++k) {
        const float z = depths.Depth[k];
        // Table times are in milliseconds and everything after this is in seconds. The table is
        // not read for a depth outside its range, where Below and Above need not be usable.
        const auto time =
            depths.Inside[k] ? static_cast<float>(depths.TimeAt(fixedTimes.Samples(), k) * 0.001) : 0.0F;
        // A time of zero or less counts as no arrival, just like one at or above NoArrival. The
        // comparison is made in seconds, after the conversion.
        column.Reached[k] = depths.Inside[k] && time < NoArrival && time > 0;
        // One second stands in where there is no arrival, so that the division below does not meet
        // a zero time. AddTrace skips these depths by Reached.
        const float fixed = column.Reached[k] ? time : 1;
        const float rise = shots ? z - (top - point.SourceElevation) : z - std::abs(point.ReceiverElevation);
        // The average velocity is the straight distance over the table's time, although the ray
        // itself may bend. With 300 m across, a rise of 400 m and 0.25 s it is 500 / 0.25 = 2000
        // m/s; at a depth of 400 m the depth term is then 400 / 4000000 = 0.0001.
        const float velocity = std::sqrt(column.FixedDistance * column.FixedDistance + rise * rise) / fixed;
        column.FixedTimes[k] = fixed;
        column.Velocities[k] = velocity;
        column.VelocitySquares[k] = velocity * velocity;
        column.DepthTerms[k] = z / (velocity * velocity);
    }
}

// One input trace's contributions to every depth of one image trace.
void Sb3DKirchhoffPreStackDepth::AddTrace(const SeismicTrace& image, const SeismicTrace& trace,
                                          std::span<const double> samples, const SeismicTrace& movingTimes,
                                          const Depths& depths, Column& column) const
{
    const TraceHeaderValues& point = image.Header;
    const TraceHeaderValues& other = trace.Header;
    const bool shots = IsShotGather();
    const float movingDistance =
        shots ? Distance(point.CmpEasting, point.CmpNorthing, other.ReceiverEasting, other.ReceiverNorthing)
              : Distance(point.CmpEasting, point.CmpNorthing, other.SourceEasting, other.SourceNorthing);
    // The limits apply to the distance from the image point to the moving station, not to the
    // source-receiver offset of the trace. Both ends are exclusive: with a minimum of 100 m a
    // distance of exactly 100 m is dropped, and so is one equal to the maximum.
    if ((MinOffset && !(movingDistance > MinOffsetValue)) ||
        (MaxOffset && !(MaxOffsetValue > movingDistance)))
        return;
    const kaj::SincTable& sinc = kaj::SincTable::Shared();
    const std::span<const double> moving = movingTimes.Samples();
    const float top = m_tables.Grid().FirstDepth;
    // The mean of the two horizontal legs: 600 m and 400 m give 500 m, the x of the formula below.
    const float halfway = (movingDistance + column.FixedDistance) * 0.5F;
    // The highest unaliased frequency t·v²/(4·x·dx), as a share of the Nyquist frequency.
    const float aliasFactor = 0.25F / (halfway * m_spatialSampling) / m_nyquist;
    // With both stations straight above the image point halfway is 0 and the factor has no finite
    // value, so the trace is read at full bandwidth.
    const bool antiAlias = ApplyAntiAlias && halfway != 0;
    // Turns a time into a fractional sample position: at a 4 ms interval it is 250, and 1.2 s
    // reads at sample 300.
    const double samplesPerSecond = 1 / m_interval;
    const float heightShift = shots ? top - other.ReceiverElevation : point.ReceiverElevation;

    for (std::size_t k = 0; k < column.Sums.size(); ++k) {
        if (!column.Reached[k])
            continue;
        const auto movingTime = static_cast<float>(depths.TimeAt(moving, k) * 0.001);
        // Written as negated comparisons so that a time that is not a number is dropped as well.
        if (!(movingTime < NoArrival) || !(movingTime > 0))
            continue;
        // The legs get their source and receiver roles back here, because the true-amplitude
        // weight treats the two differently. The total time does not depend on which is which.
        const float tS = shots ? column.FixedTimes[k] : movingTime;
        const float tR = shots ? movingTime : column.FixedTimes[k];
        const float time = tS + tR;
        // A total time equal to the record length is already dropped, so the sample position stays
        // before the end of the record.
        if (!(m_recordLength > time))
            continue;
        const float z = depths.Depth[k];
        // Tests the slope of the straight line from the image point to the moving station, not
        // that of the fixed leg. A station 300 m away across 400 m of height gives 0.75, and the
        // contribution stays only if m_dipTangent is greater.
        if (LimitDip && !(m_dipTangent > static_cast<double>(movingDistance / (z - heightShift))))
            continue;
        // For 1 s, 2000 m/s, a mean leg of 500 m and a sampling of 25 m the limit is 4000000 / (4
        // * 500 * 25) = 80 Hz; against a Nyquist frequency of 125 Hz the ratio is 0.64. It is
        // capped at 1, where the trace is read unfiltered, and it changes with depth, so it is
        // worked out for each sample.
        const float ratio = antiAlias ? std::min(1.0F, time * column.VelocitySquares[k] * aliasFactor) : 1.0F;
        const double sample = sinc.ReadAt(samples, time * samplesPerSecond, ratio);
        if (TrueAmplitude) {
            if (shots) {
                // With a depth term of 0.0001, a source time of 0.25 s and a receiver time of 0.5
                // s the weight is 0.0001 * 0.25 / 0.25 = 0.0001. Together with the plain addition
                // below, the sample counts 1.0001 times.
                const float weight = column.DepthTerms[k] * (tS / (tR * tR));
                column.Sums[k] += static_cast<double>(weight) * sample;
            } else {
                const double weight = (static_cast<double>(tS) / (static_cast<double>(tR * tR) * 0.001)) *
                                      static_cast<double>(column.DepthTerms[k]);
                column.Sums[k] += weight * sample;
            }
        }
        // Runs with TrueAmplitude on or off: the weighted part is an addition to the plain sum and
        // does not replace it.
        column.Sums[k] += sample;
    }
}

// The tables' CMP of an image point's number must lie at its place: a cube numbered otherwise than the
// data's bins would image each point at another's.
std::optional<QString> Sb3DKirchhoffPreStackDepth::PlaceFault(const TraceHeaderValues& point,
                                                              const TraceHeaderValues& node, int record,
                                                              int trace, int table) const
{
    const double distance = Distance(point.CmpEasting, point.CmpNorthing, node.CmpEasting, node.CmpNorthing);
    // The tolerance is a quarter of the group interval but at least 1 m: 6.25 m for an interval of
    // 25 m, and 1 m for one of 2 m. The floor keeps rounded coordinates from failing on fine or
    // zero intervals.
    if (distance <= std::max(1.0, 0.25 * static_cast<double>(InputData().GroupInterval)))
        return std::nullopt;
    // Node numbers count from 0 here, while the message counts table traces from 1.
    return PortMismatch{.Words =
                            "the velocity cube that the traveltime tables were traced in numbers its CMPs "
                            "otherwise than the data's bins",
                        .Named = m_tables.Named(table),
                        .Record = record,
                        .Trace = trace + 1,
                        .Differences = {{QString("CMP %1/%2 at").arg(node.CmpLine).arg(node.CmpLocation),
                                         PlaceText(node.CmpEasting, node.CmpNorthing),
                                         PlaceText(point.CmpEasting, point.CmpNorthing)}},
                        .Why = QString("%1 m apart").arg(distance)}
        .Told();
}

std::optional<QString> Sb3DKirchhoffPreStackDepth::StationFault(const TraceHeaderValues& trace,
                                                                const TraceHeaderValues& table, int record,
                                                                int node) const
{
    const bool receivers = IsShotGather();
    const StationPlaces places = StationsOf(trace, table, receivers);
    // The same tolerance as in PlaceFault, applied to the moving station: the receiver in shot
    // gathers, the source in receiver gathers.
    if (places.Distance <= std::max(1.0, 0.25 * static_cast<double>(InputData().GroupInterval)))
        return std::nullopt;
    return StationMismatch(trace, places, receivers, m_tables.Named(TraceTable()), record, node);
}

// The output traces are shared among the job's threads; each reads its own table traces.
bool Sb3DKirchhoffPreStackDepth::ProcessRecord()
{
    const SeismicRecord& input = Input();
    // The first trace speaks for the whole gather: its source in shot gathers, or its receiver
    // otherwise, is taken as the common station of every trace. A gather with mixed stations would
    // be summed with the wrong fixed times.
    const std::optional<int> fixedRecord = PositionRecord(CommonTable(), input[0].Header);
    if (!fixedRecord)
        return MissingRecord(CommonTable(), input[0].Header);
    Nodes nodes;
    if (!FindNodes(*fixedRecord, nodes))
        return false;
    // Decided anew for each record, since one gather may cover an area and the next lie along a
    // line. The ends that are summed over are the moving ones, hence receivers for a shot gather.
    const KirchhoffWaveletFilter::Aperture aperture = kirchhoff::SummedOver(
        input, true, IsShotGather() ? kirchhoff::SummedEnds::Receivers : kirchhoff::SummedEnds::Sources);
    kirchhoff::FilterRecord(input, m_filter, aperture, m_filtered,
                            [this](int count, const auto& work) { ShareWork(count, work, 1); });
    // One output trace for each input trace, in the same order. Two live traces with the same CMP
    // are each given the full sum, so a repeated CMP is imaged twice and not split.
    Output().Reset(input.TraceCount());
    const Depths depths = DepthAxis();
    // One slot for each output trace. A thread writes only the slots of its own range, so no lock
    // is needed.
    std::vector<std::optional<QString>> faults(static_cast<std::size_t>(input.TraceCount()));
    // Data with CMP coordinates are held to the tables' CMPs at their places; without, by number alone.
    bool placed = false;
    // The coordinates count as present once any trace's CMP differs from the first one's. If all
    // are equal, for example all zero, or the record has a single trace, the place and station
    // checks below are skipped.
    for (const SeismicTrace& trace : input)
        placed = placed || trace.Header.CmpEasting != input[0].Header.CmpEasting ||
                 trace.Header.CmpNorthing != input[0].Header.CmpNorthing;
    ShareWork(
        input.TraceCount(),
        [&](int first, int end) {
            // The column and both trace buffers belong to one range of the shared work: threads
            // never add into the same sums, and the buffers are reused from one image point to the
            // next.
            Column column(m_depthCount);
            SeismicTrace fixedTimes, movingTimes;
            for (int i = first; i < end; ++i) {
                const SeismicTrace& trace = input[i];
                std::optional<QString>& fault = faults[static_cast<std::size_t>(i)];
                // Clears what the previous image point left behind. A dead trace skips
                // PrepareColumn, which would also clear the sums, and has to come out as zeros.
                std::ranges::fill(column.Sums, 0.0);
                if (!trace.IsDead()) {
                    const int fixedNode = nodes.FixedNodes[static_cast<std::size_t>(i)];
                    fault = m_tables.ReadTraceInto(CommonTable(), nodes.FixedRecord, fixedNode, fixedTimes);
                    if (fault ||
                        (placed && (fault = PlaceFault(trace.Header, fixedTimes.Header, nodes.FixedRecord,
                                                       fixedNode, CommonTable()))))
                        continue;
                    PrepareColumn(trace, fixedTimes, depths, column);
                    // Every live trace contributes to every live image point, so the work grows
                    // with the square of the trace count. The loop ends at the first fault, as the
                    // record is refused anyway.
                    for (int j = 0; j < input.TraceCount() && !fault; ++j) {
                        // One output trace of a large record sums for long: a stop is felt within it.
                        if (GivesUpRecord())
                            return;
                        const SeismicTrace& other = input[j];
                        if (other.IsDead())
                            continue;
                        // The record follows the contributing trace j and the node follows the
                        // image point i; swapping the indices would read the times of another
                        // station or CMP.
                        const int movingRecord = nodes.MovingRecords[static_cast<std::size_t>(j)];
                        const int movingNode = nodes.MovingNodes[static_cast<std::size_t>(i)];
                        fault = m_tables.ReadTraceInto(TraceTable(), movingRecord, movingNode, movingTimes);
                        if (!fault && placed)
                            fault = PlaceFault(trace.Header, movingTimes.Header, movingRecord, movingNode,
                                               TraceTable());
                        if (!fault && placed)
                            fault = StationFault(other.Header, movingTimes.Header, movingRecord, movingNode);
                        if (!fault)
                            AddTrace(trace, other, m_filtered[static_cast<std::size_t>(j)], movingTimes,
                                     depths, column);
                    }
                    if (fault)
                        continue;
                }
                // Reached for dead traces too, so every output trace is filled unless a fault or a
                // stop ends the work early.
                SetDepthTrace(Output()[i], trace, FirstDepth, DepthIncrement, column.Sums);
            }
        },
        1);
    // A stopped thread returns with output traces still unwritten, so the record must not be
    // passed on as finished.
    if (GivesUpRecord())
        return false;
    // Going through the slots in trace order names the fault of the lowest image trace, whichever
    // thread came upon its fault first.
    for (const std::optional<QString>& fault : faults)
        if (fault)
            return Refuse(*fault);
    return true;
}
