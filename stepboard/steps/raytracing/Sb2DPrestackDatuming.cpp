/*
 * Datums 2-D shot gathers one record at a time, by Kirchhoff summation over traveltime tables read
 * from a linked dataset. InitializeJob opens that dataset, checks its grid, finds the origin and
 * direction of its line and turns the parameters into working values. ProcessRecord then measures
 * the stations as distances along that line, samples the datum curves at the table nodes and hands
 * both to a TableDatuming, which calls back into ReadTable for its tables. The order counts:
 * LateralOf needs the origin that ReadTableOrigin stores, and SampleDatums needs the receivers and
 * the spacing that MeasureRecord stores. The steps that can refuse return false, which their
 * callers pass on.
 */
#include "steps/raytracing/Sb2DPrestackDatuming.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Statistics.h"
#include "steps/kit/Banner.h"
#include "steps/kit/DatasetAgreement.h"
#include "voklib/kernels/RayGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

const StepInfo Sb2DPrestackDatuming::Info{
    .Code = 911,
    .Title = "2D Prestack Kirchhoff datuming",
    .Help = "MigrationSteps.html#TwoDimensionalPreStackDatuming",
    .Summary = "Moves the receivers of 2-D shot gathers from one datum surface to another by Kirchhoff "
               "summation over ray-traced traveltime tables.",
    .Details =
        "<p>Record k of the traveltime tables is the table of the position k spacings past their first, and "
        "trace t the node t intervals past their first, as the tables' description gives them; tables whose "
        "records or traces lie elsewhere, as ones that lost a record or a trace on the way, are refused, "
        "naming the port that they are linked to, the record or trace and both places. Their depths are those "
        "of the tables' description, the first node at the depth of the first sample.</p>\n"
        "<p>A trace whose source or receiver lies before the tables' first position or past their last adds "
        "nothing to the datumed gather: a warning names the first record that has such traces, the tables' "
        "positions and the traces' stations. The sum about each receiver reaches over the lateral aperture, "
        "as far as the tables' nodes go; nodes beyond take no part. With MigLateralAperature 0 the aperture "
        "is half the tables' width, which the console gives with their port: tables of more or fewer nodes "
        "give another.</p>\n"
        "<p>The trace filter (the band limit below FreqHighCut and the half-derivative) works on the trace "
        "with zeros before and after it as far as the sum reads past its ends, over a transform of two to "
        "four times that length, and the sum takes what the filter spreads there, as it does within the "
        "trace: the same shot recorded from another time gives the same datumed traces at the same times. The "
        "high cut and its taper fall on the transform's frequencies, so that the same shot with more zeros "
        "around it, whose transform is longer, is filtered a little otherwise, the more so the lower the high "
        "cut: a shot at 300 m into 41 receivers from 100 to 500 m every 10 m, of 500 ms at 2 ms, each trace "
        "a 25 Hz Ricker wavelet at 300 ms, datumed 200 m down or up through straight-ray tables in 2000 m/s "
        "with a MigLateralAperature of 250 and a MigAngleAperature of 90, lies up to 0.087 of the padded "
        "shot's largest output on the shot's own times from what the same shot with 500 ms of zeros before "
        "and after it gives at a FreqHighCut of 6.3 Hz (0.088 datumed up), 0.042 at 12.5 Hz, 0.017 at 25 "
        "Hz and 0.0005 at 50 Hz, and within 0.000001 from 100 Hz, the default of 250 among them: figures "
        "that follow the wavelet's frequency, as the high cut's place in its spectrum sets them.</p>",
};

// What one ProcessRecord call gathers about its record. The sources and receivers stay here for
// the whole call, while datuming is moved on to the TableDatuming, so whatever is needed from it
// later must be taken out before that.
struct Sb2DPrestackDatuming::Record
{
    std::vector<float> sources, receivers; ///< Lateral places, by trace.
    DatumingRecord datuming;
};

