/*
 * Replaces one end of each trace's geometry with the point that an SPS file gives for its line and
 * station, then derives the midpoint, offset and azimuth again. The receiver and source steps
 * share all of this code and differ in the End that their constructors pass, whose IsReceiver flag
 * picks the header fields to read and write. InitializeJob loads the point card that the later
 * calls look into. ProcessRecord then hands the output traces one by one to UpdateTrace, which
 * changes their headers in place.
 */
#include "steps/geometry/SbUpdatePositions.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/geometry/SpsRelation.h"

#include <cmath>
#include <numbers>

const StepInfo SbUpdateRcvPositions::Info{
    .Code = 717,
    .Title = "Update Receiver Postions",
    .Help = "GeometrySteps.html#UpdateReceiverPositions",
    .Summary =
        "Takes receiver positions, elevations and datums from an SPS receiver file and recomputes CMP, "
        "offset and azimuth.",
};

const StepInfo SbUpdateSrcPositions::Info{
    .Code = 718,
    .Title = "Update Source Postions",
    .Help = "GeometrySteps.html#UpdateSourcePositions",
    .Summary = "Takes source positions, elevations, depths, datums and uphole times from an SPS source file "
               "and recomputes CMP, offset and azimuth.",
};

SbUpdateRcvPositions::SbUpdateRcvPositions()
    : SbUpdatePositions(Info,
                        {true, SpsPorts::Receivers(), "ReceiverSPS",
                         "Update Receiver Positions step requires an SPS Receiver record. Please select "
                         "the appropriate SPS Receiver record."})
{}

SbUpdateSrcPositions::SbUpdateSrcPositions()
    : SbUpdatePositions(Info, {false, SpsPorts::Sources(), "SourceSPS",
                               "Geometry Definition step requires an SPS Source record. Please select the "
                               "appropriate SPS Source record."})
{}

// PointPort is declared before m_end and so is initialized first, while end.Port is still intact.
// With the two declarations swapped, it would be copied from an object already moved from.
SbUpdatePositions::SbUpdatePositions(const StepInfo& info, End end)
    : SbProcessingStep(info), PointPort(end.Port), m_end(std::move(end))
{}

void SbUpdatePositions::Describe(ParameterTable& table)
{
    table.Add("UseUnsignedOffsets", UseUnsignedOffsets, "write the offset without sign");
    table.Add("UseUnsignedAzimuths", UseUnsignedAzimuths,
              "write the magnitude of the azimuth, which then leaves the offset positive");
    table.Add("DefineSurveyOrienation", DefineSurveyOrienation,
              "kept for the dialog: the offset takes the sign of the azimuth");
    table.Add("SurveyOrientation", SurveyOrientation,
              "kept for the dialog, degrees; it has no effect on the job");
    table
        .Add("AzimuthDefinition", AzimuthDefinition,
             "0: azimuth 0 is east, 1: azimuth 0 is north; both counted clockwise")
        .OneOf({AzimuthOrigin::ZeroEast, AzimuthOrigin::ZeroNorth});
    if (m_end.IsReceiver) // the same for every step of the class
        table.Add("GroupInterval", GroupInterval, "nominal receiver interval, for the dataset").Above(0);
    table.AddPort(PointPort);
}

void SbUpdatePositions::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AddCardFileParameters(*this, {{PointPort.Code, m_end.FileParameter}}, parameters);
}

bool SbUpdatePositions::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_points.Load(*this, PointPort))
        return false;
    if (!m_points) {
        Console()->Error(m_end.MissingCard, false);
        return FailJob();
    }
    // The output is described after the check for a card because DescribeExtents reads its ranges
    // from m_points.
    SeismicData& output = DescribeOutput();
    output.GeometryAssigned = true;
    DescribeExtents(output);
    return true;
}

void SbUpdatePositions::DescribeExtents(SeismicData& output) const
{
    using enum TraceHeaderKey;
    // The ranges cover the point file, not the traces of the job, so they can be wider than the
    // values that end up in the headers.
    const auto describe = [&](TraceHeaderKey key, RangeField field) {
        const ValueRange range = m_points->FieldRange(field);
        output.Ranges[key] = {range.Minimum, range.Maximum};
    };
    if (m_end.IsReceiver) {
        output.GroupInterval = GroupInterval;
        // Midpoints lie half as far apart as receivers: an interval of 110 gives 55.
        output.CmpInterval = GroupInterval * 0.5F;
        describe(ReceiverEasting, RangeField::Easting);
        describe(ReceiverNorthing, RangeField::Northing);
        describe(ReceiverElevation, RangeField::Elevation);
    } else {
        describe(SourceEasting, RangeField::Easting);
        describe(SourceNorthing, RangeField::Northing);
        describe(SourceElevation, RangeField::Elevation);
        describe(ShotDepth, RangeField::PointDepth);
    }
}

