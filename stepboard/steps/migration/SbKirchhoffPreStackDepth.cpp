/*
 * Images a shot or receiver gather in depth: for each output trace and depth it sums the filtered
 * input samples found at the sum of two tabulated traveltimes. One table serves the end that the
 * record's traces share, and one record of it covers the whole gather; the other is read per image
 * point and gives each input trace its own leg. InitializeJob sets up the filter and opens both
 * tables. ProcessRecord then finds the common record, filters the input, matches image points to
 * table CMPs and settles what cannot be paired, all before the image points are shared among
 * threads. Each share of the work has its own column of sums and its own table record, so the
 * threads have just read-only data in common, apart from output and fault slots indexed by trace.
 */
#include "steps/migration/SbKirchhoffPreStackDepth.h"

#include "steps/kit/DatasetAgreement.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/PreStackSummation.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The port order, table sorts, warnings and refusals told in Details are carried out by the
// layouts in InitializeJob and by TableCmps, OtherTableFault and SayUnpaired; a change in one of
// them needs the same change in this text.
const StepInfo SbKirchhoffPreStackDepth::Info{
    .Code = 914,
    .Title = "2D Kirchhoff Pre-Stack Depth Migration",
    .Help = "MigrationSteps.html#PreStackKirchhoffDepthMigration",
    .Summary = "Migrates each 2-D shot or receiver gather into depth by summation along the traveltimes of a "
               "source and a receiver table.",
    .MultiThread = true,
    .Details =
        "<p>2D Paraxial ray tracing makes the two tables. Its linked datasets come in this order: the "
        "velocity field first, then the pre-stack data whose sources or receivers the tables are for. It "
        "writes a table sorted by the source (or receiver) line, location and offset, with the record flag "
        "on the secondary key, which is how the table of a record's common end is read: the source table "
        "of shot gathers, the receiver table of receiver gathers. The other table is read by the image "
        "point: read it back through a Seismic File step sorted by CMP line, CMP location and receiver "
        "location (for shot gathers) or source location (for receiver gathers), with the record flag on "
        "the secondary key. The step refuses a table of any other sort, naming the sort it needs. The "
        "source table is linked first, the receiver table second.</p>\n"
        "<p>Each image point takes the tables' CMP at its own place, by its CMP coordinates, whatever the "
        "two are numbered; data without CMP coordinates are matched by CMP number. An image point that lies "
        "at none of the tables' CMPs, while they lie about it (a velocity field with a trace every 25 m over "
        "data with a CMP every 12.5 m), is refused, naming the two CMPs and their spacing, and so is a "
        "record whose common end lies elsewhere than the table of its number. An image point farther than "
        "a CMP interval from every CMP of the tables gets no image, and a trace whose other end the tables "
        "lack adds nothing to the image: a warning names the first record that has either, its CMPs or "
        "stations, and the tables with the port they are linked to. A record of which the tables reach no "
        "image point, or hold no trace's other end, is refused.</p>\n"
        "<p>A sum along a traveltime curve over a line of traces turns a wavelet by "
        "(-i&omega;)<sup>-1/2</sup>, 45 degrees, and takes its high frequencies. Each input trace is "
        "therefore filtered first by (-i&omega;)<sup>1/2</sup> (&omega; in radians per second), so that a "
        "zero-phase reflector comes out zero phase at its depth; a point diffractor, whose contributions "
        "all meet in phase, keeps the filter's 45 degrees.</p>\n"
        "<p>The image is the plain sum of the contributions: <code>TrueAmplitude</code> adds to each the "
        "term z&middot;t<sub>c</sub>/(v&sup2;&middot;t<sub>p</sub>&middot;&radic;(t<sub>c</sub>&middot;"
        "t<sub>p</sub>)) of it, times in seconds, a few ten-thousandths at depths of hundreds of metres. "
        "Its level therefore grows with depth, as a sum along a line does: where the velocity rises from "
        "1800 m/s at the surface by 0.5 m/s for every metre down, shots every 50 m into split spreads of "
        "receivers every 25 m out to 750 m, their tables made by 2D Paraxial ray tracing at its defaults "
        "from a velocity dataset of a trace every 12.5 m and depths every 10 m, their images sorted by CMP "
        "and stacked by CMP Stack, image a 25 Hz plane of 45 degrees through a level reflector's depth of 500 m 0.75 as high at 300 m as the "
        "level reflector, and 1.13 as high at 600 m; one of 30 degrees, from 385 to 560 m, 0.93 to 1.01 as "
        "high. Scale the image with a "
        "gain step where levels at different depths must compare.</p>\n"
        "<p>A shot is imaged only at its own traces' CMPs, and a dead trace gets no image. A dipping "
        "reflector's reflections come from points updip of the CMPs, and for a split spread many lie "
        "beyond its own: to image them, add to the shot live traces of zeros from the same source at the "
        "CMPs beyond its spread, whose receivers the tables hold.</p>",
};

namespace {

/// At or above this a table time, in milliseconds, says that no ray arrived.
constexpr double NoArrival = 1e8;

} // namespace

