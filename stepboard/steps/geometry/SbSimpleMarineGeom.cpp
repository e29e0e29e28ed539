/*
 * Computes station numbers, coordinates, midpoints and offsets for the traces of a towed streamer,
 * one shot record at a time. InitializeJob checks the choices, loads the linked SPS cards and
 * saves the CMP interval; ProcessRecord then hands the streamer's traces to PlaceTrace. That first
 * finds the source station, then the positions, and derives the headers from both. What the traces
 * of a record share, such as the heading of the sail line, travels in a Carried that starts afresh
 * with each record. Midpoints also feed a fit, from which FinalizeJob saves the direction of the
 * line.
 */
#include "steps/geometry/SbSimpleMarineGeom.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/geometry/SurveyDescription.h"

#include <cmath>

const StepInfo SbSimpleMarineGeom::Info{
    .Code = 713,
    .Title = "Simple Marine Geometry",
    .Help = "GeometrySteps.html#SimpleMarineGeometry",
    .Summary =
        "Gives the shot records of one towed streamer their stations, positions, CMPs and offsets, and "
        "leaves out the channels that the streamer does not have.",
    .MultiThread = true,
    .Details =
        "<p>Receiver and CMP stations count in stations of the smaller of SourceInterval and GroupInterval, "
        "the station spacing. A receiver lies its nominal offset over the spacing, in whole stations, below "
        "its source, and a CMP number is the sum of the two stations.</p>"
        "<p>A source station taken from the field file counts shots, which lie SourceInterval apart: the "
        "receiver and CMP stations take it as the field file times SourceInterval over the spacing, and the "
        "Source location header keeps the field file. A source station numbered by hand "
        "(ShotsDefinedManually) is taken as it stands: SourceIncrement counts stations of the spacing, so "
        "that a shot every SourceInterval takes an increment of SourceInterval over the spacing: 4 for the "
        "defaults of 50 and 12.5, 2 for shots every 25 on groups of 12.5. Without SPS source points the job "
        "warns of an increment that differs, with which midpoints of different places share a CMP "
        "number.</p>"
        "<p>Where the sources and receivers lie: with SPS source points, each source at its point, and its "
        "receivers behind it along the heading that the neighbouring shots give. With ShotFromInputHeaders, "
        "each source where its input headers put it, and its receivers their nominal offset south of it and "
        "SourceLateral west. Otherwise on a sail line due north along easting 0: the job's first record at "
        "northing 0 and each later one SourceInterval farther north, whatever its field file, the source at "
        "easting SourceLateral and each receiver at easting 0, its nominal offset south of the source.</p>"
        "<p>The step writes the CMP interval into the survey description, Survey/Survey.xml, which must "
        "exist: a project without one fails here, and the least that the file holds is "
        "&lt;SurveyDescription&gt;&lt;Parameter Name=\"SurveyDimension\" Value=\"2D\"/&gt;&lt;/SurveyDescription&gt;.</p>",
    .WritesFiles = true,
    .SurveyWrites = "MidpointDimension InlineSine InlineCosine",
};

namespace {

constexpr int GeometryKill = 18;
/// How many stations either side of a shot may hold the neighbour that gives the sail line's heading.
constexpr int HeadingReach = 20;

} // namespace

SbSimpleMarineGeom::SbSimpleMarineGeom() : SbProcessingStep(Info) {}

void SbSimpleMarineGeom::Describe(ParameterTable& table)
{
    table.Add("LineNumber", LineNumber,
              "sail line: source line (unless relation records give one), receiver and CMP line");
    table.Add("FirstSourceNumber", FirstSourceNumber, "source station of record 1 in the manual numbering");
    table.Add("NearOffset", NearOffset, "distance from the source to the near-offset group");
    table.Add("SourceInterval", SourceInterval, "distance between shots of the straight sail line").Above(0);
    table.Add("SourceLateral", SourceLateral, "lateral source offset, perpendicular to the streamer");
    DescribeStreamer(table, {GroupInterval, NearOffsetChannel, ChannelIncrement, NumberOfChannels});
    table.Add("SourceIncrement", SourceIncrement,
              "source station increment per record in the manual numbering, in stations of the smaller of "
              "SourceInterval and GroupInterval: SourceInterval over that for a shot every SourceInterval");
    table.Add("ReceiverIncrement", ReceiverIncrement, "kept for the dialog; it has no effect on the job");
    table.Add("UseObserverNotes", RelationPort, "source line and station from the SPS relation records");
    table.Add("UseSourceNotes", SourcePort, "source positions from the SPS source points");
    table.Add("ShotEqualToFFID", ShotEqualToFFID,
              "source station = field file, which receiver and CMP stations count as SourceInterval over the "
              "smaller of SourceInterval and GroupInterval stations a shot");
    table.Add("ShotFromInputHeaders", ShotFromInputHeaders,
              "source station from the header; without SPS source points also the source position");
    table.Add("ShotsDefinedManually", ShotsDefinedManually,
              "source station = FirstSourceNumber + (record number - 1) x SourceIncrement");
}

