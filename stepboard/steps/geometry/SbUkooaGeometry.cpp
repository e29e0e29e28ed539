/*
 * Looks up each trace of a marine record in UKOOA P1/90 navigation and writes the positions, CMP
 * number, offset and azimuth found there into the output header. InitializeJob loads and sorts the
 * navigation, which the later lookups need. The first record with a match fixes the reference CMP
 * from which numbers and azimuths are measured, and ProcessRecord then copies out only the matched
 * traces. Each placed CMP also feeds a line fit, from which FinalizeJob takes the survey's inline
 * direction. Totals in m_kept are shared between the copies of the step, so that EndOfData can
 * tell whether the whole job went unmatched.
 */
#include "steps/geometry/SbUkooaGeometry.h"

#include "engine/ParameterTable.h"
#include "engine/SbAuxiliary.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/geometry/SurveyDescription.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/geometry/UkooaP190Card.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

const StepInfo SbUkooaGeometry::Info{
    .Code = 716,
    .Title = "UKOOA P1/90 Geometry Definition",
    .Help = "GeometrySteps.html#UKOOAGeometry",
    .Summary =
        "Gives 2-D marine shot records their source, receiver and CMP positions, CMP numbers, offsets and "
        "azimuths from UKOOA P1/90 navigation, and leaves out traces without it.",
    .Details =
        "<p>Each trace finds its shot in the navigation of the linked UKOOA P1/90 step by its Source line "
        "and its Source location, taken as a whole number: the S record of that line and point. Its "
        "receiver is the group numbered as the trace's Channel among the R records that follow that S "
        "record, up to the next one. A trace whose shot or group the navigation lacks is left out.</p>"
        "<p>The CMP numbers count CMP intervals along the line from a reference CMP, that of the first "
        "record's trace of the longest offset where the shots' points rise, of the shortest where they "
        "fall, from FirstCMPLocation on. The Azimuth word holds the bearing of each trace's CMP from that "
        "reference CMP, in degrees clockwise from north, from -180 to 180: along the line, the direction in "
        "which the CMP numbers grow, and not the bearing from the source to the receiver. The offset is "
        "written negative.</p>",
    .WritesFiles = true,
    .SurveyWrites = "MidpointDimension InlineSine InlineCosine",
};

namespace {

// Reported both when no P1/90 step is linked and when its single file fails to load.
constexpr const char* NoNavigation =
    "UKOOA P1/90 Geometry Definition step requires a UKOOA formatted file. Please "
    "select the appropriate UKOOA P1/90 file.";

// The coordinates are subtracted before the cast to float, so that the small difference keeps its
// digits even where the coordinates themselves are large.
float Distance(const UkooaRecord& source, const UkooaRecord& receiver)
{
    const auto east = static_cast<float>(receiver.Easting - source.Easting);
    const auto north = static_cast<float>(receiver.Northing - source.Northing);
    return std::sqrt(east * east + north * north);
}

QPointF Midpoint(const UkooaRecord& source, const UkooaRecord& receiver)
{
    return {(source.Easting + receiver.Easting) * 0.5, (source.Northing + receiver.Northing) * 0.5};
}

} // namespace

// This step cannot run without navigation, so its port is in use from the start and not at the
// user's choice.
SbUkooaGeometry::SbUkooaGeometry() : SbProcessingStep(Info) { NavigationPort.InUse = true; }

// Defined here, where UkooaP190Card is a complete type for the deletion of the card in
// m_navigation.
SbUkooaGeometry::~SbUkooaGeometry() = default;

void SbUkooaGeometry::Describe(ParameterTable& table)
{
    table.Add("LineNumber", LineNumber, "kept for the dialog; it has no effect on the job");
    table.Add("NumberOfChannels", NumberOfChannels, "kept for the dialog; it has no effect on the job");
    table.Add("GroupInterval", GroupInterval, "nominal receiver group interval").Above(0);
    table.Add("SourceInterval", SourceInterval, "nominal source interval").Above(0);
    table.Add("FirstCMPLocation", FirstCMPLocation, "CMP number of the reference CMP");
    table.Add("Dimension", Dimension, "the data are 2-D; written for the dialog, it has no effect on the job")
        .OnlyWritten();
    table.Copy(CableDepth);
    table.Copy(SourceDepth);
    table.Copy(NearOffset);
    table.AddPort(NavigationPort);
}

