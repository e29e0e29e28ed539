#include "steps/raytracing/Sb2DPrestackDatuming.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Statistics.h"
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
};

namespace {

/// The datum is placed to this share of a table depth interval.
constexpr int DatumPlacesPerDepth = 100;

float Snapped(float fraction)
{
    if (fraction <= 0.01F)
        return 0;
    if (fraction >= 0.99F)
        return 1;
    return fraction;
}

} // namespace

struct Sb2DPrestackDatuming::Record
{
    int traces = 0;
    int samples = 0;
    std::vector<float> sources, receivers; ///< Lateral places, by trace.
    float firstReceiver = 0;
    float receiverSpacing = 0;
    std::vector<float> datumDepths; ///< Rows of two at each table trace: present, target.
    std::vector<float> datumDips;
    std::vector<float> sourceDepths; ///< Of the present datum at each table position.
    int offsets = 0;                 ///< Rows of the reference tables.
    std::map<int, kaj::ReferenceTables> references;
    int pair = -1; ///< The table positions k and k + 1 whose residuals are in hand.
    numerics::WorkArray<float, 2> residualA, residualB, residual;
    std::optional<kaj::ReferenceTables> blended;
    numerics::WorkArray<float, 2> gather;
};

void Sb2DPrestackDatuming::Describe(ParameterTable& table)
{
    table.AddPort(TablePort);
    table.Add("SrcOrRec", SrcOrRec, "0 redatum sources, 1 redatum receivers: the output's sort keys");
    table.Add("UpOrDown", UpOrDown, "0 upward, otherwise downward");
    table.Add("FromDatumHeaderValue", FromDatumHeaderValue, "header key of each trace's present datum");
    table.Add("ToDatumHeaderValue", ToDatumHeaderValue, "header key of each trace's new datum");
    table.Add("LateralIntervalTimeTab", LateralIntervalTimeTab, "lateral interval of the tables; not used");
    table.Add("XcoordOfFirstSrc", XcoordOfFirstSrc, "place of the first table position; not used");
    table.Add("XcoordIncOfSrc", XcoordIncOfSrc, "spacing of the table positions; not used");
    table.Add("NbrOfSrc", NbrOfSrc, "number of table positions; not used").As(ParameterType::Float);
    table.Add("FreqHighCut", FreqHighCut,
              "high cut of the trace filter, Hz; 0 for a quarter of the sampling");
    table.Add("MaxAbsOffset", MaxAbsOffset, "largest source-receiver distance datumed; 0 for any");
    table
        .Add("MigLateralAperature", MigLateralAperature,
             "lateral half-width of the sum; 0 for half the table")
        .As(ParameterType::Float);
    table.Add("MigAngleAperature", MigAngleAperature, "angle aperture, degrees; 0 for 60")
        .As(ParameterType::Float);
    table.Add("AntiAliase", AntiAliase, "filter the summation against aliasing");
    table.Add("FirstShotXcoord", FirstShotXcoord, "place of the record's first source; each record gives it");
    table.Add("ShotHorizentalSpacing", ShotHorizentalSpacing, "each record gives it");
    table.Add("NumberOfShot", NumberOfShot, "each record gives it").As(ParameterType::Float);
    table.Add("FirstRecXcoord", FirstRecXcoord, "place of the record's first receiver; each record gives it");
    table.Add("RecHorizentalSpacing", RecHorizentalSpacing, "each record gives it");
    table.Add("NumberOfRec", NumberOfRec, "each record gives it").As(ParameterType::Float);
    table.Add("RefVelocityAtSurf", RefVelocityAtSurf, "reference velocity at the surface, m/s; 0 for 1500");
    table.Add("RefVelocityGradient", RefVelocityGradient, "reference velocity gradient, 1/s; below 0 for 0");
}

