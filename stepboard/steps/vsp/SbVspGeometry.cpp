/*
 * Matches the traces of a VSP record to a source and a receiver point and writes the resulting
 * geometry into their headers. InitializeJob must run first: it loads the three linked cards,
 * which the later methods dereference without a test, and takes the shared counters. ProcessRecord
 * then passes each trace through FindStations and, where that succeeds, AssignGeometry; the others
 * are marked, counted by cause and removed. IsReverseVSP decides, through SourcePoints and
 * ReceiverPoints, which point card serves which end, so the lookups are written once for both
 * layouts. EndOfData turns the counters into a warning.
 */
#include "steps/vsp/SbVspGeometry.h"

#include "engine/SbAuxiliary.h"
#include "project/KajProject.h"

#include <cmath>

// MultiThread is the reason the counters shared by the step's copies are atomic. The survey names
// listed at the end are the well parameters that Describe registers, so a renamed parameter must
// be changed in both places.
const StepInfo SbVspGeometry::Info{
    .Code = 2204,
    .Title = "VSP Geometry Definition",
    .Help = "VSPSteps.html#VSPGeometryDefinition",
    .Summary = "Gives every trace of a VSP its stations, coordinates, depths, offset and azimuth from the "
               "observer notes and the point files.",
    .MultiThread = true,
    .Details =
        "<p>Each trace finds its field record in the observer notes by its <i>Field file</i>, and its "
        "receiver there by its <i>Channel</i>. It writes <i>Source line</i>, <i>Source location</i>, "
        "their coordinates and <i>Source elevation</i>, the surface point's depth as <i>Shot depth</i> "
        "and its uphole value as <i>Uphole time</i>; <i>Receiver line</i>, <i>Receiver location</i>, "
        "their coordinates and <i>Receiver elevation</i>; the downhole point's depth as <i>Receiver "
        "depth</i>, <i>VSP measured depth</i> and <i>VSP true depth</i>, which the later VSP steps "
        "read; <i>Offset</i>, <i>Azimuth</i>, the midpoint's <i>CMP line</i>, <i>CMP</i> and "
        "coordinates; and 0 into the statics and <i>VSP component</i>. A trace whose stations are "
        "not all found is dropped, and the job ends by saying how many it dropped of how many, and what "
        "they lacked: a relation record for their field file and channel, a source point or a receiver "
        "point.</p>",
    .SurveyReads = "WellName WellNumber WellEasting WellNorthing",
    .SurveyWrites = "WellName WellNumber WellEasting WellNorthing",
};

namespace {

/// The status of a trace whose stations were not all found.
constexpr int UndefinedTraceStatus = 18;
/// The SEG-Y scalar of the static times that the step writes: tenths of milliseconds, so that a 16-bit word
/// holds any shift of a VSP trace.
constexpr int StaticTimeScalar = -10;

} // namespace

SbVspGeometry::SbVspGeometry() : SbProcessingStep(Info)
{
    // All three ports are in use from the start, since InitializeJob refuses to run without any
    // one of the cards.
    SurfacePort.InUse = DownholePort.InUse = ObserverPort.InUse = true;
}

void SbVspGeometry::Describe(ParameterTable& table)
{
    table.Add("KillUndefinedTraces", KillUndefinedTraces,
              "traces without complete geometry are dropped; they are dropped whatever this says");
    table.Add("UseUnsignedOffsets", UseUnsignedOffsets, "write the offset without sign");
    table.Add("UseUnsignedAzimuths", UseUnsignedAzimuths,
              "no effect: the azimuth always lies from 0 to 360 degrees");
    table.Add("DefineSurveyOrienation", DefineSurveyOrienation,
              "negate the offset of a receiver that lies nearer the opposite of the survey orientation");
    table.Add("SurveyOrientation", SurveyOrientation,
              "survey orientation, degrees, as AzimuthDefinition says");
    table
        .Add("AzimuthDefinition", AzimuthDefinition,
             "0: azimuth 0 is east, 1: azimuth 0 is north; both counted clockwise")
        .OneOf({Azimuth::ZeroEast, Azimuth::ZeroNorth});
    // The following steps divide by it, and take it as a distance.
    table.Add("NominalSpacing", NominalSpacing, "nominal receiver spacing, given to the following steps")
        .Above(0);
    table.Add("IsReverseVSP", IsReverseVSP,
              "the sources are the downhole points, the receivers the surface points");
    table.AddPort(SurfacePort);
    table.AddPort(DownholePort);
    table.AddPort(ObserverPort);
    // The well takes no part in the geometry computed here; its values are kept with the step for
    // the dialog to exchange with the survey.
    table.Copy(WellName);
    table.Copy(WellNumber);
    table.Copy(WellEasting);
    table.Copy(WellNorthing);
}