void Sb2DPrestackDatuming::Describe(ParameterTable& table)
{
    table.AddPort(TablePort);
    // The value picks the sort keys of the output in InitializeJob and takes no part in the sum.
    // The direction of the datuming comes from UpOrDown.
    table.Add("SrcOrRec", SrcOrRec,
              "0 redatum sources, 1 (or any other value) redatum receivers: the output's sort keys");
    table.Add("UpOrDown", UpOrDown, "0 upward, otherwise downward");
    table.Add("FromDatumHeaderValue", FromDatumHeaderValue, "header key of each trace's present datum");
    table.Add("ToDatumHeaderValue", ToDatumHeaderValue, "header key of each trace's new datum");
    table.Add("LateralIntervalTimeTab", LateralIntervalTimeTab,
              "lateral interval of the tables; kept, it has no effect on the job");
    table.Add("XcoordOfFirstSrc", XcoordOfFirstSrc,
              "place of the first table position; kept, it has no effect on the job");
    table.Add("XcoordIncOfSrc", XcoordIncOfSrc,
              "spacing of the table positions; kept, it has no effect on the job");
    table.Add("NbrOfSrc", NbrOfSrc, "number of table positions; not used").Count().As(ParameterType::Float);
    table
        .Add("FreqHighCut", FreqHighCut,
             "high cut of the trace filter, Hz; 0 for a quarter of the sampling, above the Nyquist frequency "
             "for it")
        .AtLeast(0);
    table.Add("MaxAbsOffset", MaxAbsOffset, "largest source-receiver distance datumed; 0 for any").AtLeast(0);
    table
        .Add("MigLateralAperature", MigLateralAperature,
             "lateral half-width of the sum; 0 for half the table")
        .As(ParameterType::Float)
        .AtLeast(0);
    table.Add("MigAngleAperature", MigAngleAperature, "angle aperture, degrees; 0 for 60")
        .As(ParameterType::Float)
        .AtLeast(0);
    table.Add("AntiAliase", AntiAliase, "filter the summation against aliasing");
    // Each record gives its own places, but a place before the tables' first is refused, as it always was.
    const auto outOfTables = [](const char* name, float value) {
        return QString("Migration output range is out of traveltime table!: %1 must be at least 0, not %2")
            .arg(name)
            .arg(value);
    };
    table
        .Add("FirstShotXcoord", FirstShotXcoord,
             "place of the record's first source; each record gives it, so it has no effect but "
             "the refusal of one below 0")
        .AtLeast(0)
        .Otherwise(outOfTables("FirstShotXcoord", FirstShotXcoord));
    table.Add("ShotHorizentalSpacing", ShotHorizentalSpacing, "each record gives it, so it has no effect");
    table.Add("NumberOfShot", NumberOfShot, "each record gives it, so it has no effect")
        .As(ParameterType::Float);
    table
        .Add("FirstRecXcoord", FirstRecXcoord,
             "place of the record's first receiver; each record gives it, so it has no effect but "
             "the refusal of one below 0")
        .AtLeast(0)
        .Otherwise(outOfTables("FirstRecXcoord", FirstRecXcoord));
    table.Add("RecHorizentalSpacing", RecHorizentalSpacing, "each record gives it, so it has no effect");
    table.Add("NumberOfRec", NumberOfRec, "each record gives it, so it has no effect")
        .As(ParameterType::Float);
    // The reference medium stands for the rock whose times the tables hold: no rock is faster than the
    // first bound, in m/s or ft/s, nor does its velocity rise faster with depth than the second.
    table.Add("RefVelocityAtSurf", RefVelocityAtSurf, "reference velocity at the surface, m/s; 0 for 1500")
        .AtLeast(0)
        .AtMost(30000);
    // There is an upper bound only: a negative gradient is accepted here and InitializeJob
    // replaces it by 0.
    table.Add("RefVelocityGradient", RefVelocityGradient, "reference velocity gradient, 1/s; below 0 for 0")
        .AtMost(10);
}