// Adds the file names of the linked SPS cards to the step's own parameters, telling the cards
// apart by their type code; cards of other types are passed over.
void SbSimpleMarineGeom::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (cardStep->GetTypeCode() == SourcePort.Code)
            parameters.push_back({"SourceSPS", cardStep->GetFileName(), ParameterType::String});
        else if (cardStep->GetTypeCode() == RelationPort.Code)
            parameters.push_back({"ObserversNotes", cardStep->GetFileName(), ParameterType::String});
    }
}

// Runs before the cards are loaded. The later methods dereference m_relations and m_sources on the
// strength of InUse alone, so a port that is switched on without a linked card has to be refused
// here.
bool SbSimpleMarineGeom::CheckParameters()
{
    if (!ShotEqualToFFID && !RelationPort.InUse && !ShotFromInputHeaders && !ShotsDefinedManually)
        return Refuse("choose where the source locations come from");
    for (const AuxiliaryPort* port : {&SourcePort, &RelationPort}) {
        if (port->InUse && !LinkedCardStep(*port))
            return Refuse(QString("%1 is switched on, but no card step is linked to it").arg(port->Label));
    }
    return true;
}

// Numbered by hand, the source stations count in the spacing of the receiver and CMP stations; along the
// straight sail line a shot moves SourceInterval, which is SourceInterval over the spacing of them.
void SbSimpleMarineGeom::WarnOfSourceIncrement()
{
    // Manual numbering is the last choice in FindSourceStation, so it takes effect only with the
    // other three off. This condition must follow any change of the order there.
    const bool byHand =
        !ShotEqualToFFID && !RelationPort.InUse && !ShotFromInputHeaders && ShotsDefinedManually;
    if (!byHand || SourcePort.InUse)
        return;
    const float spacing = std::min(SourceInterval, GroupInterval);
    const double stationsPerShot = static_cast<double>(SourceInterval) / spacing;
    // The tolerance is relative and absorbs intervals that do not divide evenly: 25 over 8.3333
    // gives 3.000012, and an increment of 3 passes because the difference is below 0.0003.
    constexpr double rounding = 1e-4;
    if (std::abs(SourceIncrement - stationsPerShot) <= rounding * stationsPerShot)
        return;
    const auto number = [](double value) { return QString::number(value, 'g', 7); };
    WarnOnce(
        QString("%1: SourceIncrement moves the source %2 stations a record, but shots SourceInterval, %3, "
                "apart lie %4 stations of %5 apart: the smaller of SourceInterval and GroupInterval, in "
                "which the receiver and CMP stations count. Midpoints of different places would share a "
                "CMP number. Set SourceIncrement to %4, or SourceInterval to the distance between the "
                "shots.")
            .arg(GetName(), number(SourceIncrement), number(SourceInterval), number(stationsPerShot),
                 number(spacing)));
}

bool SbSimpleMarineGeom::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The order matters: the parameters are checked first, and a failure at any point skips the
    // loads that follow it.
    if (!CheckParameters() || !m_sources.Load(*this, SourcePort) || !m_relations.Load(*this, RelationPort))
        return false;
    WarnOfSourceIncrement();

    m_channels = {.Near = NearOffsetChannel, .Increment = ChannelIncrement, .Count = NumberOfChannels};

    SeismicData& output = DescribeOutput();
    DescribeStreamerOutput(output, GroupInterval);
    SetOutputRule(OutputRule::Shaped);
    m_fit.Join(*this);

    // A copy of the step has its channels, output description and place in the fit by now and
    // needs no more. Changing and saving the survey is left to the step that is not a copy.
    if (IsCopy() || !Project())
        return true;
    Project()->ChangeSurvey([&](SurveyRecord& survey) { survey.MidpointDimension = output.CmpInterval; });
    // A job stopped while it waits for another that writes the description ends stopped.
    return SaveSurveyDescription(*this, [this] { return IsJobEnding(); });
}

void SbSimpleMarineGeom::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation, Cmp, CmpLine, CmpLocation, Offset,
          CmpEasting, CmpNorthing, SourceEasting, SourceNorthing, SourceElevation, ReceiverEasting,
          ReceiverNorthing, ReceiverElevation, UserDefined6})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// False when the relation records do not name the shot.