/// Where each output depth lies in the tables: the two table samples around it and the weight of the
/// lower one, the same for every table trace.
struct SbKirchhoffPreStackDepth::Depths : TableDepths
{
    // 1/z for each output depth, for the dip test in AddTrace. A depth of 0 gives infinity, and
    // the test then fails at any distance: even 0 times infinity is NaN, which compares false.
    std::vector<double> InverseDepth;

    /// A table trace's time there, as a float where it lies between two samples.
    double TimeAt(std::span<const double> times, std::size_t iz) const
    {
        // Callers ask just for depths inside the tables: MigrateTrace tests Inside itself, and
        // AddTrace skips depths whose Reached is 0, which covers it.
        const double below = times[static_cast<std::size_t>(Below[iz])];
        // Equal indexes leave nothing to interpolate, and the stored time comes back without the
        // rounding to float below.
        if (Below[iz] == Above[iz])
            return below;
        // The weight belongs to the sample at Above. With 100 ms at Below, 110 ms at Above and a
        // weight of 0.25, the time is 0.25·110 + 0.75·100 = 102.5 ms.
        const double weight = Weight[iz];
        return static_cast<float>(weight * times[static_cast<std::size_t>(Above[iz])] + (1 - weight) * below);
    }
};

/// What one output trace's depths share for every input trace: the common leg's time and average velocity.
struct SbKirchhoffPreStackDepth::Column
{
    // Sized once and reused for one image point after another; MigrateTrace rewrites every entry
    // before AddTrace reads any.
    explicit Column(int depths)
    {
        const auto count = static_cast<std::size_t>(depths);
        Reached.resize(count);
        CommonTimes.resize(count);
        Velocities.resize(count);
        VelocitySquares.resize(count);
        AmplitudeTerms.resize(count);
        Sums.resize(count);
    }

    std::vector<char> Reached;
    // Milliseconds, as the tables hold them; AddTrace turns the sum of both legs into seconds.
    std::vector<float> CommonTimes;
    std::vector<float> Velocities;
    // Square metres per second squared, for the anti-alias limit in AddTrace.
    std::vector<float> VelocitySquares;
    std::vector<double> AmplitudeTerms; ///< z/v² times the common time.
    std::vector<double> Sums;
};

void SbKirchhoffPreStackDepth::Describe(ParameterTable& table)
{
    DescribeTables(table);
    table.Add("MigrateZeros", MigrateZeros, "stored only");
    DescribeLimits(table);
    // The lower bound of 0.5 is attached to the increment's own entry here, while InitializeJob
    // tests that the increment leaves two depths in the range.
    DescribeDepths(table, [this](ParameterTable::Entry& increment) {
        increment.AtLeast(0.5)
            .Otherwise(StepWords("Depth increment has to be atleast 0.5 meter", "DepthIncrement",
                                 DepthIncrement, "at least 0.5"))
            .Needs("two depths at least from FirstDepth to LastDepth");
    });
}