// Prints framed lines on the step's console through the free function of the same name. The
// leading :: is needed, as the bare name would find this member instead. Callers return the result
// directly as their own.
bool Sb2DPrestackDatuming::Banner(int stars, const QStringList& lines) const
{
    return ::Banner(*Console(), stars, lines);
}

// Settles what holds for the whole job. The grid is tested first, then the places of the tables'
// traces and records, and only then are the parameters turned into the m_ values that
// ProcessRecord passes on with each record.
bool Sb2DPrestackDatuming::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Both readers must open here, since ReadTable uses m_nextTables without a test of its own.
    // The test of m_tables below stands for the two of them, as they open the same port.
    if (!m_tables.Open(*this, TablePort) || !m_nextTables.Open(*this, TablePort))
        return false;
    if (!m_tables)
        return Fail("A problem occurred opening required auxiliary seismic file.  Correct and resubmit.");
    const std::optional<TableGrid> grid = TableGridOf(*m_tables);
    if (!grid)
        return Refuse(QString("%1 holds no traveltime tables").arg(Printable(m_tables->DataFileName())));
    m_grid = *grid;
    // SampleDatums multiplies the new datum by this sign, and the TableDatuming gets it as its
    // Direction.
    m_direction = UpOrDown == 0 ? -1 : 1;

    // The extent counts the intervals between the nodes, not the nodes: 101 nodes 10 m apart reach
    // over 1000 m.
    const float lateralExtent = static_cast<float>(m_grid.LateralCount - 1) * m_grid.LateralInterval;
    // The first position is cut toward zero to a whole metre: 12.7 becomes 12, and -0.4 becomes a
    // zero that passes the test for places below 0. The cut value replaces the grid's own further
    // down.
    const float firstSource = std::trunc(m_grid.FirstPositionOffset);
    const float lastSource =
        static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing + firstSource;
    // Positions must lie more than 1 m apart, and the first and last of them within the nodes'
    // extent. With nodes over 1000 m and positions every 50 m from 0, 21 positions end at 1000 m
    // and pass, while 22 end at 1050 m and are refused. The spacing test is written as a negation
    // so that a NaN spacing is refused as well.
    if (!(m_grid.PositionSpacing > 1.0F) || m_grid.PositionSpacing > lateralExtent || firstSource < 0 ||
        firstSource > lateralExtent || lastSource > lateralExtent) {
        const auto metres = [](float value) { return QString("%1 m").arg(value); };
        // Only the first condition that failed is told, in the order of the test above. That
        // leaves the last branch to a last position past the extent, the one case with a record to
        // name.
        PortMismatch mismatch{.Named = m_tables.Named(), .Trace = 0};
        if (!(m_grid.PositionSpacing > 1.0F))
            mismatch.Differences.push_back(
                {"position spacing", metres(m_grid.PositionSpacing), "1 m", "the datuming's more than"});
        else if (m_grid.PositionSpacing > lateralExtent)
            mismatch.Differences.push_back({"position spacing", metres(m_grid.PositionSpacing),
                                            metres(lateralExtent), "the nodes' extent"});
        else if (firstSource < 0 || firstSource > lateralExtent)
            mismatch.Differences.push_back({"first position", metres(firstSource),
                                            QString("0 to %1 m").arg(lateralExtent), "the nodes'"});
        else {
            mismatch.Record = m_grid.PositionCount;
            mismatch.Differences.push_back(
                {"last position", metres(lastSource), metres(lateralExtent), "the nodes' last"});
        }
        mismatch.Why =
            QString("the tables hold %1 positions every %2 m from %3 m, over nodes every %4 m from "
                    "%5 m to %6 m")
                .arg(m_grid.PositionCount)
                .arg(m_grid.PositionSpacing)
                .arg(firstSource)
                .arg(m_grid.LateralInterval)
                .arg(m_grid.FirstLateral)
                .arg(m_grid.FirstLateral + lateralExtent);
        return Banner(69, {"\tThe coordinates of sources does not fit the travel time table file!",
                           '\t' + mismatch.Told()});
    }
    // A single position passes the extent test, its last place being its first, so the count is
    // tested here. A depth interval that is 0, negative or NaN is refused with it.
    if (m_grid.PositionCount < 2 || m_grid.DepthCount < 2 || !(m_grid.DepthInterval > 0))
        return Refuse(QString("the traveltime tables of %1 need two positions and two depths at least")
                          .arg(m_tables.Named()));
    // The cut place goes into m_grid before the two checks, so that CheckTablePlaces compares the
    // tables with the value that the datuming will use. ReadTableOrigin has to come first of the
    // two, as the other one measures stations with LateralOf.
    m_grid.FirstPositionOffset = firstSource;
    if (!ReadTableOrigin() || !CheckTablePlaces())
        return false;

    m_surfaceVelocity = RefVelocityAtSurf > 0 ? RefVelocityAtSurf : 1500.0F;
    m_gradient = RefVelocityGradient > 0 ? RefVelocityGradient : 0.0F;
    // The sample interval is in milliseconds. At 2 ms the fallback is 0.25 / 0.002 = 125 Hz, and
    // the Nyquist frequency below is 500 / 2 = 250 Hz.
    m_highCut = FreqHighCut > 0 ? FreqHighCut : 0.25F / (SampleInterval() / 1000);
    const auto nyquist = static_cast<float>(500 / SampleInterval());
    // The fallback is half the Nyquist frequency, so only a FreqHighCut that was set can come in
    // here, which is why the warning can quote the parameter.
    if (m_highCut > nyquist) {
        WarnOnce(QString("FreqHighCut of %1 Hz lies above the Nyquist frequency of the traces: it is read as "
                         "their Nyquist frequency, %2 Hz.")
                     .arg(FreqHighCut)
                     .arg(nyquist));
        m_highCut = nyquist;
    }
    // An unset limit becomes a distance far beyond the offsets of a survey, so that the datuming
    // needs no special case for it.
    m_maxOffset = MaxAbsOffset > 0 ? MaxAbsOffset : 1.0e9F;
    // The fallback takes half of the node count times the interval, not half of the extent: 101
    // nodes 10 m apart give 505 m.
    m_lateralAperture = MigLateralAperature > 0
                            ? static_cast<float>(MigLateralAperature)
                            : static_cast<float>(m_grid.LateralCount) * 0.5F * m_grid.LateralInterval;
    // The fallback depends on the tables, so the console states it: the same parameters with
    // tables of another width sum over another aperture.
    if (!(MigLateralAperature > 0))
        Console()->Message(
            QString("MigLateralAperature %1 is not above 0: the sum about each receiver reaches "
                    "%2 m, half the width of the %3 nodes of the traveltime tables of %4")
                .arg(MigLateralAperature)
                .arg(m_lateralAperture)
                .arg(m_grid.LateralCount)
                .arg(m_tables.Named()));
    m_angleAperture = MigAngleAperature > 0 ? static_cast<float>(MigAngleAperature) : 60.0F;

    using Key = TraceHeaderKey;
    // Line comes first and location second, of the sources when SrcOrRec is 0 and of the receivers
    // for any other value.
    DescribeOutput().SortKeys = {SrcOrRec == 0 ? Key::SourceLine : Key::ReceiverLine,
                                 SrcOrRec == 0 ? Key::SourceLocation : Key::ReceiverLocation, Key::None,
                                 Key::None, RecordFlag::OnPrimary};
    return true;
}