bool SbSimpleMarineGeom::FindSourceStation(const TraceHeaderValues& header, Carried& carried) const
{
    carried.SourceLine = carried.Line;
    if (ShotEqualToFFID) {
        carried.SourceStation = static_cast<float>(header.FieldFile);
    } else if (RelationPort.InUse) {
        const SpsRelationRecord* relation =
            m_relations->FindRelationByRecord(header.FieldFile, header.Channel);
        if (!relation)
            return false;
        carried.SourceLine = relation->SourceLine;
        carried.SourceStation = static_cast<float>(relation->SourceLocation);
    } else if (ShotFromInputHeaders) {
        carried.SourceStation = header.SourceLocation;
    } else {
        // Record 1 gets FirstSourceNumber itself: with 101 and an increment of 4, record 3 gets
        // 109.
        carried.SourceStation = static_cast<float>(CurrentRecordNumber() - 1) * SourceIncrement +
                                static_cast<float>(FirstSourceNumber);
    }
    return true;
}

// The source at its SPS point, and the receiver behind it along the heading that the neighbouring shots
// give. False when the shot is not in the file.
bool SbSimpleMarineGeom::PlaceFromSourcePoints(float offset, Carried& carried) const
{
    // Points are looked up by whole station, so a fraction in the station is cut off.
    const int station = numerics::truncate_to<int>(carried.SourceStation);
    const SpsPointRecord* shot = m_sources->FindPoint(carried.SourceLine, station);
    if (!shot)
        return false;
    carried.Source = {shot->PointEasting, shot->PointNorthing};

    // The heading is worked out for the first trace that needs it and then kept for the rest of
    // the record, which saves up to 40 lookups a trace.
    if (!carried.Heading) {
        const auto neighbour = [&](int direction) -> std::pair<int, const SpsPointRecord*> {
            // Searches from the far end inward, so that the longest available baseline sets the
            // heading and small position errors weigh less. At station 105 of a line with points
            // at stations 80 to 110, it finds 110 forward, a reach of 5, and 85 backward, a reach
            // of -20.
            for (int k = HeadingReach; k > 0; --k) {
                const int reach = direction * k;
                if (const SpsPointRecord* point = m_sources->FindPoint(
                        carried.SourceLine,
                        numerics::truncate_to<int>(carried.SourceStation + static_cast<float>(reach))))
                    return {reach, point};
            }
            // With no neighbour on this side the shot itself is the end point, so the first and
            // last shots of a line still get a heading from the other side.
            return {0, shot};
        };
        const auto [forwardReach, forward] = neighbour(1);
        const auto [backwardReach, backward] = neighbour(-1);
        const double east = forward->PointEasting - backward->PointEasting;
        const double north = forward->PointNorthing - backward->PointNorthing;
        const double distance = std::hypot(east, north);
        // The reaches are equal only when both are 0, that is, when the shot has no neighbour on
        // either side. The distance test keeps points at the same place from causing a division by
        // zero.
        if (forwardReach > backwardReach && distance > 0) {
            carried.Heading = Position{east / distance, north / distance};
        } else {
            // Without a heading the receiver goes its nominal offset south and SourceLateral west.
            // Heading stays unset, so the next trace searches again.
            carried.Source = {backward->PointEasting, backward->PointNorthing};
            carried.Receiver = {carried.Source.Easting - SourceLateral, carried.Source.Northing - offset};
            return true;
        }
    }
    // From here on the receiver and CMP lines follow the source line, which relation records may
    // have set to something other than LineNumber.
    carried.Line = carried.SourceLine;
    // The heading is a unit vector, so the receiver lies exactly the offset behind the source:
    // with a heading of (0.6, 0.8) and an offset of 500, it is 300 west and 400 south.
    carried.Receiver = {carried.Source.Easting - offset * carried.Heading->Easting,
                        carried.Source.Northing - offset * carried.Heading->Northing};
    return true;
}