void SbVspGeometry::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The codes are those the three ports are constructed with in the class, so a changed card
    // code must be changed in both places.
    AddCardFileParameters(*this, {{2207, "SurfaceVSP"}, {2206, "DownholeVSP"}, {2205, "ObserverVSP"}},
                          parameters);
}

bool SbVspGeometry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_surface.Load(*this, SurfacePort) || !m_downhole.Load(*this, DownholePort) ||
        !m_observer.Load(*this, ObserverPort))
        return false;
    // A load that reports no failure is not taken as proof that a card is there: each is tested
    // once more, because SourcePoints, ReceiverPoints and FindStations dereference them unchecked
    // for every trace.
    const std::pair<bool, const char*> required[] = {
        {bool(m_surface),
         "Geometry Definition step requires an SPS Source record. Please select the appropriate "
         "SPS Source record."},
        {bool(m_downhole), "Geometry Definition step requires an SPS Receiver record. Please select the "
                           "appropriate SPS Receiver record."},
        {bool(m_observer), "Geometry Definition step requires an SPS Relation record. Please select the "
                           "appropriate SPS Relation record."},
    };
    // Stops at the first missing card, so the user sees one message at a time, in the order
    // surface, downhole, observer.
    for (const auto& [loaded, missing] : required) {
        if (!loaded) {
            Console()->Error(missing);
            return FailJob();
        }
    }

    // Taken only after the cards have passed, so the pointer stays null in a step whose start
    // failed, which EndOfData tests for.
    m_counts = &Shared<TraceCounts>();
    SeismicData& output = DescribeOutput();
    output.GeometryAssigned = true;
    DescribeExtents(output);
    return true;
}

void SbVspGeometry::DescribeExtents(SeismicData& output) const
{
    // The wavefield separation step takes its trace spacing from GroupInterval. Midpoints lie half
    // as far apart as receivers: the default spacing of 110 gives a CMP interval of 55.
    output.GroupInterval = NominalSpacing;
    output.CmpInterval = NominalSpacing / 2;

    const auto describePoints = [&output](const VspPointCard& points, TraceHeaderKey easting,
                                          TraceHeaderKey northing, TraceHeaderKey elevation) {
        // The ranges cover the whole point card, including points that no trace of the job may
        // use, because they are written before the first trace is read.
        for (const auto& [key, field] :
             {std::pair(easting, RangeField::Easting), std::pair(northing, RangeField::Northing),
              std::pair(elevation, RangeField::Elevation)}) {
            const ValueRange range = points.FieldRange(field);
            output.Ranges[key] = {range.Minimum, range.Maximum};
        }
    };
    // Goes through SourcePoints rather than the surface card, so that in a reverse VSP the source
    // ranges come from the downhole points.
    describePoints(SourcePoints(), TraceHeaderKey::SourceEasting, TraceHeaderKey::SourceNorthing,
                   TraceHeaderKey::SourceElevation);
    describePoints(ReceiverPoints(), TraceHeaderKey::ReceiverEasting, TraceHeaderKey::ReceiverNorthing,
                   TraceHeaderKey::ReceiverElevation);

    const ValueRange records = m_observer->FieldRange(RangeField::RecordNumber);
    const ValueRange fromChannels = m_observer->FieldRange(RangeField::FromChannel);
    const ValueRange toChannels = m_observer->FieldRange(RangeField::ToChannel);
    output.Ranges[TraceHeaderKey::FieldFile] = {records.Minimum, records.Maximum};
    // Takes both ends of the channel ranges into account for each limit, so that a relation
    // counted downwards, from channel 48 to 1, still gives the range 1 to 48.
    output.Ranges[TraceHeaderKey::Channel] = {std::min(fromChannels.Minimum, toChannels.Minimum),
                                              std::max(fromChannels.Maximum, toChannels.Maximum)};
}

void SbVspGeometry::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {VspMeasuredDepth, VspComponent,      VspOneWayTime, SourceLine,   SourceLocation,   SourceEasting,
          SourceNorthing,   SourceElevation,   ShotDepth,     ReceiverLine, ReceiverLocation, ReceiverEasting,
          ReceiverNorthing, ReceiverElevation, ReceiverDepth, Cmp,          CmpLine,          CmpLocation,
          CmpEasting,       CmpNorthing,       CmpElevation,  Offset,       Azimuth,          WeatheringDepth,
          MonitorElevation})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Looks up the relation record first, works out the receiver's location from the channel, then