bool SbKirchhoffPreStackDepth::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // From 0 to 1000 by 400 the quotient is 2.5, rounded up to 3, and passes; by 1000 it is 1 and
    // is refused. The negated comparison also refuses a quotient that is NaN.
    if (!(std::ceil(static_cast<float>(LastDepth - FirstDepth) / DepthIncrement) >= 2))
        return Refuse(QString("DepthIncrement must leave two depths at least from FirstDepth %1 to LastDepth "
                              "%2, not %3")
                          .arg(FirstDepth)
                          .arg(LastDepth)
                          .arg(DepthIncrement));
    if (InputDataType != 0 && InputDataType != 1)
        WarnOnce(QString("InputDataType %1 is neither 0 nor 1: the records are taken as receiver gathers, as "
                         "with 1.")
                     .arg(InputDataType));
    // The group interval serves twice: as the trace spacing in the anti-alias limit of AddTrace
    // and, halved, as the tolerance of CommonEndMatches.
    m_traceSpacing = InputData().GroupInterval;
    StartJob();
    // Built once at the job's trace length and sample interval, and used for every record. It
    // takes the full filter shape, to undo the phase turn and high-frequency loss of a sum along a
    // line.
    m_filter = KirchhoffWaveletFilter(KirchhoffWaveletFilter::Shape::Full, SamplesPerTrace(), m_interval);
    if (!m_filter.Fits())
        return Refuse("the traces are too long for the wavelet filter");

    using enum TraceHeaderKey;
    const QString sourceKind = "The first Auxiliary record has to be a Source Travel Times Table(s)!";
    const QString receiverKind = "The second Auxiliary record has to be a receiver Travel Times Table(s)!";
    // Each table is keyed by one header for its records and one for its traces, and the second key
    // of both pairs is None. The lookups in the other methods therefore pass {value, 0}.
    const auto layout = [](TableKind kind, const QString& kindError, std::array<TraceHeaderKey, 3> sort,
                           const QString& sortError, TraceHeaderKey recordKey, TraceHeaderKey traceKey) {
        return TableLayout{.Kind = kind,
                           .KindError = kindError,
                           .Sort = {sort[0], sort[1], sort[2], None},
                           .SortError = sortError,
                           .RecordKeys = {recordKey, None},
                           .TraceKeys = {traceKey, None}};
    };
    // The array stays in port order, sources first, for both gather types; what changes is which
    // table serves the common end. That one has a record per source (or receiver) and a trace per
    // CMP, while the other has a record per CMP and a trace per station. FindRecord and FindTrace
    // are called with the matching numbers, so keys and lookups must change together.
    const std::array<TableLayout, 2> layouts =
        IsShotGather()
            ? std::
                  array{layout(
                            TableKind::Sources, sourceKind, {SourceLine, SourceLocation, Offset},
                            "The Source travel time table has to be sorted as: SourceLine / SourceLoc / Offset. "
                            "The record flag has to be set on secondary.\nCorrect and resubmit.",
                            SourceLocation, CmpLocation),
                        layout(
                            TableKind::Receivers, receiverKind, {CmpLine, CmpLocation, ReceiverLocation},
                            "The Receiver travel time table has to be sorted as: CmpLine / CmpLoc / ReceiverLoc. "
                            "The record flag has to be set on secondary.\nCorrect and resubmit.",
                            CmpLocation, ReceiverLocation)}
            : std::array{
                  layout(
                      TableKind::Sources, sourceKind, {CmpLine, CmpLocation, SourceLocation},
                      "The Source travel time table has to be sorted as: CmpLine / CmpLoc / SourceLoc. The "
                      "record flag has to be set on secondary.\nCorrect and resubmit.",
                      CmpLocation, SourceLocation),
                  layout(TableKind::Receivers, receiverKind, {ReceiverLine, ReceiverLocation, Offset},
                         "The Receiver travel time table has to be sorted as: ReceiverLineKey / "
                         "ReceiverLocKey / OffsetKey. The record flag has to be set on secondary.\nCorrect "
                         "and resubmit.",
                         ReceiverLocation, CmpLocation)};
    // The output is described only once both tables have opened in the layout asked for and with
    // the depth range passed to them.
    return m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, static_cast<float>(FirstDepth),
                         static_cast<float>(LastDepth)) &&
           DescribeDepthOutput();
}

SbKirchhoffPreStackDepth::Depths SbKirchhoffPreStackDepth::DepthAxis() const
{
    Depths depths;
    PlaceDepths(m_tables.Grid(), FirstDepth, DepthIncrement, LastDepth, m_depthCount, depths);
    // One entry per depth, in step with Depth, so that a single index serves both arrays.
    for (const float z : depths.Depth)
        depths.InverseDepth.push_back(1 / static_cast<double>(z));
    return depths;
}

// One input trace's contributions to every depth of the image, from the table trace of its path.
void SbKirchhoffPreStackDepth::AddTrace(std::span<const double> samples, const SeismicTrace& table,
                                        float distance, const Depths& depths, Column& column) const
{
    // The distance runs from the image point to the trace's own end, not from source to receiver.
    // Both limits are exclusive: with 100 and 2000, a trace at exactly 100 or 2000 is left out.
    if ((MinOffset && !(distance > MinOffsetValue)) || (MaxOffset && !(distance < MaxOffsetValue)))
        return;
    const kaj::SincTable& sinc = kaj::SincTable::Shared();
    const std::span<const double> times = table.Samples();
    // The highest unaliased frequency t·v²/(4·x·dx), as a share of the Nyquist frequency.
    const float aliasFactor = 0.25F / (distance * m_traceSpacing) / m_nyquist;
    // At distance 0 the alias factor divides by zero, and directly above the image point the
    // traveltime curve is flat, so no frequency needs to be cut.
    const bool antiAlias = ApplyAntiAlias && distance != 0;
    const double samplesPerSecond = 1 / m_interval;
    for (std::size_t iz = 0; iz < column.Sums.size(); ++iz) {
        // No usable time for the common leg means no contribution at this depth from any trace.
        if (!column.Reached[iz])
            continue;
        const double other = depths.TimeAt(times, iz);
        // Drops a missing ray, a time of 0 and, through the negated comparisons, NaN.
        if (!(other < NoArrival) || !(other > 0))
            continue;
        const float tc = column.CommonTimes[iz], tp = static_cast<float>(other);
        // Both legs are in milliseconds: 400 and 600 make 1 s.
        const float time = (tc + tp) * 0.001F;
        // Past the end of the recording there is no sample to add; the end itself is excluded.
        if (!(time < m_recordLength))
            continue;
        // The receiver ray's angle from the vertical.
        if (LimitDip && !(distance * depths.InverseDepth[iz] < m_dipTangent))
            continue;
        // Uses the common leg's average velocity. For 1 s, 2000 m/s, a distance of 1000 m and
        // traces 25 m apart the limit is 4,000,000/(4·1000·25) = 40 Hz, a ratio of 0.32 at a
        // Nyquist frequency of 125 Hz. Ratios above 1 are held at 1, which cuts nothing.
        const float ratio =
            antiAlias ? std::min(1.0F, time * column.VelocitySquares[iz] * aliasFactor) : 1.0F;
        // The position is counted in samples, and falls between two of them as a rule: 1.001 s at
        // 4 ms is sample 250.25.
        const double sample = sinc.ReadAt(samples, time * samplesPerSecond, ratio);
        // The milliseconds of AmplitudeTerms and of tp cancel, and 1e-6 brings the root to
        // seconds. With z 500 m, v 2000 m/s and both legs 250 ms the term is
        // 0.000125·250/(0.25·250) = 0.0005 of the sample.
        if (TrueAmplitude)
            column.Sums[iz] += sample * column.AmplitudeTerms[iz] /
                               (std::sqrt(static_cast<double>(tc * tp) * 1e-6) * static_cast<double>(tp));
        // Added whether TrueAmplitude is on or off; the weighted term comes on top of the plain
        // sample and does not replace it.
        column.Sums[iz] += sample;
    }
}