bool Sb2DPrestackDatuming::Banner(int stars, const QStringList& lines) const
{
    const QString row(stars, '*');
    Console()->Message("\n" + row, Qt::red);
    for (const QString& line : lines)
        Console()->Message(line, Qt::red);
    Console()->Message(row + "\n", Qt::red);
    return false;
}

bool Sb2DPrestackDatuming::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_tables.Open(*this, TablePort) || !m_nextTables.Open(*this, TablePort))
        return false;
    if (!m_tables)
        return Fail("A problem occurred opening required auxiliary seismic file.  Correct and resubmit.");
    const std::optional<TableGrid> grid = TableGridOf(*m_tables);
    if (!grid)
        return Refuse(QString("%1 holds no traveltime tables").arg(m_tables->DataFileName()));
    m_grid = *grid;
    m_direction = UpOrDown == 0 ? -1 : 1;

    const float lateralExtent = static_cast<float>(m_grid.LateralCount - 1) * m_grid.LateralInterval;
    const float firstSource = std::trunc(m_grid.FirstPositionOffset);
    const float lastSource =
        static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing + firstSource;
    if (!(m_grid.PositionSpacing > 1.0F) || m_grid.PositionSpacing > lateralExtent || firstSource < 0 ||
        firstSource > lateralExtent || lastSource > lateralExtent)
        return Banner(69, {"\tThe coordinates of sources does not fit the travel time table file!"});
    if (FirstShotXcoord < 0 || FirstRecXcoord < 0)
        return Banner(69, {"\tMigration output range is out of traveltime table!"});
    if (m_grid.PositionCount < 2 || m_grid.DepthCount < 2 || !(m_grid.DepthInterval > 0))
        return Refuse("the traveltime tables need two positions and two depths at least");
    m_grid.FirstPositionOffset = firstSource;
    if (!ReadTableOrigin())
        return false;

    m_surfaceVelocity = RefVelocityAtSurf > 0 ? RefVelocityAtSurf : 1500.0F;
    m_gradient = RefVelocityGradient > 0 ? RefVelocityGradient : 0.0F;
    m_highCut = FreqHighCut > 0 ? FreqHighCut : 0.25F / (SampleInterval() / 1000);
    m_maxOffset = MaxAbsOffset > 0 ? MaxAbsOffset : 1.0e9F;
    m_lateralAperture = MigLateralAperature > 0
                            ? static_cast<float>(MigLateralAperature)
                            : static_cast<float>(m_grid.LateralCount) * 0.5F * m_grid.LateralInterval;
    m_angleAperture = MigAngleAperature > 0 ? static_cast<float>(MigAngleAperature) : 60.0F;

    using Key = TraceHeaderKey;
    DescribeOutput().SortKeys = {SrcOrRec == 0 ? Key::SourceLine : Key::ReceiverLine,
                                 SrcOrRec == 0 ? Key::SourceLocation : Key::ReceiverLocation, Key::None,
                                 Key::None, RecordFlag::OnPrimary};
    return true;
}

// Lateral places are distances along the table's line from its first trace, negative behind it.
bool Sb2DPrestackDatuming::ReadTableOrigin()
{
    const SeismicRecord* first = m_tables.Read(*this, 1);
    if (!first)
        return false;
    if (first->TraceCount() != m_grid.LateralCount)
        return Refuse(QString("the traveltime tables of %1 do not all have %2 traces")
                          .arg(m_tables->DataFileName())
                          .arg(m_grid.LateralCount));
    const TraceHeaderValues& origin = (*first)[0].Header;
    const TraceHeaderValues& last = (*first)[first->TraceCount() - 1].Header;
    m_originEasting = origin.CmpEasting;
    m_originNorthing = origin.CmpNorthing;
    const double length =
        numerics::distance2d(origin.CmpEasting, origin.CmpNorthing, last.CmpEasting, last.CmpNorthing);
    if (length > 0) {
        m_directionEasting = (last.CmpEasting - origin.CmpEasting) / length;
        m_directionNorthing = (last.CmpNorthing - origin.CmpNorthing) / length;
    }
    return true;
}