// The datuming takes a table's position and a node's place from the tables' description: record k is the
// table of the position k spacings past the first, and trace t lies t intervals past the first node. A
// record's own position (its stations' coordinates) and a trace's own place (its offset) that are others
// than those, as of tables whose records or traces were left out, are refused.
bool Sb2DPrestackDatuming::CheckTablePlaces()
{
    // The lambda gives the place of a record's source station in the same measure as the grid's
    // positions, so the origin and the direction of the line must be known by now. An empty string
    // means that no fault was found.
    const QString fault = TablePlacesFault(
        const_cast<SegyData&>(*m_tables), m_grid,
        [this](const TraceHeaderValues& header) {
            return LateralOf(header.SourceEasting, header.SourceNorthing);
        },
        m_tables.Named());
    return fault.isEmpty() || Refuse(fault);
}

// Lateral places are distances along the table's line from its first trace, negative behind it.
bool Sb2DPrestackDatuming::ReadTableOrigin()
{
    // Records count from 1, so this is the table of the first position. Its two end traces alone
    // set the line for the whole job.
    const SeismicRecord* first = m_tables.Read(*this, 1);
    if (!first)
        return false;
    // The equal count also shows that the two end traces used below exist and differ, since
    // InitializeJob has refused a table of one node, whose extent is 0.
    if (first->TraceCount() != m_grid.LateralCount)
        return Refuse(
            PortMismatch{.Words = "the traveltime tables hold one trace at each lateral node",
                         .Named = m_tables.Named(),
                         .Trace = 0,
                         .Differences = {{"traces", QString::number(first->TraceCount()),
                                          QString::number(m_grid.LateralCount), "the description's"}}}
                .Told());
    const TraceHeaderValues& origin = (*first)[0].Header;
    const TraceHeaderValues& last = (*first)[first->TraceCount() - 1].Header;
    m_originEasting = origin.CmpEasting;
    m_originNorthing = origin.CmpNorthing;
    const double length =
        numerics::distance2d(origin.CmpEasting, origin.CmpNorthing, last.CmpEasting, last.CmpNorthing);
    // A table from (0, 0) to (600, 800) has length 1000 and direction (0.6, 0.8). If both end
    // traces stand at one place, the division is skipped and the direction keeps its default of
    // due east, (1, 0).
    if (length > 0) {
        m_directionEasting = (last.CmpEasting - origin.CmpEasting) / length;
        m_directionNorthing = (last.CmpNorthing - origin.CmpNorthing) / length;
    }
    return true;
}