// Fills the column with the common leg of one image point, then adds each live input trace that
// the other table has a time for. `common` is the table trace between the image point and the
// shared end, and `tables` is the other table's record at the same CMP. The record must have been
// filtered into m_filtered beforehand; nothing is written but the column.
void SbKirchhoffPreStackDepth::MigrateTrace(int image, const SeismicTrace& common,
                                            const SeismicRecord& tables, int tablesRecord,
                                            const Depths& depths, Column& column) const
{
    const SeismicRecord& input = Input();
    const TraceHeaderValues& point = input[image].Header;
    // The shared end's position is taken from the image trace's own header, not from the record's
    // first trace.
    const double commonEasting = IsShotGather() ? point.SourceEasting : point.ReceiverEasting;
    const double commonNorthing = IsShotGather() ? point.SourceNorthing : point.ReceiverNorthing;
    const float commonDistance = Distance(point.CmpEasting, point.CmpNorthing, commonEasting, commonNorthing);
    std::ranges::fill(column.Sums, 0.0);
    for (std::size_t iz = 0; iz < column.Sums.size(); ++iz) {
        // Inside is tested before the tables are indexed; the 0 put in its place makes the depth
        // count as not reached.
        const double time = depths.Inside[iz] ? depths.TimeAt(common.Samples(), iz) : 0;
        column.Reached[iz] = depths.Inside[iz] && time < NoArrival && time > 0;
        const float z = depths.Depth[iz];
        const auto tc = static_cast<float>(column.Reached[iz] ? time : 1);
        // The average velocity of the common leg along its straight path.
        const float v = std::sqrt(z * z + commonDistance * commonDistance) / tc * 1000;
        column.CommonTimes[iz] = tc;
        column.Velocities[iz] = v;
        // At a depth of 300 m, 400 m from the shared end and 250 ms, the straight path is 500 m, v
        // is 2000 m/s and its square 4,000,000.
        column.VelocitySquares[iz] = v * v;
        // The time stays in milliseconds, because AddTrace divides it by the other leg's
        // milliseconds.
        column.AmplitudeTerms[iz] = static_cast<double>(z / (v * v)) * static_cast<double>(tc);
    }
    for (int k = 0; k < input.TraceCount(); ++k) {
        const SeismicTrace& trace = input[k];
        // A dead trace adds nothing to other traces' images either.
        if (trace.IsDead())
            continue;
        const TraceHeaderValues& header = trace.Header;
        // The other table's record belongs to this image point's CMP; within it the trace is found
        // by the station number of the input trace's own end.
        const std::optional<int> entry =
            m_tables.FindTrace(TraceTable(), tablesRecord,
                               {IsShotGather() ? header.ReceiverLocation : header.SourceLocation, 0});
        // SayUnpaired reports missing stations before the migration starts, so they are passed
        // over here without a word.
        if (!entry)
            continue;
        // Horizontal distance from the image point to the trace's own end, which the offset
        // limits, the dip limit and the anti-alias limit all work from.
        const float distance = IsShotGather() ? Distance(point.CmpEasting, point.CmpNorthing,
                                                         header.ReceiverEasting, header.ReceiverNorthing)
                                              : Distance(point.CmpEasting, point.CmpNorthing,
                                                         header.SourceEasting, header.SourceNorthing);
        // m_filtered has a row for each input trace under the same index, so k must not be a count
        // of live traces.
        AddTrace(m_filtered[static_cast<std::size_t>(k)], tables[*entry], distance, depths, column);
    }
}