// Adds the file name of each linked step whose type code is that of the port, so that the
// parameter list shows which navigation was used.
void SbUkooaGeometry::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (cardStep->GetTypeCode() == NavigationPort.Code)
            parameters.push_back({NavigationPort.Label, cardStep->GetFileName(), ParameterType::String});
    }
}

// The file of the linked card step, or every file of the sub-folders of its folder, in one sorted card.
bool SbUkooaGeometry::LoadNavigation()
{
    // The cast gives null for a missing step as well as for one of another type, so one check
    // covers both.
    const auto* cardStep = dynamic_cast<const SbUkooaP190*>(LinkedCardStep(NavigationPort));
    if (!cardStep) {
        Console()->Error(NoNavigation, false);
        return FailJob();
    }
    const QString path = cardStep->GetFileName();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Fail(CardLink::Missing(CardLink::NoFile, *cardStep));

    // A single file is loaded into a new card here, whereas a folder is read by
    // ReadNavigationFiles into one card for all its files. Either way m_navigation holds exactly
    // one card afterwards.
    if (!cardStep->ReadsFolder()) {
        m_navigation = std::make_unique<UkooaP190Card>(Console(), path);
        if (!m_navigation->Load()) {
            Console()->Error(NoNavigation, false);
            return FailJob();
        }
    } else {
        const QStringList files = NavigationFiles(path);
        if (files.isEmpty())
            return Fail(QString("%1: no UKOOA P1/90 files (*.TXT) lie in the sub-folders of %2.")
                            .arg(GetName(), Printable(path)));
        for (const QString& file : files)
            Console()->Error(QString("UKOOA P1/90 File. %1.").arg(Printable(file)), false);
        m_navigation = ReadNavigationFiles(Console(), files);
        if (!m_navigation)
            return FailJob();
    }
    // Done for both ways of loading, after the last record is in: IncreasingNumbers judges the
    // line by the first two sources of the sorted card.
    m_navigation->SortRecords();
    return true;
}

bool SbUkooaGeometry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Set before anything can fail, since EndOfData reads the totals through this pointer before
    // it looks at m_navigation.
    m_kept = &Shared<Kept>();
    if (!LoadNavigation())
        return false;
    // Midpoints lie half as far apart as the shots or groups that make them: a group interval of
    // 12.5 and a source interval of 25 give CMPs every 6.25. Describe demands intervals above 0,
    // so PlaceTrace can divide by this.
    m_cmpInterval = 0.5F * std::min(GroupInterval, SourceInterval);
    SeismicData& output = DescribeOutput();
    output.GroupInterval = GroupInterval;
    output.CmpInterval = m_cmpInterval;
    output.Dimension = Dimension;
    output.GeometryAssigned = true;
    SetOutputRule(OutputRule::Shaped);
    // The reference and the one-time warnings belong to one job and start afresh with each. The
    // fit has to be joined before PlaceTrace adds points to it.
    m_reference.reset();
    m_warnedOfMissingGroup.Reset();
    m_warnedOfMissingShot.Reset();
    m_fit.Join(*this);

    // Copies stop here, so the survey is changed and saved once. The interval is set before the
    // save so that the saved description contains it.
    if (IsCopy() || !Project())
        return true;
    Project()->ChangeSurvey([this](SurveyRecord& survey) { survey.MidpointDimension = m_cmpInterval; });
    // A job stopped while it waits for another that writes the description ends stopped.
    return SaveSurveyDescription(*this, [this] { return IsJobEnding(); });
}