// Takes the full distance from the origin and uses the projection on the line only for its sign.
// With the origin at (0, 0) and a line due east, a station at (30, 40) gives 50, not 30, and one
// at (-30, 40) gives -50. A projection of 0 counts as ahead of the origin.
float Sb2DPrestackDatuming::LateralOf(double easting, double northing) const
{
    const double distance = numerics::distance2d(m_originEasting, m_originNorthing, easting, northing);
    const double along = (easting - m_originEasting) * m_directionEasting +
                         (northing - m_originNorthing) * m_directionNorthing;
    return static_cast<float>(along < 0 ? -distance : distance);
}

void Sb2DPrestackDatuming::RegisterOutputHeaders()
{
    // The sort keys are read back from the output dataset rather than chosen again from SrcOrRec,
    // so the two choices cannot drift apart.
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(Output().Dataset->SortKeys.Primary);
    keys.DeclareAddedKey(Output().Dataset->SortKeys.Secondary);
    keys.DeclareAddedKey(TraceHeaderKey::Offset);
}

// Turns the stations of the record into lateral places and fills in its counts, its sample
// interval in seconds and its receiver spacing. It refuses a record that is not one shot with
// receivers running forward along the tables' line.
bool Sb2DPrestackDatuming::MeasureRecord(Record& record)
{
    const SeismicRecord& input = Input();
    DatumingRecord& datuming = record.datuming;
    datuming.Traces = input.TraceCount();
    // The first trace gives the sample count for the whole record, so a record without traces must
    // not come here.
    datuming.Samples = input[0].SampleCount();
    datuming.SampleInterval = SampleInterval() / 1000;
    for (const SeismicTrace& trace : input) {
        record.sources.push_back(LateralOf(trace.Header.SourceEasting, trace.Header.SourceNorthing));
        record.receivers.push_back(LateralOf(trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing));
    }
    datuming.FirstReceiver = record.receivers[0];
    // The first two receivers set the spacing: places of 100 and 110 m give 10. One trace gives 0
    // and receivers that run against the line give a negative value, and the test below refuses
    // both.
    datuming.ReceiverSpacing = datuming.Traces > 1 ? record.receivers[1] - record.receivers[0] : 0;
    if (!(datuming.ReceiverSpacing > 0))
        return Refuse(PortMismatch{
            .Words = QString("record %1 needs two traces or more, its receivers in "
                             "order along the line of the traveltime tables")
                         .arg(CurrentRecordNumber()),
            .Named = m_tables.Named(),
            .Differences = {{"receiver spacing along the line", QString("%1 m").arg(datuming.ReceiverSpacing),
                             "0 m", "the datuming's more than"}}}
                          .Told());
    for (int k = 0; k < datuming.Traces; ++k) {
        // Sources less than 2 m from the first trace's count as the same shot: places of 500 and
        // 501.5 m pass, 500 and 502 m are refused.
        if (std::abs(record.sources[static_cast<std::size_t>(k)] - record.sources[0]) >= 2.0F)
            return Refuse(QString("record %1 holds traces of more than one source; the datuming takes shot "
                                  "gathers")
                              .arg(CurrentRecordNumber()));
    }
    return true;
}

