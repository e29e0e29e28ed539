#include "steps/migration/KirchhoffDepthStep.h"

#include "steps/kit/DatasetAgreement.h"
#include "steps/migration/MigrationChecks.h"

#include <cmath>
#include <numbers>

KirchhoffDepthStep::KirchhoffDepthStep(const StepInfo& info) : SbProcessingStep(info)
{
    SourcePort.InUse = ReceiverPort.InUse = true;
}

float KirchhoffDepthStep::Distance(double eastingA, double northingA, double eastingB, double northingB)
{
    return static_cast<float>(std::hypot(eastingA - eastingB, northingA - northingB));
}

KirchhoffDepthStep::StationPlaces
KirchhoffDepthStep::StationsOf(const TraceHeaderValues& trace, const TraceHeaderValues& table, bool receivers)
{
    StationPlaces places{receivers ? trace.ReceiverEasting : trace.SourceEasting,
                         receivers ? trace.ReceiverNorthing : trace.SourceNorthing,
                         receivers ? table.ReceiverEasting : table.SourceEasting,
                         receivers ? table.ReceiverNorthing : table.SourceNorthing, 0};
    places.Distance = Distance(places.Easting, places.Northing, places.TableEasting, places.TableNorthing);
    return places;
}

QString KirchhoffDepthStep::PlaceText(double easting, double northing)
{
    return QString("easting %1 and northing %2").arg(easting).arg(northing);
}

QString KirchhoffDepthStep::StationMismatch(const TraceHeaderValues& trace, const StationPlaces& places,
                                            bool receivers, const QString& named, int record, int node)
{
    return PortMismatch{.Words = "the traveltime tables were traced for other positions",
                        .Named = named,
                        .Record = record,
                        .Trace = node + 1,
                        .Differences = {{QString("%1 %2/%3 at")
                                             .arg(receivers ? "receiver" : "source")
                                             .arg(receivers ? trace.ReceiverLine : trace.SourceLine)
                                             .arg(receivers ? trace.ReceiverLocation : trace.SourceLocation),
                                         PlaceText(places.TableEasting, places.TableNorthing),
                                         PlaceText(places.Easting, places.Northing)}},
                        .Why = QString("%1 m apart").arg(places.Distance)}
        .Told();
}

bool KirchhoffDepthStep::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == SeismicFileCode;
}

void KirchhoffDepthStep::DescribeTables(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.Add(
        "InputDataType", InputDataType,
        "0 shot gathers of streamer or land data, any other value receiver gathers of ocean-bottom data");
}

void KirchhoffDepthStep::DescribeLimits(ParameterTable& table)
{
    table.Add("LimitDip", LimitDip,
              "skip contributions whose ray to the trace's other end is steeper than "
              "LimitDipValue");
    DescribeDipLimit(table, LimitDip, LimitDipValue);
    table.Add("MinOffset", MinOffset,
              "skip traces whose other end lies nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "horizontal distance, m")
        .Below("MaxOffsetValue")
        .CheckedIf(MinOffset && MaxOffset, "with MinOffset and MaxOffset on");
    table.Add("MaxOffset", MaxOffset,
              "skip traces whose other end lies farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "horizontal distance, m")
        .Above(0)
        .CheckedIf(MaxOffset, "with MaxOffset on");
    table.Add("TrueAmplitude", TrueAmplitude, "add the true-amplitude term to each contribution");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the group interval carries");
}

void KirchhoffDepthStep::DescribeDepths(ParameterTable& table,
                                        const std::function<void(ParameterTable::Entry&)>& increment)
{
    table.Add("FirstDepth", FirstDepth, "depth of the first output sample, m")
        .Below("LastDepth")
        .Otherwise(
            QString("First depth to migrate should be smaller then the last depth: FirstDepth must be below "
                    "LastDepth, at %1, not %2")
                .arg(LastDepth)
                .arg(FirstDepth))
        .Needs("a depth within the linked traveltime tables");
    increment(table.Add("DepthIncrement", DepthIncrement, "output depth interval, m"));
    table.Add("LastDepth", LastDepth, "deepest output depth, m, within the tables")
        .Needs("a depth within the linked traveltime tables");
}

void KirchhoffDepthStep::StartJob()
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace()) * static_cast<float>(m_interval);
    m_nyquist = static_cast<float>(1 / (2 * m_interval));
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180);
    if (!IsCopy())
        Console()->Message("Scanning auxiliary files for geometry...");
}

bool KirchhoffDepthStep::DescribeDepthOutput()
{
    const std::optional<int> depthCount = DepthCount(*this, FirstDepth, LastDepth, DepthIncrement);
    if (!depthCount)
        return false;
    m_depthCount = *depthCount;
    SeismicData& output = DescribeOutput();
    output.SampleInterval = DepthIncrement;
    output.StartValue = static_cast<float>(FirstDepth);
    output.SamplesPerTrace = m_depthCount;
    SetOutputRule(OutputRule::Shaped);
    return true;
}

// Traces of the depth axis: from FirstDepth every DepthIncrement, short of LastDepth.
bool KirchhoffDepthStep::DescribeGiven(DatasetDescription& data) const
{
    const double count = std::ceil(static_cast<float>(LastDepth - FirstDepth) / DepthIncrement);
    if (!(count >= 1 && count <= ParameterTable::MostCount))
        return false;
    data.SampleInterval = DepthIncrement;
    data.StartValue = static_cast<float>(FirstDepth);
    data.SamplesPerTrace = static_cast<int>(count);
    return true;
}