float Sb2DPrestackDatuming::LateralOf(double easting, double northing) const
{
    const double distance = numerics::distance2d(m_originEasting, m_originNorthing, easting, northing);
    const double along = (easting - m_originEasting) * m_directionEasting +
                         (northing - m_originNorthing) * m_directionNorthing;
    return static_cast<float>(along < 0 ? -distance : distance);
}

void Sb2DPrestackDatuming::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(Output().Dataset->SortKeys.Primary);
    keys.DeclareAddedKey(Output().Dataset->SortKeys.Secondary);
    keys.DeclareAddedKey(TraceHeaderKey::Offset);
}

bool Sb2DPrestackDatuming::MeasureRecord(Record& record)
{
    const SeismicRecord& input = Input();
    record.traces = input.TraceCount();
    record.samples = input[0].SampleCount();
    for (const SeismicTrace& trace : input) {
        record.sources.push_back(LateralOf(trace.Header.SourceEasting, trace.Header.SourceNorthing));
        record.receivers.push_back(LateralOf(trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing));
    }
    record.firstReceiver = record.receivers[0];
    record.receiverSpacing = record.traces > 1 ? record.receivers[1] - record.receivers[0] : 0;
    if (!(record.receiverSpacing > 0))
        return Refuse(QString("record %1 needs two traces or more, its receivers in order along the line")
                          .arg(CurrentRecordNumber()));
    for (int k = 0; k < record.traces; ++k) {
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
    const auto add = [&](float position, const SeismicTrace& trace) {
        x.push_back(position);
        present.push_back(trace.HeaderValueFloat(FromDatumHeaderValue));
        target.push_back(static_cast<float>(m_direction) * trace.HeaderValueFloat(ToDatumHeaderValue));
    };
    const float start = std::min({tableStart, m_grid.FirstPositionOffset, record.receivers.front()}) - 1.0F;
    const float end = std::max({tableEnd, sourceEnd, record.receivers.back()}) + 1.0F;
    if (start < record.receivers.front())
        add(start, input[0]);
    for (int k = 0; k < record.traces; ++k)
        add(record.receivers[static_cast<std::size_t>(k)], input[k]);
    if (end > record.receivers.back())
        add(end, input[record.traces - 1]);

    const float spacing = record.receiverSpacing * 0.025F;
    const kaj::ResampledCurve presentCurve = kaj::resampleCurve(spacing, x, present);
    const kaj::ResampledCurve targetCurve = kaj::resampleCurve(spacing, x, target);
    const auto lateral = static_cast<std::size_t>(m_grid.LateralCount);
    std::vector<float> presentDepths(lateral), targetDepths(lateral), unused(lateral);
    record.datumDips.assign(lateral, 0);
    kaj::sampleCurveDepthAndAngle(tableStart, m_grid.LateralInterval, presentCurve, presentDepths,
                                  record.datumDips);
    kaj::sampleCurveDepthAndAngle(tableStart, m_grid.LateralInterval, targetCurve, targetDepths, unused);
    record.datumDepths.resize(2 * lateral);
    for (std::size_t j = 0; j < lateral; ++j) {
        record.datumDepths[2 * j] = presentDepths[j];
        record.datumDepths[2 * j + 1] = targetDepths[j];
    }
    const auto positions = static_cast<std::size_t>(m_grid.PositionCount);
    record.sourceDepths.assign(positions, 0);
    std::vector<float> sourceDips(positions);
    kaj::sampleCurveDepthAndAngle(m_grid.FirstPositionOffset, m_grid.PositionSpacing, presentCurve,
                                  record.sourceDepths, sourceDips);
}

const kaj::ReferenceTables& Sb2DPrestackDatuming::ReferenceOf(Record& record, int source) const
{
    auto found = record.references.find(source);
    if (found == record.references.end()) {
        found = record.references.try_emplace(source, record.offsets, m_grid.DepthCount).first;
        const float depth = record.sourceDepths[static_cast<std::size_t>(source)];
        kaj::referenceTraveltimeTables({.offsetInterval = record.receiverSpacing,
                                        .depthInterval = m_grid.DepthInterval,
                                        .firstDepth = m_grid.FirstDepth,
                                        .sourceDepth = depth,
                                        .gradient = m_gradient,
                                        .sourceVelocity = m_surfaceVelocity + m_gradient * depth},
                                       found->second);
    }
    return found->second;
}

// The residual tables of positions k and k + 1: the tables in seconds, less the reference of each.
bool Sb2DPrestackDatuming::LoadResiduals(Record& record, int pair)
{
    for (int side = 0; side < 2; ++side) {
        LinkedDataset& source = side == 0 ? m_tables : m_nextTables;
        const SeismicRecord* tables = source.Read(*this, pair + 1 + side);
        if (!tables)
            return false;
        if (tables->TraceCount() != m_grid.LateralCount)
            return Fail("A problem occurred reading auxiliary seismic file.");
        numerics::WorkArray<float, 2>& residual = side == 0 ? record.residualA : record.residualB;
        for (int t = 0; t < m_grid.LateralCount; ++t) {
            const std::span<float> row = residual[t];
            (*tables)[t].GetSampleRange(row, 0);
            for (float& time : row)
                time /= 1000;
        }
        const int position = pair + side;
        const float place =
            m_grid.FirstPositionOffset + static_cast<float>(position) * m_grid.PositionSpacing;
        kaj::subtractTraveltimeByOffset(m_grid.FirstLateral, m_grid.LateralInterval,
                                        ReferenceOf(record, position).time.view(), record.receiverSpacing,
                                        residual, place);
    }
    record.pair = pair;
    return true;
}

bool Sb2DPrestackDatuming::DatumTrace(Record& record, int trace)
{
    const auto index = static_cast<std::size_t>(trace);
    const float source = record.sources[index];
    const float receiver = record.receivers[index];
    const float firstSource = m_grid.FirstPositionOffset;
    const float lastSource =
        firstSource + static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    if (std::min(source, receiver) < firstSource || std::max(source, receiver) > lastSource ||
        std::abs(receiver - source) > m_maxOffset)
        return true;

    const float u = (receiver - firstSource) / m_grid.PositionSpacing;
    const int pair = std::min(numerics::truncate_to<int>(std::trunc(u)), m_grid.PositionCount - 2);
    const float weight = Snapped(u - static_cast<float>(pair));
    if (pair != record.pair && !LoadResiduals(record, pair))
        return false;
    kaj::blendTables(1 - weight, weight, record.residualA, record.residualB, record.residual);
    const kaj::ReferenceTables& near = ReferenceOf(record, pair);
    const kaj::ReferenceTables& far = ReferenceOf(record, pair + 1);
    kaj::ReferenceTables& blended = *record.blended;
    kaj::blendTables(1 - weight, weight, near.time, far.time, blended.time);
    kaj::blendTables(1 - weight, weight, near.rayParameter, far.rayParameter, blended.rayParameter);
    kaj::blendTables(1 - weight, weight, near.spreading, far.spreading, blended.spreading);
    kaj::blendTables(1 - weight, weight, near.angle, far.angle, blended.angle);

    // The dip of the present datum at the receiver.
    const float u2 = (receiver - m_grid.FirstLateral) / m_grid.LateralInterval;
    const int column = std::clamp(numerics::truncate_to<int>(std::trunc(u2)), 0, m_grid.LateralCount - 2);
    const float w2 = Snapped(u2 - static_cast<float>(column));
    const float dip = (1 - w2) * record.datumDips[static_cast<std::size_t>(column)] +
                      w2 * record.datumDips[static_cast<std::size_t>(column) + 1];

    std::vector<float> samples(static_cast<std::size_t>(record.samples));
    Input()[trace].GetSamples(samples);
    const float interval = SampleInterval() / 1000; // seconds
    const auto padding = numerics::truncate_to<int>(
        std::clamp(std::trunc(std::sin(static_cast<double>(m_angleAperture) * std::numbers::pi / 180) * 2 *
                              record.receiverSpacing / (m_surfaceVelocity * static_cast<double>(interval))),
                   1.0, 1.0e6));
    kaj::DatumingOutput output{
        .traces = record.gather, .first = record.firstReceiver, .spacing = record.receiverSpacing};
    const kaj::DatumingAxis depths{m_grid.DepthCount, m_grid.FirstDepth, m_grid.DepthInterval};
    const int result = kaj::datumTrace(
        m_filter,
        {.samples = samples,
         .timeOrigin = 0,
         .interval = interval,
         .position = receiver,
         .surfaceAngle = dip},
        output,
        {(m_grid.DepthCount - 1) * DatumPlacesPerDepth + 1, m_grid.FirstDepth,
         m_grid.DepthInterval / DatumPlacesPerDepth},
        {.sampling = {m_grid.LateralCount, m_grid.FirstLateral, m_grid.LateralInterval},
         .depths = numerics::matrix_view<const float>(record.datumDepths.data(), m_grid.LateralCount, 2)},
        {.padding = padding,
         .highCut = m_highCut,
         .aperture = m_lateralAperture,
         .angleAperture = m_angleAperture,
         .antiAlias = AntiAliase,
         .sign = m_direction},
        {.time = blended.time,
         .rayParameter = blended.rayParameter,
         .angle = blended.angle,
         .spreading = blended.spreading,
         .residual = record.residual,
         .depth = depths,
         .lateral = {m_grid.LateralCount, m_grid.FirstLateral, m_grid.LateralInterval}});
    switch (result) {
    case kaj::DatumingBeyondSurface: return Banner(94, {"\tTopography definition is out of range!"});
    case kaj::DatumingBelowRange: return Banner(94, {"\tDatuming surface is out of output range!"});
    case kaj::DatumingFilterFailed:
        return Banner(94, {"\tThe low pass filter could not work correctely!",
                           "\tthere was too much zero padding for the fft"});
    default: return true;
    }
}

bool Sb2DPrestackDatuming::ProcessRecord()
{
    Record record;
    if (!MeasureRecord(record))
        return false;
    SampleDatums(record);

    const double lateralExtent = static_cast<double>(m_grid.LateralCount - 1) * m_grid.LateralInterval;
    const double lastSource =
        m_grid.FirstPositionOffset + static_cast<double>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    const double reach = std::min(std::max(lastSource, lateralExtent - m_grid.FirstPositionOffset),
                                  0.5 * m_maxOffset + static_cast<double>(m_lateralAperture));
    record.offsets =
        numerics::truncate_to<int>(std::trunc(std::min(reach / record.receiverSpacing, 1.0e7))) + 2;
    const int lateral = m_grid.LateralCount;
    const int depths = m_grid.DepthCount;
    record.residualA = numerics::WorkArray<float, 2>(depths, lateral);
    record.residualB = numerics::WorkArray<float, 2>(depths, lateral);
    record.residual = numerics::WorkArray<float, 2>(depths, lateral);
    record.blended.emplace(record.offsets, depths);
    record.gather = numerics::WorkArray<float, 2>(record.samples, record.traces);

    Console()->Message("\tInput traveltime tables", Qt::black);
    Console()->Message("\tStart datuming...", Qt::black);
    for (int trace = 0; trace < record.traces; ++trace)
        if (!DatumTrace(record, trace))
            return false;

    const auto scale = static_cast<float>(1.0 / std::sqrt(6.283185307179586) * record.receiverSpacing);
    for (int trace = 0; trace < record.traces; ++trace) {
        std::span<float> row = record.gather[trace];
        for (float& sample : row)
            sample *= scale;
        Output()[trace].SetSamples(row);
    }
    return true;
}