// The two datum curves through the receivers, held at their end depths beyond them.
void Sb2DPrestackDatuming::SampleDatums(Record& record) const
{
    const SeismicRecord& input = Input();
    const float tableStart = m_grid.FirstLateral;
    const float tableEnd = m_grid.LateralAt(m_grid.LateralCount - 1);
    const float sourceEnd =
        m_grid.FirstPositionOffset + static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    std::vector<float> x, present, target;
    // Adds one point to both curves at once, so that x, present and target stay equally long. Only
    // the new datum takes the sign of the direction: header values of 50 and 200 in an upward job
    // give depths of 50 and -200.
    const auto add = [&](float position, const SeismicTrace& trace) {
        x.push_back(position);
        present.push_back(trace.HeaderValueFloat(FromDatumHeaderValue));
        target.push_back(static_cast<float>(m_direction) * trace.HeaderValueFloat(ToDatumHeaderValue));
    };
    // The curves have to cover the nodes, the positions and the receivers, as they are sampled at
    // places of each kind or built from them. With nodes from 0 to 1000 m, positions within them
    // and receivers from 100 to 500 m, the added end points lie at -1 and 1001 m.
    const float start = std::min({tableStart, m_grid.FirstPositionOffset, record.receivers.front()}) - 1.0F;
    const float end = std::max({tableEnd, sourceEnd, record.receivers.back()}) + 1.0F;
    if (start < record.receivers.front())
        add(start, input[0]);
    DatumingRecord& datuming = record.datuming;
    for (int k = 0; k < datuming.Traces; ++k)
        add(record.receivers[static_cast<std::size_t>(k)], input[k]);
    if (end > record.receivers.back())
        add(end, input[datuming.Traces - 1]);

    // The curves are resampled at a fortieth of the receiver spacing, 0.25 m for receivers 10 m
    // apart. MeasureRecord has already refused a spacing of 0 or less, which would give no usable
    // step here.
    const float spacing = datuming.ReceiverSpacing * 0.025F;
    const kaj::ResampledCurve presentCurve = kaj::resampleCurve(spacing, x, present);
    const kaj::ResampledCurve targetCurve = kaj::resampleCurve(spacing, x, target);
    const auto lateral = static_cast<std::size_t>(m_grid.LateralCount);
    std::vector<float> presentDepths(lateral), targetDepths(lateral), unused(lateral);
    // Only the dips of the present datum are kept. Those of the new datum go into a throwaway
    // array, since the call fills in both depth and angle.
    datuming.DatumDips.assign(lateral, 0);
    kaj::sampleCurveDepthAndAngle(tableStart, m_grid.LateralInterval, presentCurve, presentDepths,
                                  datuming.DatumDips);
    kaj::sampleCurveDepthAndAngle(tableStart, m_grid.LateralInterval, targetCurve, targetDepths, unused);
    // The two depths of a node lie side by side, the present one at 2j and the new one at 2j + 1:
    // present depths 5, 6 and new depths 20, 21 are stored as 5, 20, 6, 21.
    datuming.DatumDepths.resize(2 * lateral);
    for (std::size_t j = 0; j < lateral; ++j) {
        datuming.DatumDepths[2 * j] = presentDepths[j];
        datuming.DatumDepths[2 * j + 1] = targetDepths[j];
    }
    const auto positions = static_cast<std::size_t>(m_grid.PositionCount);
    // The source depths at the table positions come from the present curve through the receivers,
    // so sources and receivers are taken to lie on one surface.
    datuming.SourceDepths.assign(positions, 0);
    std::vector<float> sourceDips(positions);
    kaj::sampleCurveDepthAndAngle(m_grid.FirstPositionOffset, m_grid.PositionSpacing, presentCurve,
                                  datuming.SourceDepths, sourceDips);
}