// The tables of a record's common end are found by its station number, and must lie where it lies: the ray
// tracing merged positions within half a group interval.
bool SbKirchhoffPreStackDepth::CommonEndMatches(const TraceHeaderValues& first, const SeismicRecord& common,
                                                int record)
{
    // Without a trace there is no position to compare; the later lookups of CMPs decide what
    // becomes of the record.
    if (common.TraceCount() == 0)
        return true;
    // One trace is enough on each side, since the traces of a common-end record share that end.
    const TraceHeaderValues& table = common[0].Header;
    const bool shots = IsShotGather();
    const StationPlaces places = StationsOf(first, table, !shots);
    // With a group interval of 25 m the ends may lie 12.6 m apart, and the extra 0.1 keeps one at
    // exactly half an interval inside. For small intervals the floor of 1 m holds: an interval of
    // 1 m would give 0.6 m.
    if (places.Distance <= std::max(1.0, 0.5 * static_cast<double>(m_traceSpacing) + 0.1))
        return true;
    return Refuse(StationMismatch(first, places, !shots, m_tables.Named(CommonTable()), record, 0));
}

// A table holds a trace for each of its CMPs, under the CMP's number and at its place. Data with CMP
// coordinates are matched to the tables by place: each image point takes the table's CMP at its own place,
// whatever the two are numbered, and one that lies at none of them, while the tables' CMPs lie about it, is
// refused, naming both; an image point farther than a CMP interval from every one gets no image. Data
// without CMP coordinates are taken by number.
bool SbKirchhoffPreStackDepth::TableCmps(const SeismicRecord& common, int record,
                                         std::vector<std::optional<double>>& cmps)
{
    const SeismicRecord& input = Input();
    // One entry per input trace: the CMP location in the tables' own numbering, or empty where no
    // table CMP serves the point.
    cmps.assign(static_cast<std::size_t>(input.TraceCount()), std::nullopt);
    const auto placeOf = [](const TraceHeaderValues& header) {
        return std::pair{header.CmpEasting, header.CmpNorthing};
    };
    // One trace placed differently from the first is enough to count the data as having
    // coordinates. Where all CMPs share one position, as headers left at zero do, or where there
    // is a single trace, matching goes by number.
    bool placed = false;
    for (const SeismicTrace& trace : input)
        placed = placed || placeOf(trace.Header) != placeOf(input[0].Header);
    // The distance between neighbouring table CMPs, and the one between CMP numbers along them.
    double nodeSpacing = 0, numberSpacing = 0;
    // Only successive table traces are compared. The smallest distance above 0 is kept, so
    // repeated positions do not count: CMPs at 0, 0, 25 and 75 m give 25 m.
    for (int k = 1; k < common.TraceCount(); ++k) {
        const TraceHeaderValues &a = common[k - 1].Header, &b = common[k].Header;
        const double distance = Distance(a.CmpEasting, a.CmpNorthing, b.CmpEasting, b.CmpNorthing);
        if (distance > 0 && (nodeSpacing == 0 || distance < nodeSpacing))
            nodeSpacing = distance;
        // Taken from the first pair whose numbers differ, and used in the warning's text alone.
        if (const double numbers = std::abs(b.CmpLocation - a.CmpLocation); numbers > 0 && numberSpacing == 0)
            numberSpacing = distance / numbers;
    }
    // A table with one CMP, or with all at one place, gives no spacing to judge distances by, so
    // it too is matched by number. Numbers are passed on unchecked here; SayUnpaired finds those
    // the tables lack.
    if (!placed || !(nodeSpacing > 0)) {
        for (int i = 0; i < input.TraceCount(); ++i)
            cmps[static_cast<std::size_t>(i)] = input[i].Header.CmpLocation;
        return true;
    }
    // Sets three cases. With table CMPs 25 m apart, a point within 2.5 m of one takes it, a point
    // from there to less than 25 m is refused, and one at 25 m or more keeps its empty entry and
    // gets no image.
    const double tolerance = 0.1 * nodeSpacing;
    bool renumbered = false;
    for (int i = 0; i < input.TraceCount(); ++i) {
        const TraceHeaderValues& point = input[i].Header;
        // Set by the end of the search below: a spacing above 0 needs at least two table traces.
        const TraceHeaderValues* nearest = nullptr;
        double nearestDistance = 0;
        int nearestTrace = 0;
        for (const SeismicTrace& node : common) {
            const double distance = Distance(node.Header.CmpEasting, node.Header.CmpNorthing,
                                             point.CmpEasting, point.CmpNorthing);
            // The strict comparison keeps the first of two equally near CMPs.
            if (!nearest || distance < nearestDistance) {
                nearest = &node.Header;
                nearestDistance = distance;
                // The traces lie in one array, so the address difference is the index; 1 is added
                // because the message counts traces from 1.
                nearestTrace = static_cast<int>(&node - &common[0]) + 1;
            }
        }
        if (nearestDistance <= tolerance) {
            cmps[static_cast<std::size_t>(i)] = nearest->CmpLocation;
            // Remembers whether a number differed by the key tolerance or more at a matching
            // place, which is allowed and leads to a warning.
            renumbered = renumbered ||
                         std::abs(nearest->CmpLocation - point.CmpLocation) >= LinkedTables::KeyTolerance;
        } else if (nearestDistance < nodeSpacing) {
            // The distance alone decides, for dead traces as for live ones, and the first such
            // point refuses the record.
            const auto place = [](const TraceHeaderValues& header) {
                return QString("CMP %1/%2 at easting %3 and northing %4")
                    .arg(header.CmpLine)
                    .arg(header.CmpLocation)
                    .arg(header.CmpEasting)
                    .arg(header.CmpNorthing);
            };
            PortMismatch mismatch{
                .Words = "the CMP of the input data lies at none of the CMPs of the traveltime tables",
                .Named = m_tables.Named(CommonTable()),
                .Record = record,
                .Trace = nearestTrace,
                .Why =
                    QString("it lies %1 m from the nearest, and the tables' CMPs lie %2 m apart. Trace the "
                            "tables in a velocity field with a trace at every CMP of the data.")
                        .arg(nearestDistance)
                        .arg(nodeSpacing)};
            mismatch.Differences.push_back({"the nearest", place(*nearest), place(point), "the data's"});
            return Refuse(mismatch.Told());
        }
    }
    // Told after the loop, once every point has found its CMP or been left empty; the numbers
    // already stored in cmps stay as they are.
    if (renumbered)
        WarnOnce(QString("The traveltime tables number their CMPs every %1 m, and the input data otherwise: "
                         "each image point takes the tables' CMP at its own place.")
                     .arg(numberSpacing));
    return true;
}