void SbUkooaGeometry::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine,   SourceLocation,   SourceEasting,   SourceNorthing,   SourceElevation,   ShotDepth,
          ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation, ReceiverDepth,
          Cmp,          CmpLine,          CmpLocation,     CmpEasting,       CmpNorthing,       CmpElevation,
          Offset,       GatherIndex,      Azimuth,         UserDefined6})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Finds the S record by line and whole station, then the group numbered as the channel. A station
// of 1001.7 is sought as 1001. FindReference and ProcessRecord both use this lookup, so a trace
// that can set the reference is also one that gets placed.
std::optional<SbUkooaGeometry::Shot> SbUkooaGeometry::FindShot(const TraceHeaderValues& header) const
{
    const int line = header.SourceLine;
    const int station = numerics::truncate_to<int>(header.SourceLocation);
    const UkooaRecord* source = m_navigation->FindSource(line, station);
    const UkooaRecord* receiver =
        source ? m_navigation->FindReceiver(line, station, header.Channel) : nullptr;
    // First() comes last in the condition, so the single warning is spent only on a real miss and
    // not on the first trace that happens to be looked up.
    if (!source && m_warnedOfMissingShot.First())
        Console()->Warning(
            QString("%1: the navigation %2 has no source line %3 point %4; the traces of shots "
                    "that it lacks are left out")
                .arg(GetName(), Printable(m_navigation->FileName()))
                .arg(line)
                .arg(station));
    if (source && !receiver && m_warnedOfMissingGroup.First())
        Console()->Warning(
            QString("%1: the navigation %2 has no receiver group %3 of source line %4 point %5; "
                    "the traces of groups that it lacks are left out")
                .arg(GetName(), Printable(m_navigation->FileName()))
                .arg(header.Channel)
                .arg(line)
                .arg(station));
    // This also covers a missing shot, for which no receiver was sought.
    if (!receiver)
        return std::nullopt;
    // Both pointers lead to records of the card in m_navigation, so they hold only while that card
    // stays loaded and in its order.
    return Shot{source, receiver};
}

// From the first two shots in the order of their numbers; with fewer, the numbers count as increasing.
bool SbUkooaGeometry::IncreasingNumbers() const
{
    const std::vector<UkooaRecord>& sources = m_navigation->SourceRecords();
    if (sources.size() < 2)
        return true;
    // Equal shot numbers tell nothing of the direction and would divide by zero below.
    const int readingSteps = sources[1].ShotNumber - sources[0].ShotNumber;
    if (readingSteps == 0)
        return true;
    // The sign tells whether points rise with the shot numbers: points 1001 and 1003 at shot
    // numbers 1 and 2 give 2, rising; 1003 and 1001 give -2, falling. Swapping the two records
    // changes both signs and so leaves the result alone. The wider type keeps the difference of
    // two points from overflowing.
    return (static_cast<long long>(sources[1].Point) - sources[0].Point) / readingSteps >= 0;
}

// With increasing numbers the CMP of the first trace of the longest distance, else that of the last of the
// shortest. Traces without navigation take no part.
void SbUkooaGeometry::FindReference()
{
    // CMP numbers count the distance from the reference without a sign, so CMPs equally far on
    // either side of it would share a number. That is why the reference is sought at an end of the
    // spread and not in its middle.
    const bool increasing = IncreasingNumbers();
    // Both starting values lose to any real distance, so the first trace with navigation is taken
    // at once. If no trace has navigation, m_reference stays empty and the next record tries
    // again.
    float extreme = increasing ? -1 : std::numeric_limits<float>::infinity();
    for (const SeismicTrace& trace : Input()) {
        const std::optional<Shot> shot = FindShot(trace.Header);
        if (!shot)
            continue;
        const float distance = Distance(*shot->Source, *shot->Receiver);
        // The comparisons differ on ties. For rising points, distances 100, 300, 300 keep the
        // second trace; for falling points, 100, 300, 100 end at the third.
        if (increasing ? distance > extreme : distance <= extreme) {
            extreme = distance;
            const QPointF midpoint = Midpoint(*shot->Source, *shot->Receiver);
            m_reference = QPointF(static_cast<float>(midpoint.x()), static_cast<float>(midpoint.y()));
        }
    }
}

