#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"

#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo Sb3DKirchhoffPreStackDepth::Info{
    .Code = 917,
    .Title = "3D Kirchhoff Pre-Stack Depth Migration",
    .Help = "MigrationSteps.html#ThreeDimensionalPreStackDepthMig",
    .Summary = "Migrates each 3-D shot or receiver gather into depth by summation along the first-arrival "
               "times of a source and a receiver cube table.",
    .MultiThread = true,
};

namespace {

/// At or above this a table time, in seconds, says that no ray arrived.
constexpr float NoArrival = 99999;

float Distance(double eastingA, double northingA, double eastingB, double northingB)
{
    return static_cast<float>(std::hypot(eastingA - eastingB, northingA - northingB));
}

TableKeys CmpOf(const TraceHeaderValues& header)
{
    return {std::trunc(static_cast<double>(header.CmpLine)), header.CmpLocation};
}

} // namespace

void Sb3DKirchhoffPreStackDepth::Describe(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.Add("InputDataType", InputDataType,
              "0 shot gathers of streamer or land data, else receiver gathers of ocean-bottom data");
    table.Add("LimitDip", LimitDip, "skip contributions steeper than LimitDipValue");
    table.Add("LimitDipValue", LimitDipValue, "degrees, 0 to 90");
    table.Add("MinOffset", MinOffset, "skip moving ends nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "m");
    table.Add("MaxOffset", MaxOffset, "skip moving ends farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "m");
    table.Add("TrueAmplitude", TrueAmplitude, "add the amplitude-weighted contribution");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the trace spacing carries");
    table.Add("SpacialScale", SpacialScale, "factor on the group interval that the anti-alias cut-off takes");
    table.Add("FirstDepth", FirstDepth, "depth of the first output sample, m");
    table.Add("DepthIncrement", DepthIncrement, "output depth interval, m");
    table.Add("LastDepth", LastDepth, "deepest output depth, m, within the tables");
}

bool Sb3DKirchhoffPreStackDepth::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == SeismicFileCode;
}

bool Sb3DKirchhoffPreStackDepth::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace() * m_interval);
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180.0);
    m_spatialSampling = InputData().GroupInterval * SpacialScale;
    m_nyquist = static_cast<float>(1.0 / (2 * m_interval));
    if (FirstDepth >= LastDepth)
        return Fail("First depth to migrate should be smaller then the last depth!\n");
    if (!IsPositive("DepthIncrement", DepthIncrement))
        return false;
    if (LimitDip && (LimitDipValue < 0 || LimitDipValue > 90))
        return Fail("The dip limit value sould be between 0 and 90 degrees!\n");
    if (!IsCopy())
        Console()->Message("Scanning auxiliary files for geometry...");

    using enum TraceHeaderKey;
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
    if (!m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, static_cast<float>(FirstDepth),
                       static_cast<float>(LastDepth), LinkedTables::Records::Alike))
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

std::optional<int> Sb3DKirchhoffPreStackDepth::PositionRecord(int table, const TraceHeaderValues& header)
{
    const bool sources = table == 0;
    const double line = sources ? header.SourceLine : header.ReceiverLine;
    const double location = sources ? header.SourceLocation : header.ReceiverLocation;
    const std::optional<int> record = m_tables.FindRecord(table, {line, location});
    if (!record)
        Fail(QString(sources
                         ? "the Auxiliary source traveltime file doesn't contain a record for the folowing "
                           "source Line/Loc %1/%2"
                         : "the Auxiliary receiver traveltime file doesn't contain a record for the folowing "
                           "receiver Line/Loc %1/%2")
                 .arg(static_cast<int>(line))
                 .arg(location));
    return record;
}

bool Sb3DKirchhoffPreStackDepth::MissingNode(int table, const TraceHeaderValues& header)
{
    return Fail(
        QString(table == 0
                    ? "the Auxiliary source traveltime file doesn't contain a trace for the folowing Cmp "
                      "Line/Loc %1/%2"
                    : "the Auxiliary receiver traveltime file doesn't contain a trace for the "
                      "folowing Cmp Line/Loc %1/%2")
            .arg(header.CmpLine)
            .arg(header.CmpLocation));
}