// Each side of a pair keeps its own reader, so that neither is read again for each trace.
bool Sb2DPrestackDatuming::ReadTable(int position, int side, numerics::MatrixView<float> rows)
{
    // Side 0 uses the first reader and any other side the second. The position counts from 0 and
    // the records from 1, so position 4 is record 5.
    LinkedDataset& source = side == 0 ? m_tables : m_nextTables;
    const SeismicRecord* tables = source.Read(*this, position + 1);
    if (!tables)
        return false;
    // This comes before the copy, which indexes a trace and a row for each lateral node and so
    // relies on the table having the nodes of the grid.
    if (const QString mismatch = TableNodesMismatch(*tables, m_grid, position + 1, source.Named());
        !mismatch.isEmpty())
        return Refuse(mismatch);
    // The rows belong to the caller, who must provide one for each lateral node.
    for (int t = 0; t < m_grid.LateralCount; ++t)
        (*tables)[t].GetSampleRange(rows[t], 0);
    return true;
}

// A trace whose source or receiver lies before the tables' first position or past their last adds nothing to
// the datumed gather; that is said, once a job, naming the first record that has such traces.
void Sb2DPrestackDatuming::SayTracesBeyondPositions(const Record& record)
{
    const float first = m_grid.FirstPositionOffset;
    const float last = first + static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    int beyond = 0;
    float from = 0, to = 0;
    for (std::size_t k = 0; k < record.receivers.size(); ++k) {
        const float source = record.sources[k], receiver = record.receivers[k];
        // One station beyond the positions is enough, but both widen the range told. With
        // positions from 0 to 1000 m, a source at 500 and a receiver at 1020 m are told as 500 to
        // 1020 m.
        if (std::min(source, receiver) < first || std::max(source, receiver) > last) {
            // The first such trace starts the range and the later ones widen it. The count goes up
            // only in the second statement, so that both statements see the same value.
            from = beyond == 0 ? std::min(source, receiver) : std::min({from, source, receiver});
            to = beyond++ == 0 ? std::max(source, receiver) : std::max({to, source, receiver});
        }
    }
    if (beyond > 0)
        WarnOnce(
            "traces beyond the positions",
            QString("%1 of the %2 traces of record %3 have their source or receiver beyond the positions "
                    "of the traveltime tables of %4, from %5 m to %6 m along their line: those traces' "
                    "stations lie from %7 m to %8 m, and they add nothing to the datumed gather.")
                .arg(beyond)
                .arg(record.receivers.size())
                .arg(CurrentRecordNumber())
                .arg(m_tables.Named())
                .arg(first)
                .arg(last)
                .arg(from)
                .arg(to));
}

