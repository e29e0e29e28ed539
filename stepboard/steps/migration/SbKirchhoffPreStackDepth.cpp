#include "steps/migration/SbKirchhoffPreStackDepth.h"

#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbKirchhoffPreStackDepth::Info{
    .Code = 914,
    .Title = "2D Kirchhoff Pre-Stack Depth Migration",
    .Help = "MigrationSteps.html#PreStackKirchhoffDepthMigration",
    .Summary = "Migrates each 2-D shot or receiver gather into depth by summation along the traveltimes of a "
               "source and a receiver table.",
    .MultiThread = true,
};

namespace {

/// At or above this a table time, in milliseconds, says that no ray arrived.
constexpr double NoArrival = 1e8;

float Distance(double eastingA, double northingA, double eastingB, double northingB)
{
    return static_cast<float>(std::hypot(northingA - northingB, eastingA - eastingB));
}

/// A table trace's time at `depth`, linearly between its samples; none outside the table.
std::optional<double> TimeAt(std::span<const double> times, const TableGrid& grid, float depth)
{
    const float place = (depth - grid.FirstDepth) / grid.DepthInterval;
    const auto below = static_cast<long>(std::floor(place)), above = static_cast<long>(std::ceil(place));
    if (below < 0 || above >= static_cast<long>(times.size()))
        return std::nullopt;
    if (below == above)
        return times[static_cast<std::size_t>(below)];
    const float upper = static_cast<float>(below) * grid.DepthInterval + grid.FirstDepth;
    const float lower = static_cast<float>(above) * grid.DepthInterval + grid.FirstDepth;
    const double weight = (depth - upper) / (lower - upper);
    return static_cast<float>(weight * times[static_cast<std::size_t>(above)] +
                              (1 - weight) * times[static_cast<std::size_t>(below)]);
}

} // namespace

void SbKirchhoffPreStackDepth::Describe(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.Add("InputDataType", InputDataType,
              "0 shot gathers of streamer or land data, else receiver gathers of ocean-bottom data");
    table.Add("MigrateZeros", MigrateZeros, "stored only");
    table.Add("LimitDip", LimitDip, "skip contributions whose receiver ray is steeper than LimitDipValue");
    table.Add("LimitDipValue", LimitDipValue, "degrees, 0 to 90");
    table.Add("MinOffset", MinOffset, "skip trace ends nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "horizontal distance");
    table.Add("MaxOffset", MaxOffset, "skip trace ends farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "horizontal distance");
    table.Add("TrueAmplitude", TrueAmplitude, "add the true-amplitude term to each contribution");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the group interval carries");
    table.Add("FirstDepth", FirstDepth, "depth of the first output sample");
    table.Add("DepthIncrement", DepthIncrement, "output depth interval, at least 0.5");
    table.Add("LastDepth", LastDepth, "deepest output depth, within the tables");
}

bool SbKirchhoffPreStackDepth::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == SeismicFileCode;
}

bool SbKirchhoffPreStackDepth::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace()) * static_cast<float>(m_interval);
    m_nyquist = static_cast<float>(1 / (2 * m_interval));
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180);
    m_traceSpacing = InputData().GroupInterval;
    if (FirstDepth >= LastDepth)
        return Fail("First depth to migrate should be smaller then the last depth!\n");
    if (DepthIncrement < 0.5F)
        return Fail("Depth increment has to be atleast 0.5 meter\n");
    if (LimitDip && (LimitDipValue < 0 || LimitDipValue > 90))
        return Fail("The dip limit value sould be between 0 and 90 degrees!\n");
    if (!IsCopy())
        Console()->Message("Scanning auxiliary files for geometry...");

    using enum TraceHeaderKey;
    const QString sourceKind = "The first Auxiliary record has to be a Source Travel Times Table(s)!";
    const QString receiverKind = "The second Auxiliary record has to be a receiver Travel Times Table(s)!";
    const auto layout = [](TableKind kind, const QString& kindError, std::array<TraceHeaderKey, 3> sort,
                           const QString& sortError, TraceHeaderKey recordKey, TraceHeaderKey traceKey) {
        return TableLayout{.Kind = kind,
                           .KindError = kindError,
                           .Sort = {sort[0], sort[1], sort[2], None},
                           .SortError = sortError,
                           .RecordKeys = {recordKey, None},
                           .TraceKeys = {traceKey, None}};
    };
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
    if (!m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, static_cast<float>(FirstDepth),
                       static_cast<float>(LastDepth)))
        return false;

    // The last depth itself is left out of the output.
    m_depthCount = static_cast<int>(std::ceil(static_cast<float>(LastDepth - FirstDepth) / DepthIncrement));
    SeismicData& output = DescribeOutput();
    output.SampleInterval = DepthIncrement;
    output.StartValue = static_cast<float>(FirstDepth);
    output.SamplesPerTrace = m_depthCount;
    SetOutputRule(OutputRule::Shaped);
    return true;
}