void SbUpdatePositions::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // These lists match the fields that UpdateTrace writes for each end. A field added there needs
    // its key here as well.
    const auto keys =
        m_end.IsReceiver
            ? std::vector{ReceiverEasting, ReceiverNorthing, ReceiverElevation, ReceiverDatum}
            : std::vector{SourceEasting, SourceNorthing, SourceElevation, ShotDepth, SourceDatum, UpholeTime};
    for (const TraceHeaderKey key : keys)
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
    for (const TraceHeaderKey key : {CmpEasting, CmpNorthing, CmpElevation, Offset, Azimuth})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

std::pair<float, float> SbUpdatePositions::SignedOffsetAndAzimuth(double dx, double dy) const
{
    const auto east = static_cast<float>(dx);
    const auto north = static_cast<float>(dy);
    const float distance = std::sqrt(east * east + north * north);
    // atan2 counts anticlockwise from east, and the minus sign turns that into clockwise. For dx =
    // 3, dy = 4 it gives 53.13, so the azimuth is -53.13 from east.
    float azimuth =
        -static_cast<float>(static_cast<float>(std::atan2(north, east) * 180.0F) / std::numbers::pi);
    // From north, the same direction is a quarter turn more: -53.13 becomes 36.87. For dx = -3, dy
    // = -4 the sum is 216.87, which wraps to -143.13. Due south stays at 180, as the test is for
    // more than 180. Two ends at the same place give azimuth 90 with offset 0.
    if (AzimuthDefinition == AzimuthOrigin::ZeroNorth) {
        azimuth += 90;
        if (azimuth > 180)
            azimuth -= 360;
    }
    // Has to come before the offset takes its sign, or a trace whose azimuth was made positive
    // would still get a negative offset.
    if (UseUnsignedAzimuths && azimuth < 0)
        azimuth = -azimuth;
    float offset = azimuth < 0 ? -distance : distance;
    if (UseUnsignedOffsets)
        offset = std::abs(offset);
    return {offset, azimuth};
}

// False, and the header as it was, when the point is not in the file.
bool SbUpdatePositions::UpdateTrace(TraceHeaderValues& header) const
{
    const int line = m_end.IsReceiver ? header.ReceiverLine : header.SourceLine;
    // Points are looked up by whole station number, so a location of 101.5 finds station 101.
    const int station =
        numerics::truncate_to<int>(m_end.IsReceiver ? header.ReceiverLocation : header.SourceLocation);
    const SpsPointRecord* point = m_points->FindPoint(line, station);
    if (!point)
        return false;
    // A source at exactly (0, 0) counts as having no position. Otherwise a receiver at easting
    // 500000 would get a CMP at 250000, halfway to the origin. Like the missing point above, this
    // returns before anything is written, so a header is never half updated.
    if (m_end.IsReceiver && header.SourceEasting == 0 && header.SourceNorthing == 0)
        return false;

    const auto elevation = static_cast<float>(point->SurfaceElevation);
    if (m_end.IsReceiver) {
        header.ReceiverEasting = point->PointEasting;
        header.ReceiverNorthing = point->PointNorthing;
        header.ReceiverElevation = elevation;
        header.ReceiverDatum = point->SeismicDatum;
    } else {
        header.SourceEasting = point->PointEasting;
        header.SourceNorthing = point->PointNorthing;
        header.SourceElevation = elevation;
        header.ShotDepth = point->PointDepth;
        header.SourceDatum = point->SeismicDatum;
        header.UpholeTime = static_cast<float>(point->UpholeTime);
    }
    // From here on both ends are read from the header, one just replaced and the other as it came
    // in. These lines must therefore follow the assignments above.
    header.CmpEasting = (header.ReceiverEasting + header.SourceEasting) * 0.5;
    header.CmpNorthing = (header.ReceiverNorthing + header.SourceNorthing) * 0.5;
    header.CmpElevation = (header.ReceiverElevation + header.SourceElevation) * 0.5F;
    // Receiver minus source, so the azimuth points from the source to the receiver.
    const auto [offset, azimuth] = SignedOffsetAndAzimuth(header.ReceiverEasting - header.SourceEasting,
                                                          header.ReceiverNorthing - header.SourceNorthing);
    header.Offset = offset;
    header.Azimuth = azimuth;
    return true;
}

bool SbUpdatePositions::ProcessRecord()
{
    // The result is not needed: a trace whose point is missing stays in the record with its old
    // geometry, and the record goes on.
    for (SeismicTrace& trace : Output())
        UpdateTrace(trace.Header);
    return true;
}