// Takes in the whole record before it writes: the output traces are set only after the last input
// trace has gone through the datuming, so a failure part of the way leaves Output() as it was.
bool Sb2DPrestackDatuming::ProcessRecord()
{
    Record record;
    if (!MeasureRecord(record))
        return false;
    SampleDatums(record);

    // A new datuming is made for each record, with the job's values and a callback for the tables.
    // The callback holds this step, whose two readers live on from record to record.
    TableDatuming datuming(m_grid,
                           {.SurfaceVelocity = m_surfaceVelocity,
                            .Gradient = m_gradient,
                            .HighCut = m_highCut,
                            .MaxOffset = m_maxOffset,
                            .LateralAperture = m_lateralAperture,
                            .AngleAperture = m_angleAperture,
                            .AntiAlias = AntiAliase,
                            .Direction = m_direction},
                           [this](int position, int side, numerics::MatrixView<float> rows) {
                               return ReadTable(position, side, rows);
                           });
    // The trace count, the deepest datum and the sample count are taken out here, because Begin
    // receives the record's datuming by move. The deepest datum, of the present and the new curve
    // together, serves only the message about the depth range.
    const int traces = record.datuming.Traces;
    const float deepestDatum =
        record.datuming.DatumDepths.empty() ? 0.0F : std::ranges::max(record.datuming.DatumDepths);
    std::vector<float> samples(static_cast<std::size_t>(record.datuming.Samples));
    datuming.Begin(std::move(record.datuming));

    Console()->Message("\tInput traveltime tables", Qt::black);
    Console()->Message("\tStart datuming...", Qt::black);
    SayTracesBeyondPositions(record);
    for (int trace = 0; trace < traces; ++trace) {
        Input()[trace].GetSamples(samples);
        const auto index = static_cast<std::size_t>(trace);
        // A failed read returns without a banner, while the other three failures print their own.
        // Any other result lets the loop go on to the next trace.
        switch (datuming.Datum(samples, record.sources[index], record.receivers[index])) {
        case DatumResult::ReadFailed: return false;
        case DatumResult::BeyondSurface:
            return Banner(
                94, {"\tTopography definition is out of range!",
                     QString("\tRecord %1: its receivers lie from %2 to %3 m along the traveltime tables %4, "
                             "whose lateral nodes reach from %5 to %6 m")
                         .arg(CurrentRecordNumber())
                         .arg(record.receivers.front())
                         .arg(record.receivers.back())
                         .arg(m_tables.Named())
                         .arg(m_grid.FirstLateral)
                         .arg(m_grid.LateralAt(m_grid.LateralCount - 1))});
        case DatumResult::BelowRange:
            return Banner(
                94, {"\tDatuming surface is out of output range!",
                     '\t' +
                         PortMismatch{
                             .Words = QString("Record %1: the datums of its traces lie below the "
                                              "depths of the traveltime tables")
                                          .arg(CurrentRecordNumber()),
                             .Named = m_tables.Named(),
                             .Trace = 0,
                             .Differences = {{"last depth",
                                              QString("%1 m").arg(m_grid.FirstDepth +
                                                                  static_cast<float>(m_grid.DepthCount - 1) *
                                                                      m_grid.DepthInterval),
                                              QString("%1 m").arg(deepestDatum), "the deepest datum's"}}}
                             .Told()});
        case DatumResult::FilterFailed:
            return Banner(94, {"\tThe low pass filter could not work correctely!",
                               "\tthere was too much zero padding for the fft"});
        default: break;
        }
    }
    // Row t of the sum goes to output trace t. Nothing here resizes the output, which must already
    // hold a trace for each input trace.
    for (int trace = 0; trace < traces; ++trace)
        Output()[trace].SetSamples(datuming.ScaledRow(trace));
    return true;
}