// One input trace's contributions to every depth of the image, from the two table traces of its paths.
void SbKirchhoffPreStackDepth::AddTrace(const SeismicTrace& input, const SeismicTrace& ownTable,
                                        const SeismicTrace& table, float commonDistance, float distance,
                                        std::span<double> sums) const
{
    const TableGrid& grid = m_tables.Grid();
    if ((MinOffset && !(distance > MinOffsetValue)) || (MaxOffset && !(distance < MaxOffsetValue)))
        return;
    for (int iz = 0; iz < m_depthCount; ++iz) {
        const float z = static_cast<float>(FirstDepth) + static_cast<float>(iz) * DepthIncrement;
        if (z > static_cast<float>(LastDepth))
            continue;
        const std::optional<double> common = TimeAt(ownTable.Samples(), grid, z);
        const std::optional<double> other = TimeAt(table.Samples(), grid, z);
        if (!common || !other || !(*common < NoArrival) || !(*other < NoArrival) || !(*common > 0) ||
            !(*other > 0))
            continue;
        const auto tc = static_cast<float>(*common), tp = static_cast<float>(*other);
        // The average velocity of the common leg along its straight path.
        const float v = std::sqrt(z * z + commonDistance * commonDistance) / tc * 1000;
        const float time = (tc + tp) * 0.001F;
        if (!(time < m_recordLength))
            continue;
        // The receiver ray's angle from the vertical.
        if (LimitDip && !(static_cast<double>(distance / z) < m_dipTangent))
            continue;
        const float cutoff = ApplyAntiAlias
                                 ? kaj::antiAliasFrequency(time, distance, v, m_nyquist, m_traceSpacing)
                                 : m_nyquist;
        const double sample = kaj::sincTraceValue(input.Samples(), m_interval, time, cutoff, m_nyquist);
        if (TrueAmplitude)
            sums[static_cast<std::size_t>(iz)] +=
                sample * (1 / std::sqrt(tc * tp * 1e-6)) * (z / (v * v)) * (tc / tp);
        sums[static_cast<std::size_t>(iz)] += sample;
    }
}

void SbKirchhoffPreStackDepth::MigrateTrace(int image, const SeismicTrace& common,
                                            const SeismicRecord& tables, int tablesRecord,
                                            std::span<double> sums) const
{
    const SeismicRecord& input = Input();
    const TraceHeaderValues& point = input[image].Header;
    const double commonEasting = IsShotGather() ? point.SourceEasting : point.ReceiverEasting;
    const double commonNorthing = IsShotGather() ? point.SourceNorthing : point.ReceiverNorthing;
    const float commonDistance = Distance(point.CmpEasting, point.CmpNorthing, commonEasting, commonNorthing);
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        const TraceHeaderValues& header = trace.Header;
        const std::optional<int> entry =
            m_tables.FindTrace(TraceTable(), tablesRecord,
                               {IsShotGather() ? header.ReceiverLocation : header.SourceLocation, 0});
        if (!entry)
            continue;
        const float distance = IsShotGather() ? Distance(point.CmpEasting, point.CmpNorthing,
                                                         header.ReceiverEasting, header.ReceiverNorthing)
                                              : Distance(point.CmpEasting, point.CmpNorthing,
                                                         header.SourceEasting, header.SourceNorthing);
        AddTrace(trace, common, tables[*entry], commonDistance, distance, sums);
    }
}

bool SbKirchhoffPreStackDepth::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const TraceHeaderValues& first = input[0].Header;
    const double commonLocation = IsShotGather() ? first.SourceLocation : first.ReceiverLocation;
    const std::optional<int> commonRecord = m_tables.FindRecord(CommonTable(), {commonLocation, 0});
    if (!commonRecord)
        return Fail(QString(IsShotGather()
                                ? "the Auxiliary source traveltime file doesn't contain a record for the "
                                  "folowing source Line/Loc %1/%2"
                                : "the Auxiliary receiver traveltime file doesn't contain a record for the "
                                  "folowing receiver Line/Loc %1/%2")
                        .arg(IsShotGather() ? first.SourceLine : first.ReceiverLine)
                        .arg(commonLocation));
    const SeismicRecord* common = m_tables.Read(*this, CommonTable(), *commonRecord);
    if (!common)
        return false;

    Output().Reset(input.TraceCount());
    std::vector<double> sums(static_cast<std::size_t>(m_depthCount));
    for (int i = 0; i < input.TraceCount(); ++i) {
        const SeismicTrace& trace = input[i];
        std::ranges::fill(sums, 0.0);
        // A dead trace, and an image point that the tables do not reach, get no image.
        const std::optional<int> own =
            m_tables.FindTrace(CommonTable(), *commonRecord, {trace.Header.CmpLocation, 0});
        const std::optional<int> tablesRecord =
            m_tables.FindRecord(TraceTable(), {trace.Header.CmpLocation, 0});
        if (!trace.IsDead() && own && tablesRecord) {
            const SeismicRecord* tables = m_tables.Read(*this, TraceTable(), *tablesRecord);
            if (!tables)
                return false;
            MigrateTrace(i, (*common)[*own], *tables, *tablesRecord, sums);
        }
        SeismicTrace& out = Output()[i];
        out.CopyHeader(trace);
        out.SetSampleCount(m_depthCount);
        out.Header.SampleInterval = DepthIncrement;
        out.Header.StartTime = static_cast<float>(FirstDepth);
        out.SetSamplesDouble(sums);
    }
    return true;
}