// looks up both points. The pointers in the result refer to records found through the linked cards
// and own nothing, so they are for use while the cards are held. At each return without stations,
// lack holds the cause.
std::optional<SbVspGeometry::Stations> SbVspGeometry::FindStations(const SeismicTrace& trace,
                                                                   Lack& lack) const
{
    const int channel = trace.Header.Channel;
    const VspRelationRecord* relation = m_observer->FindRecord(trace.Header.FieldFile, channel);
    lack = Lack::Relation;
    if (!relation)
        return std::nullopt;

    // An increment of zero or less counts as 1, which also keeps the division below from dividing
    // by zero.
    const int channelStep = std::max(relation->ChannelIncrement, 1);
    // The division drops the remainder, so that consecutive channels can share one receiver. With
    // FromChannel 1, FromReceiver 10, a channel increment of 3 and a receiver increment of 1,
    // channels 7, 8 and 9 all give (7 - 1) / 3 = 2 and thus receiver 12. The channel is widened
    // first so that the difference and the product are formed in 64 bits.
    const long long receiverLocation =
        relation->FromReceiver +
        (static_cast<long long>(channel) - relation->FromChannel) / channelStep * relation->ReceiverIncrement;
    lack = Lack::ReceiverPoint;
    // Must come before the casts to int below, which would otherwise turn a location outside the
    // range into some other station's number.
    if (receiverLocation < INT_MIN || receiverLocation > INT_MAX)
        return std::nullopt;

    const VspPointRecord* source = SourcePoints().FindPoint(relation->SourceLine, relation->SourceLocation);
    const VspPointRecord* receiver =
        ReceiverPoints().FindPoint(relation->ReceiverLine, static_cast<int>(receiverLocation));
    // A trace that lacks both points is counted under the source point alone. Each dropped trace
    // thus has exactly one cause, and the three counts add up to the number dropped.
    lack = source ? Lack::ReceiverPoint : Lack::SourcePoint;
    if (!source || !receiver)
        return std::nullopt;
    return Stations{relation, source, receiver, static_cast<int>(receiverLocation)};
}

std::pair<float, float> SbVspGeometry::OffsetAndAzimuth(double sourceEasting, double sourceNorthing,
                                                        double receiverEasting, double receiverNorthing) const
{
    // The leading :: reaches the free function, which the member of the same name hides.
    // UseUnsignedAzimuths is not passed on, in keeping with its description in Describe.
    return ::OffsetAndAzimuth(
        {UseUnsignedOffsets, DefineSurveyOrienation, SurveyOrientation, AzimuthDefinition}, sourceEasting,
        sourceNorthing, receiverEasting, receiverNorthing);
}

// Needs stations from a successful FindStations, since all three pointers are dereferenced
// untested. It reads only the records and the step's parameters, so the result does not depend on
// the order of the traces.
void SbVspGeometry::AssignGeometry(SeismicTrace& trace, const Stations& stations) const
{
    const VspRelationRecord& relation = *stations.Relation;
    const VspPointRecord& source = *stations.Source;
    const VspPointRecord& receiver = *stations.Receiver;
    const auto sourceElevation = static_cast<float>(source.SurfaceElevation);
    const auto shotDepth = static_cast<float>(source.PointDepth);
    const auto receiverElevation = static_cast<float>(receiver.SurfaceElevation);
    const auto receiverDepth = static_cast<float>(receiver.PointDepth);
    const auto [offset, azimuth] = OffsetAndAzimuth(source.PointEasting, source.PointNorthing,
                                                    receiver.PointEasting, receiver.PointNorthing);

    TraceHeaderValues& header = trace.Header;
    header.CmpLine = (relation.SourceLine + relation.ReceiverLine) / 2;
    // The sum of the two locations is not halved, so that each half step gets a whole number:
    // source 100 with receivers 40 and 41 gives CMP 140 and 141, one CMP interval apart. Adding in
    // double keeps large locations from overflowing an int.
    header.SetValue(TraceHeaderKey::Cmp,
                    static_cast<double>(relation.SourceLocation) + stations.ReceiverLocation);
    // Narrowed to float only after halving: eastings 1000000 and 1000110 give 1000055.
    header.CmpEasting = static_cast<float>((source.PointEasting + receiver.PointEasting) * 0.5);
    header.CmpNorthing = static_cast<float>((source.PointNorthing + receiver.PointNorthing) * 0.5);
    header.CmpElevation = (sourceElevation + receiverElevation) * 0.5F;
    header.SourceLine = relation.SourceLine;
    header.SourceLocation = relation.SourceLocation;
    header.SourceEasting = source.PointEasting;
    header.SourceNorthing = source.PointNorthing;
    header.SourceElevation = sourceElevation;
    header.ShotDepth = shotDepth;
    // The uphole value belongs to a surface source. In a reverse VSP the source is a downhole
    // point, so 0 is written.
    header.UpholeTime = IsReverseVSP ? 0 : static_cast<float>(source.UpholeElevation);
    header.ReceiverLine = relation.ReceiverLine;
    header.ReceiverLocation = stations.ReceiverLocation;
    header.ReceiverEasting = receiver.PointEasting;
    header.ReceiverNorthing = receiver.PointNorthing;
    header.ReceiverElevation = receiverElevation;
    header.ReceiverDepth = receiverDepth;
    // The depth is that of whichever end lies in the well. With a source at depth 10 and a
    // receiver at 1500 it is 1500; in a reverse VSP the source's own depth is taken. Measured and
    // true depth get the same value.
    header.VspMeasuredDepth = header.VspTrueDepth = IsReverseVSP ? shotDepth : receiverDepth;
    header.Offset = offset;
    header.Azimuth = azimuth;
    // Stands for a wavefield not yet separated; the separation step later writes 1 for upgoing and
    // 2 for downgoing.
    header.VspComponent = 0;
    header.SourceStatic = header.ReceiverStatic = header.StaticTime = 0;
    header.TimeScalar = StaticTimeScalar;
    // Replaces whatever status the trace came with. A trace that arrives with the status for
    // undefined traces but finds its stations would otherwise be removed by ProcessRecord.
    header.TraceType = LiveTraceType;
    header.UserDefined6 = LiveTraceType;
}