// Overwrites the header of an output trace with what the navigation gives. The CMP number is the
// distance from the reference in whole CMP intervals plus FirstCMPLocation: 33 m at an interval of
// 6.25 is 5.28, so 5, and with a first number of 101 the CMP is 106.
void SbUkooaGeometry::PlaceTrace(TraceHeaderValues& header, const Shot& shot)
{
    const UkooaRecord& source = *shot.Source;
    const UkooaRecord& receiver = *shot.Receiver;
    const float distance = Distance(source, receiver);
    const QPointF cmp = Midpoint(source, receiver);
    // ProcessRecord seeks the reference with the same lookup before it places traces, so the zero
    // point is only a fallback.
    const QPointF reference = m_reference.value_or(QPointF());
    const auto east = static_cast<float>(cmp.x() - reference.x());
    const auto north = static_cast<float>(cmp.y() - reference.y());
    const double spacing = std::min(SourceInterval, GroupInterval);

    // The navigation gives decimetres, and a midpoint halves them: hundredths of a metre hold both.
    header.CoordinateScalar = -100;
    header.SourceLine = source.Line;
    // Written back whole, so that the header names the very point that FindShot looked up.
    header.SourceLocation = numerics::truncate_to<int>(header.SourceLocation);
    header.SourceEasting = source.Easting;
    header.SourceNorthing = source.Northing;
    // Depths count downwards and elevations upwards, hence the changed sign here and for the
    // receiver.
    header.SourceElevation = -source.Depth;
    header.ShotDepth = source.Depth;
    header.ReceiverLocation = receiver.Group;
    header.ReceiverEasting = receiver.Easting;
    header.ReceiverNorthing = receiver.Northing;
    header.ReceiverElevation = -receiver.Depth;
    header.ReceiverDepth = receiver.Depth;
    header.CmpEasting = cmp.x();
    header.CmpNorthing = cmp.y();
    header.CmpElevation = (header.SourceElevation + header.ReceiverElevation) * 0.5F;
    header.CmpLine = static_cast<int>((qint64{source.Line} + header.ReceiverLine) / 2);
    // The count of intervals is taken in single precision; the number is kept whole, at any first number.
    header.Cmp = header.CmpLocation =
        double{std::trunc(static_cast<float>(std::sqrt(east * east + north * north) / m_cmpInterval))} +
        FirstCMPLocation;
    // atan2 measures counterclockwise from east, and 90 minus that is clockwise from north. The
    // result lies between -90 and 270, so only the upper end needs wrapping: a CMP to the
    // south-west has -135, which gives 225 and then -135. Where both differences are zero the
    // azimuth is 90.
    float azimuth =
        static_cast<float>(90 - static_cast<float>(std::atan2(north, east) * 180.0F) / std::numbers::pi);
    if (azimuth > 180)
        azimuth -= 360;
    header.Azimuth = azimuth;
    // The negative sign goes with the signed offset bins that FinalizeJob sets. The gather index
    // below uses the positive distance.
    header.Offset = -distance;
    // The added hundredth of a spacing absorbs rounding: a distance of 99.99 at spacing 12.5 gives
    // 8.009, so bin 8 and not 7.
    header.GatherIndex = numerics::truncate_to<int>((distance + 0.01 * spacing) / spacing);
    // A dead trace is placed like the others but keeps its trace type.
    if (!header.IsDead()) {
        header.TraceType = LiveTraceType;
        header.UserDefined6 = LiveTraceType;
    }
    // Dead traces count in the line fit too, as their positions come from the navigation and not
    // from their samples.
    m_fit.Add(cmp.x(), cmp.y());
}