// The other table holds each CMP of the common end's table as a record of its own, at the same place; one
// that lacks it, or holds it elsewhere, was traced in another velocity field.
std::optional<QString>
SbKirchhoffPreStackDepth::OtherTableFault(const TraceHeaderValues& node,
                                          const std::optional<TraceHeaderValues>& other, int record) const
{
    // The same words open each of the three messages below; they differ in how the missing or
    // displaced CMP is named.
    const QString words = "the two traveltime tables were traced in different velocity fields";
    const QString against = QString("the %1 table's").arg(IsShotGather() ? "source" : "receiver");
    // A table that numbers its CMPs otherwise is named by the CMP that lies at the node's place.
    const auto cmp = [](const TraceHeaderValues& header) {
        return QString("%1/%2").arg(header.CmpLine).arg(header.CmpLocation);
    };
    // A CMP missing by number is first looked for by place. A record found there shows that the
    // tables merely number their CMPs differently, and the message can name both numbers.
    if (!other) {
        if (const auto placed = m_tables.RecordAtPlace(TraceTable(), node.CmpEasting, node.CmpNorthing, 1))
            return PortMismatch{
                .Words = words,
                .Named = m_tables.Named(TraceTable()),
                .Record = placed->first,
                .Trace = 0,
                .Differences =
                    {{QString("the CMP at its place, %1,").arg(PlaceText(node.CmpEasting, node.CmpNorthing)),
                      cmp(placed->second), cmp(node), against}},
                .Why = "the tables number their CMPs otherwise: trace both in one velocity field"}
                .Told();
    }
    // Reached when neither number nor place finds the CMP; the message then gives the CMP and
    // position that the common end's table holds.
    if (!other)
        return m_tables.NoRecordAt(TraceTable(), {node.CmpLocation, 0}, words, "CMP location", against) +
               QString("; the %1 table %2, holds CMP %3/%4 at %5")
                   .arg(IsShotGather() ? "source" : "receiver", m_tables.Named(CommonTable()))
                   .arg(node.CmpLine)
                   .arg(node.CmpLocation)
                   .arg(PlaceText(node.CmpEasting, node.CmpNorthing));
    // Equal numbers are not enough: the places must agree to within 1 m, that distance included.
    // The empty result means no fault.
    if (Distance(node.CmpEasting, node.CmpNorthing, other->CmpEasting, other->CmpNorthing) <= 1)
        return std::nullopt;
    return PortMismatch{.Words = words,
                        .Named = m_tables.Named(TraceTable()),
                        .Record = record,
                        .Differences = {{QString("CMP %1/%2 at").arg(node.CmpLine).arg(node.CmpLocation),
                                         PlaceText(other->CmpEasting, other->CmpNorthing),
                                         PlaceText(node.CmpEasting, node.CmpNorthing), against}}}
        .Told();
}