bool SbVspGeometry::ProcessRecord()
{
    // Remembered for the message below, when no trace is left in the record to ask for its field
    // file.
    int lastFieldFile = 0;
    for (SeismicTrace& trace : Output()) {
        lastFieldFile = trace.Header.FieldFile;
        Lack lack = Lack::Relation;
        if (const std::optional<Stations> stations = FindStations(trace, lack)) {
            AssignGeometry(trace, *stations);
        } else {
            // Only marks the trace; removing it here would change the record while the loop runs
            // over it.
            trace.Header.TraceType = UndefinedTraceStatus;
            ++m_counts->Dropped[static_cast<std::size_t>(lack)];
        }
    }
    // Counted before the removal, so that the total in the final warning includes the dropped
    // traces.
    m_counts->Traces += Output().TraceCount();
    Output().RemoveTracesIf(
        [](const SeismicTrace& trace) { return trace.Header.TraceType == UndefinedTraceStatus; });

    // A record left without traces is reported but is no failure: the method still returns true
    // and the job goes on.
    if (Output().IsEmpty()) {
        Console()->Message("\n*********************************************************************",
                           Qt::red);
        Console()->Message(
            QString("\tField File  %1 -  All traces in record have been flagged as dead due to "
                    "bad geometry")
                .arg(lastFieldFile),
            Qt::red);
        Console()->Message("*********************************************************************\n",
                           Qt::red);
    }
    return true;
}

// How many traces the job dropped, and why, so that a wrong channel range or a missing point is seen.
void SbVspGeometry::EndOfData()
{
    if (!m_counts)
        return;
    const long long traces = m_counts->Traces;
    const auto count = [this](Lack lack) { return m_counts->Dropped[static_cast<std::size_t>(lack)].load(); };
    // Each dropped trace was counted under one cause, so the sum counts none twice.
    const long long dropped = count(Lack::Relation) + count(Lack::SourcePoint) + count(Lack::ReceiverPoint);
    if (dropped == 0)
        return;
    const std::pair<Lack, const char*> reasons[] = {
        {Lack::Relation, "%1 whose field file and channel no relation record of the observer notes holds "
                         "(see its channel ranges)"},
        {Lack::SourcePoint, "%1 whose source point the point files lack"},
        {Lack::ReceiverPoint, "%1 whose receiver point the point files lack"},
    };
    // Causes that never occurred are left out. With 3 of 96 traces dropped, 2 for want of a
    // relation and 1 of a receiver point, the warning reads "dropped 3 of 96 traces" followed by
    // those two parts.
    QStringList parts;
    for (const auto& [lack, words] : reasons)
        if (count(lack) > 0)
            parts << QString(words).arg(count(lack));
    Console()->Warning(QString("%1 dropped %2 of %3 traces as incomplete: %4.")
                           .arg(Info.Title)
                           .arg(dropped)
                           .arg(traces)
                           .arg(parts.join(", ")),
                       false);
}

bool SbVspGeometry::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Vsp;
    return true;
}