bool SbUkooaGeometry::ProcessRecord()
{
    // Runs for each record until one has a trace with navigation; from then on the reference stays
    // fixed, so that CMP numbers continue from record to record.
    if (!m_reference)
        FindReference();
    // Stays null for a record without traces, which keeps such a record out of the reports below.
    const TraceHeaderValues* last = nullptr;
    for (const SeismicTrace& trace : Input()) {
        last = &trace.Header;
        if (const std::optional<Shot> shot = FindShot(trace.Header))
            PlaceTrace(Output().AddTrace(trace).Header, *shot);
    }
    m_kept->Input += Input().TraceCount();
    m_kept->Placed += Output().TraceCount();
    // Of the records left without traces, the one with the lowest number is kept as the example
    // for EndOfData, so the choice does not hang on the order in which copies finish. The lock
    // keeps the number and its header together.
    if (Output().IsEmpty() && last) {
        const std::scoped_lock lock(m_kept->Lock);
        if (Input().RecordNumber < m_kept->Record) {
            m_kept->Record = Input().RecordNumber;
            m_kept->Sought = Input()[0].Header;
        }
    }
    if (Output().IsEmpty() && last) {
        Console()->Message("\n*********************************************************************",
                           Qt::red);
        Console()->Message(
            QString("\t(UKOOA-Geom) Field File  %1 Source line %2  source location %3 -  All traces in "
                    "record have been flagged as dead due to geometry")
                .arg(last->FieldFile)
                .arg(last->SourceLine)
                .arg(numerics::truncate_to<int>(last->SourceLocation)),
            Qt::red);
        Console()->Message(QString("\t(UKOOA-Geom)   input traces %1 field_file_number %2 ")
                               .arg(Input().TraceCount())
                               .arg(last->FieldFile),
                           Qt::red);
        Console()->Message("*********************************************************************\n",
                           Qt::red);
    }
    // A record that lost all its traces is reported but does not end the job.
    return true;
}

// A job of which no trace found its shot says so once: what the step sought, and what the navigation holds.
void SbUkooaGeometry::EndOfData()
{
    // Speaks only if the job had input and placed none of it, and only from the original step, so
    // the warning comes once.
    if (IsCopy() || m_kept->Input == 0 || m_kept->Placed > 0 || !m_navigation)
        return;
    // A set lists each line once and in rising order, however many shots it has.
    std::set<int> lines;
    for (const UkooaRecord& source : m_navigation->SourceRecords())
        lines.insert(source.Line);
    QStringList held;
    for (const int line : lines)
        held << QString::number(line);
    const TraceHeaderValues& first = m_kept->Sought;
    Console()->Warning(
        QString(
            "%1: every trace of the job was left out, as no shot of the navigation %2 lies at the traces' "
            "Source line (key 6) and source location, such as source line %3 point %4 of field file %5; "
            "the navigation holds %6 %7. Set the traces' Source line key to the navigation's line.")
            .arg(GetName(), Printable(m_navigation->FileName()))
            .arg(first.SourceLine)
            .arg(numerics::truncate_to<int>(first.SourceLocation))
            .arg(first.FieldFile)
            .arg(lines.empty()       ? "no source line"
                 : lines.size() == 1 ? "source line"
                                     : "source lines",
                 held.join(", ")),
        false);
}

// The direction of the line, saved with the survey description, and the offset bins, in memory.
void SbUkooaGeometry::FinalizeJob()
{
    // Gather stands before the early return so that copies reach it too, and before GridRotation,
    // which needs the points of the whole job.
    m_fit.Gather();
    if (IsCopy() || !WritesProducts() || !Project())
        return;
    const std::optional<std::pair<double, double>> rotation = m_fit.GridRotation();
    Project()->ChangeSurvey([&](SurveyRecord& survey) {
        // Without a direction from the fit, sine 0 and cosine 1 stand for an unrotated grid and
        // replace any older direction in the survey.
        survey.InlineSine = rotation ? rotation->first : 0;
        survey.InlineCosine = rotation ? rotation->second : 1;
        survey.OffsetBinSize = std::min(GroupInterval, SourceInterval);
        survey.SignedOffsetBins = true;
        survey.OffsetBinBoundaryAtZero = true;
    });
    // At the end of the job a description left unsaved fails it, stopped or not.
    SaveSurveyDescription(*this, {});
}