// Fills the headers even when the shot is not found; such a trace is killed if it was live, and
// its midpoint stays out of the fit.
void SbSimpleMarineGeom::PlaceTrace(SeismicTrace& trace, Carried& carried)
{
    TraceHeaderValues& header = trace.Header;
    bool found = FindSourceStation(header, carried);

    const float spacing = std::min(SourceInterval, GroupInterval);
    // Counts groups from the near-offset channel, and the absolute value below makes the count a
    // distance. With near channel 1 and an increment of 2, channel 7 is 3 groups away; at a
    // GroupInterval of 12.5 and a NearOffset of 100 its nominal offset is 137.5.
    const int groups = (header.Channel - NearOffsetChannel) / ChannelIncrement;
    const float nominalOffset = static_cast<float>(std::abs(groups)) * GroupInterval + NearOffset;
    if (SourcePort.InUse) {
        // The call stands first in the condition so that positions are set even when the relation
        // lookup has failed; swapped, it would be skipped.
        found = PlaceFromSourcePoints(nominalOffset, carried) && found;
    } else if (ShotFromInputHeaders) {
        carried.Source = {header.SourceEasting, header.SourceNorthing};
        carried.Receiver = {carried.Source.Easting - SourceLateral, carried.Source.Northing - nominalOffset};
    } else {
        // A sail line due north along easting 0.
        carried.Source = {SourceLateral, static_cast<float>(CurrentRecordNumber() - 1) * SourceInterval};
        carried.Receiver = {0, carried.Source.Northing - nominalOffset};
    }

    // Receiver and CMP stations count in station spacings. A field file number counts shots, which lie
    // SourceInterval apart, so that it becomes a station on that count first; otherwise one CMP number
    // would stand for midpoints of several places.
    const float sourceStation =
        ShotEqualToFFID
            ? static_cast<float>(carried.SourceStation * static_cast<double>(SourceInterval) / spacing)
            : carried.SourceStation;
    // Take intervals of 50 and 12.5. Field file 100 becomes station 400, and a nominal offset of
    // 137.5 is 11 stations, so the receiver is at 389 and the CMP number is 789. Field file 101
    // becomes 404, and with an offset of 237.5 its receiver is at 385, which gives 789 again for
    // the same midpoint. An offset between stations is cut to the lower count.
    const float receiverStation =
        sourceStation -
        static_cast<float>(numerics::truncate_to<int>(nominalOffset / static_cast<double>(spacing)));
    const float cmpStation = receiverStation + sourceStation;
    // The difference is taken before narrowing to float, which holds about seven digits and would
    // round large coordinates.
    const auto east = static_cast<float>(carried.Receiver.Easting - carried.Source.Easting);
    const auto north = static_cast<float>(carried.Receiver.Northing - carried.Source.Northing);

    header.SourceLine = carried.SourceLine;
    header.SourceLocation = carried.SourceStation;
    header.ReceiverLine = carried.Line;
    header.ReceiverLocation = receiverStation;
    header.CmpLine = carried.Line;
    header.Cmp = header.CmpLocation = cmpStation;
    // This is the distance between the two positions, without a sign, and not the nominal offset:
    // a lateral of 30 with a nominal offset of 400 gives about 401.1.
    header.Offset = std::sqrt(east * east + north * north);
    header.CmpEasting = (carried.Source.Easting + carried.Receiver.Easting) * 0.5;
    header.CmpNorthing = (carried.Receiver.Northing + carried.Source.Northing) * 0.5;
    header.SourceEasting = carried.Source.Easting;
    header.SourceNorthing = carried.Source.Northing;
    header.SourceElevation = 0;
    header.ReceiverEasting = carried.Receiver.Easting;
    header.ReceiverNorthing = carried.Receiver.Northing;
    header.ReceiverElevation = 0;
    // A trace that arrived dead keeps its trace type and its UserDefined6, so the step does not
    // revive it.
    if (!header.IsDead()) {
        header.TraceType = found ? LiveTraceType : GeometryKill;
        header.UserDefined6 = static_cast<float>(header.TraceType);
    }
    // Depends on the shot being found and not on the trace being live, so the midpoints of dead
    // traces count in the fit as well.
    if (found)
        m_fit.Add(header.CmpEasting, header.CmpNorthing);
}

bool SbSimpleMarineGeom::ProcessRecord()
{
    // Created anew for each record and passed by reference to each trace, so that a heading found
    // for one trace serves the next but does not leak into another shot.
    Carried carried{.Line = LineNumber};
    TakeStreamerTraces(m_channels, Input(), Output(), *Console(),
                       [&](SeismicTrace& trace) { PlaceTrace(trace, carried); });
    return true;
}

// The direction of the sail line, saved with the survey description: the step writes every parameter of
// the description that it says it writes.
void SbSimpleMarineGeom::FinalizeJob()
{
    // Gathering comes before the test for a copy, because copies joined the fit too and would
    // otherwise return without taking part.
    m_fit.Gather();
    if (IsCopy() || !WritesProducts() || !Project())
        return;
    const std::optional<std::pair<double, double>> rotation = m_fit.GridRotation();
    Project()->ChangeSurvey([&](SurveyRecord& survey) {
        // Without a fitted direction the pair 0 and 1 stands for an angle of zero. Sine and cosine
        // change together, so that they describe one angle.
        survey.InlineSine = rotation ? rotation->first : 0;
        survey.InlineCosine = rotation ? rotation->second : 1;
    });
    // At the end of the job a description left unsaved fails it, stopped or not.
    SaveSurveyDescription(*this, {});
}