// An image point that the tables do not reach gets no image, and a trace whose other end has no table adds
// nothing to the image: both are said, once a job, naming the first record that has them. A record of
// which the tables reach no image point, or hold the other end of no trace, would give no image at all,
// and is refused.
bool SbKirchhoffPreStackDepth::SayUnpaired(const SeismicRecord& common, int commonRecord,
                                           const std::vector<std::optional<double>>& cmps)
{
    const SeismicRecord& input = Input();
    // Counts live traces because the two lists compared with it, unreached and unpaired, hold live
    // traces only.
    const auto live = static_cast<std::size_t>(
        std::ranges::count_if(input, [](const SeismicTrace& trace) { return !trace.IsDead(); }));
    std::vector<int> unreached;
    // The other table's record for the first reached image point that has one. Its stations stand
    // for the whole table in the check further down; a station that just some other record lacks
    // is left out by MigrateTrace without a message.
    int paired = -1;
    for (int i = 0; i < input.TraceCount(); ++i) {
        if (input[i].IsDead())
            continue;
        const std::optional<double> cmp = cmps[static_cast<std::size_t>(i)];
        // The empty entry is tested first, since there is no number to look up for it.
        const bool reached = cmp && m_tables.FindTrace(CommonTable(), commonRecord, {*cmp, 0});
        if (!reached)
            unreached.push_back(i);
        else if (paired < 0)
            paired = m_tables.FindRecord(TraceTable(), {*cmp, 0}).value_or(-1);
    }
    if (!unreached.empty()) {
        double west = 0, east = 0;
        // The counter rises in the second statement, so both limits start from the first CMP's
        // easting. With the two statements swapped, west would start from 0.
        for (int k = 0; const SeismicTrace& node : common) {
            west = k == 0 ? node.Header.CmpEasting : std::min(west, node.Header.CmpEasting);
            east = k++ == 0 ? node.Header.CmpEasting : std::max(east, node.Header.CmpEasting);
        }
        const TraceHeaderValues &first = input[unreached.front()].Header,
                                &last = input[unreached.back()].Header;
        const QString text =
            QString("%1 of the %2 image points of record %3, CMP %4/%5 at easting %6 to CMP %7/%8 at "
                    "easting %9, lie at no CMP of the traveltime tables %10, whose CMPs reach from "
                    "easting %11 to %12: they get no image.")
                .arg(unreached.size())
                .arg(input.TraceCount())
                .arg(CurrentRecordNumber())
                .arg(first.CmpLine)
                .arg(first.CmpLocation)
                .arg(first.CmpEasting)
                .arg(last.CmpLine)
                .arg(last.CmpLocation)
                .arg(last.CmpEasting)
                .arg(m_tables.Named(CommonTable()))
                .arg(west)
                .arg(east);
        // 40 unreached points of 40 live ones refuse the record; 39 of 40 give a warning and the
        // job goes on.
        if (unreached.size() == live) {
            // A point matched by place may have no table number at all, and the message then falls
            // back on the data's own.
            const std::optional<double> cmp = cmps[static_cast<std::size_t>(unreached.front())];
            return Refuse(m_tables.NoTraceAt(CommonTable(), commonRecord,
                                             {cmp.value_or(first.CmpLocation), 0},
                                             QString("the %1 image points of record %2 lie at no CMP of the "
                                                     "traveltime tables")
                                                 .arg(unreached.size())
                                                 .arg(CurrentRecordNumber()),
                                             "CMP location"));
        }
        WarnOnce("unreached image points", text);
    }
    // Either no live point was reached because the record has no live trace, which passes, or the
    // reached ones have no record in the other table, which ProcessRecord refuses through
    // OtherTableFault.
    if (paired < 0)
        return true;
    std::vector<int> unpaired;
    for (int k = 0; k < input.TraceCount(); ++k) {
        const TraceHeaderValues& header = input[k].Header;
        // The same key as in MigrateTrace, so what is reported here matches what is left out
        // there.
        if (!input[k].IsDead() &&
            !m_tables.FindTrace(TraceTable(), paired,
                                {IsShotGather() ? header.ReceiverLocation : header.SourceLocation, 0}))
            unpaired.push_back(k);
    }
    if (unpaired.empty())
        return true;
    const QString end = IsShotGather() ? "receiver" : "source";
    const TraceHeaderValues &first = input[unpaired.front()].Header, &last = input[unpaired.back()].Header;
    const auto station = [&](const TraceHeaderValues& header) {
        return IsShotGather() ? QString("%1/%2 at easting %3")
                                    .arg(header.ReceiverLine)
                                    .arg(header.ReceiverLocation)
                                    .arg(header.ReceiverEasting)
                              : QString("%1/%2 at easting %3")
                                    .arg(header.SourceLine)
                                    .arg(header.SourceLocation)
                                    .arg(header.SourceEasting);
    };
    // The word for the end fills both places marked %4. The four strings go in with one call, so a
    // percent sign within a name is not taken for a further marker.
    const QString text =
        QString("%1 of the %2 traces of record %3, from %4 %5 to %4 %6, have no table in the traveltime "
                "tables %7: they add nothing to the image.")
            .arg(unpaired.size())
            .arg(input.TraceCount())
            .arg(CurrentRecordNumber())
            .arg(end, station(first), station(last), m_tables.Named(TraceTable()));
    // As with the image points, a record is refused when all its live traces fail and otherwise
    // just warned about.
    if (unpaired.size() == live)
        return Refuse(m_tables.NoTraceAt(
            TraceTable(), paired, {IsShotGather() ? first.ReceiverLocation : first.SourceLocation, 0},
            QString("the %1 traces of record %2 have no table in the traveltime tables")
                .arg(unpaired.size())
                .arg(CurrentRecordNumber()),
            end + " location"));
    WarnOnce("unpaired trace ends", text);
    return true;
}