// One input trace's contributions to every depth of one image trace.
void Sb3DKirchhoffPreStackDepth::AddTrace(const SeismicTrace& image, const SeismicTrace& trace,
                                          const SeismicTrace& fixedTimes, const SeismicTrace& movingTimes,
                                          std::span<double> sums) const
{
    const TraceHeaderValues& point = image.Header;
    const TraceHeaderValues& other = trace.Header;
    const bool shots = IsShotGather();
    const float fixedDistance =
        shots ? Distance(point.CmpEasting, point.CmpNorthing, point.SourceEasting, point.SourceNorthing)
              : Distance(point.CmpEasting, point.CmpNorthing, point.ReceiverEasting, point.ReceiverNorthing);
    const float movingDistance =
        shots ? Distance(point.CmpEasting, point.CmpNorthing, other.ReceiverEasting, other.ReceiverNorthing)
              : Distance(point.CmpEasting, point.CmpNorthing, other.SourceEasting, other.SourceNorthing);
    if ((MinOffset && !(movingDistance > MinOffsetValue)) ||
        (MaxOffset && !(MaxOffsetValue > movingDistance)))
        return;
    const std::span<const double> sources = shots ? fixedTimes.Samples() : movingTimes.Samples();
    const std::span<const double> receivers = shots ? movingTimes.Samples() : fixedTimes.Samples();
    const TableGrid& grid = m_tables.Grid();
    const float top = grid.FirstDepth, step = grid.DepthInterval;
    const auto last = static_cast<long>(sources.size()) - 1;

    for (int k = 0; k < m_depthCount; ++k) {
        const float z = static_cast<float>(FirstDepth) + static_cast<float>(k) * DepthIncrement;
        if (z > static_cast<float>(LastDepth))
            continue;
        const float place = (z - top) / step;
        const auto below = static_cast<long>(std::floor(place)), above = static_cast<long>(std::ceil(place));
        if (below < 0 || above > last)
            continue;
        double sourceTime = sources[static_cast<std::size_t>(below)];
        double receiverTime = receivers[static_cast<std::size_t>(below)];
        if (below != above) {
            const float upper = static_cast<float>(below) * step + top,
                        lower = static_cast<float>(above) * step + top;
            const float w = (z - upper) / (lower - upper);
            sourceTime = w * sources[static_cast<std::size_t>(above)] + (1 - w) * sourceTime;
            receiverTime = w * receivers[static_cast<std::size_t>(above)] + (1 - w) * receiverTime;
        }
        const auto tS = static_cast<float>(sourceTime * 0.001), tR = static_cast<float>(receiverTime * 0.001);
        if (!(tS < NoArrival && tR < NoArrival) || !(tS > 0 && tR > 0))
            continue;
        const float rise = shots ? z - (top - point.SourceElevation) : z - std::abs(point.ReceiverElevation);
        const float velocity = std::sqrt(fixedDistance * fixedDistance + rise * rise) / (shots ? tS : tR);
        const float time = tS + tR;
        if (!(m_recordLength > time))
            continue;
        if (LimitDip) {
            const float height = shots ? z - (top - other.ReceiverElevation) : z - point.ReceiverElevation;
            if (!(m_dipTangent > static_cast<double>(movingDistance / height)))
                continue;
        }
        float cutoff = m_nyquist;
        if (ApplyAntiAlias)
            cutoff = kaj::antiAliasFrequency(time, (movingDistance + fixedDistance) * 0.5F, velocity,
                                             m_nyquist, m_spatialSampling);
        const double sample = kaj::sincTraceValue(trace.Samples(), m_interval, time, cutoff, m_nyquist);
        if (TrueAmplitude) {
            if (shots) {
                const float weight = (z / (velocity * velocity)) * (tS / (tR * tR));
                sums[static_cast<std::size_t>(k)] += static_cast<double>(weight) * sample;
            } else {
                const double weight = (static_cast<double>(tS) / (static_cast<double>(tR * tR) * 0.001)) *
                                      static_cast<double>(z / (velocity * velocity));
                sums[static_cast<std::size_t>(k)] += weight * sample;
            }
        }
        sums[static_cast<std::size_t>(k)] += sample;
    }
}

bool Sb3DKirchhoffPreStackDepth::MigrateTrace(int image, const SeismicTrace& fixedTimes,
                                              std::span<double> sums)
{
    const SeismicRecord& input = Input();
    const TableKeys cmp = CmpOf(input[image].Header);
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        const std::optional<int> record = PositionRecord(MovingTable(), trace.Header);
        if (!record)
            return false;
        const std::optional<int> node = m_tables.FindTrace(MovingTable(), *record, cmp);
        if (!node)
            return MissingNode(MovingTable(), input[image].Header);
        if (!m_tables.ReadTrace(*this, MovingTable(), *record, *node, m_movingTimes))
            return false;
        AddTrace(input[image], trace, fixedTimes, m_movingTimes, sums);
    }
    return true;
}

bool Sb3DKirchhoffPreStackDepth::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const std::optional<int> fixedRecord = PositionRecord(FixedTable(), input[0].Header);
    if (!fixedRecord)
        return false;
    Output().Reset(input.TraceCount());
    std::vector<double> sums(static_cast<std::size_t>(m_depthCount));
    for (int i = 0; i < input.TraceCount(); ++i) {
        const SeismicTrace& trace = input[i];
        std::ranges::fill(sums, 0.0);
        if (!trace.IsDead()) {
            const std::optional<int> node =
                m_tables.FindTrace(FixedTable(), *fixedRecord, CmpOf(trace.Header));
            if (!node)
                return MissingNode(FixedTable(), trace.Header);
            if (!m_tables.ReadTrace(*this, FixedTable(), *fixedRecord, *node, m_fixedTimes) ||
                !MigrateTrace(i, m_fixedTimes, sums))
                return false;
        }
        // Sample k lies at the first depth plus k increments, for either kind of gather.
        SeismicTrace& out = Output()[i];
        out.CopyHeader(trace);
        out.SetSampleCount(m_depthCount);
        out.Header.SampleInterval = DepthIncrement;
        out.Header.StartTime = static_cast<float>(FirstDepth);
        out.SetSamplesDouble(sums);
    }
    return true;
}