// The output traces are shared among the job's threads. Each reads the table record of its own CMP into a
// record of its thread's own.
bool SbKirchhoffPreStackDepth::ProcessRecord()
{
    const SeismicRecord& input = Input();
    // The first trace speaks for the record's shared end, so a record needs at least one trace,
    // and all its traces the same source (or receiver).
    const TraceHeaderValues& first = input[0].Header;
    const double commonLocation = IsShotGather() ? first.SourceLocation : first.ReceiverLocation;
    const std::optional<int> commonRecord = m_tables.FindRecord(CommonTable(), {commonLocation, 0});
    if (!commonRecord)
        return Fail(m_tables.NoRecordAt(
            CommonTable(), {commonLocation, 0},
            QString(IsShotGather()
                        ? "the Auxiliary source traveltime file doesn't contain a record for the "
                          "folowing source Line/Loc %1/%2"
                        : "the Auxiliary receiver traveltime file doesn't contain a record for the "
                          "folowing receiver Line/Loc %1/%2")
                .arg(IsShotGather() ? first.SourceLine : first.ReceiverLine)
                .arg(commonLocation),
            IsShotGather() ? "source location" : "receiver location"));
    const SeismicRecord* common = m_tables.Read(*this, CommonTable(), *commonRecord);
    if (!common)
        return false;

    // Filtered once, ahead of the image loop, because every image point reads the whole record;
    // filtering inside MigrateTrace would repeat the work for each output trace.
    kirchhoff::FilterRecord(input, m_filter, KirchhoffWaveletFilter::Aperture::Line, m_filtered,
                            [this](int count, const auto& work) { ShareWork(count, work, 1); });
    std::vector<std::optional<double>> cmps;
    // The common end comes first: CMPs matched against a table traced from another place would
    // mean nothing. SayUnpaired then needs the filled cmps.
    if (!CommonEndMatches(first, *common, *commonRecord) || !TableCmps(*common, *commonRecord, cmps))
        return false;
    if (!SayUnpaired(*common, *commonRecord, cmps))
        return false;
    // The output gets its full count of traces before the threads start, so each can write its own
    // trace by index.
    Output().Reset(input.TraceCount());
    const Depths depths = DepthAxis();
    // One slot per image point lets threads record faults without a lock, since no two write the
    // same slot.
    std::vector<std::optional<QString>> faults(static_cast<std::size_t>(input.TraceCount()));
    ShareWork(
        input.TraceCount(),
        [&](int begin, int end) {
            Column column(m_depthCount);
            SeismicRecord tables;
            // The number of the record held in `tables`, 0 for none. Successive image points at
            // one CMP share a single read.
            int recordInHand = 0;
            for (int i = begin; i < end; ++i) {
                const SeismicTrace& trace = input[i];
                // Cleared here as well as in MigrateTrace, because points that are not migrated
                // still have these sums written out.
                std::ranges::fill(column.Sums, 0.0);
                // A dead trace, and an image point that the tables do not reach, get no image.
                const std::optional<double> cmp = cmps[static_cast<std::size_t>(i)];
                // The tables' trace and record of the image point, or -1 where they have none.
                const int own =
                    cmp ? m_tables.FindTrace(CommonTable(), *commonRecord, {*cmp, 0}).value_or(-1) : -1;
                const int tablesRecord = cmp ? m_tables.FindRecord(TraceTable(), {*cmp, 0}).value_or(-1) : -1;
                // The common end's table has this CMP and the other lacks it, which is a fault
                // between the tables and not just an unreached point. The output trace is left
                // unwritten, as the record is refused in the end.
                if (!trace.IsDead() && own >= 0 && tablesRecord < 0) {
                    faults[static_cast<std::size_t>(i)] =
                        OtherTableFault((*common)[own].Header, std::nullopt, 0);
                    continue;
                }
                if (!trace.IsDead() && own >= 0 && tablesRecord >= 0) {
                    if (tablesRecord != recordInHand) {
                        // Reset before the read, so that after a failed one the next image point
                        // does not take the half-read record for a good one.
                        recordInHand = 0;
                        // The assignment is meant: a returned message is stored and skips the
                        // trace, while an empty result means the read succeeded.
                        if ((faults[static_cast<std::size_t>(i)] =
                                 m_tables.ReadInto(TraceTable(), tablesRecord, tables)))
                            continue;
                        recordInHand = tablesRecord;
                    }
                    // A table record without traces is passed as empty, and so counts as a missing
                    // CMP. The place is checked for each image point, even when the record is
                    // already in hand.
                    if ((faults[static_cast<std::size_t>(i)] = OtherTableFault(
                             (*common)[own].Header,
                             tables.TraceCount() > 0 ? std::optional(tables[0].Header) : std::nullopt,
                             tablesRecord)))
                        continue;
                    MigrateTrace(i, (*common)[own], tables, tablesRecord, depths, column);
                }
                // Also runs for dead and unreached traces, which come out as zeros on the same
                // depth axis as the rest.
                SetDepthTrace(Output()[i], trace, FirstDepth, DepthIncrement, column.Sums);
            }
        },
        1);
    // Refusing after the shared work, in trace order, gives one message, and the same one however
    // the threads were timed.
    for (const std::optional<QString>& fault : faults)
        if (fault)
            return Refuse(*fault);
    return true;
}
