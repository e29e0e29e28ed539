/*
 * Places each trace in two lookups: the relation record of its field file and channel gives the
 * source station and the spread from which the receiver station is worked out, and the point
 * records of both stations give coordinates, elevations and statics. InitializeJob loads the three
 * cards first, since the offset check, the extents and every later lookup read them. While traces
 * are processed, their CMPs go into m_fit and each failed lookup into a count shared by the copies
 * of the step. EndOfData reports those counts, and FinalizeJob turns the fit into the survey's
 * line direction.
 */
#include "steps/geometry/SbGeometry.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/geometry/SurveyDescription.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

const StepInfo SbGeometry::Info{
    .Code = 709,
    .Title = "Geometry Definition",
    .Help = "GeometrySteps.html#GeometryDefinition",
    .Summary =
        "Gives every trace of a 2-D line or a 3-D survey its stations, coordinates, elevations, statics, CMP, "
        "offset and azimuth from the SPS relation, source and receiver files.",
    .MultiThread = true,
    .Details =
        "<p>Each trace finds its field file's relation record by its field file and channel, and its source "
        "and receiver points by their lines and points, in a 2-D line as in a 3-D survey. Its CMP line is the "
        "mean of the source and receiver lines, its CMP number the sum of their points, and its CMP "
        "coordinates the midpoint of theirs. Of a 2-D line the step also writes the survey description: "
        "the line's start, numbering, CMP interval and direction. A project whose survey is a 3-D grid, a "
        "crooked line or a well keeps its description as it is; a 3-D survey's traces take their bins "
        "from CMP Binning after this step.</p>"
        "<p>A trace whose field file and channel no relation record holds, or whose source or receiver "
        "station the point files lack, gets no geometry and trace type 18, dead; at the end of the job each "
        "such station is named once, with its file and the count of its traces, and the traces without a "
        "relation are counted with the first of them.</p>"
        "<p>A point or relation record that lacks its line, point, easting or northing, or its field file, "
        "channels, lines or points, or that holds a number beyond what its field can, is refused with its file "
        "and line; a blank elevation is read as 0, with a warning.</p>",
    .WritesFiles = true,
    .SurveyWrites =
        "SurveyIsDefined SurveyDimension LineNumber FirstInline InlineIncrement FirstMidpoint FirstCrossline "
        "CrosslineIncrement StartLineEasting StartLineNorthing MidpointDimension InlineSine InlineCosine",
};

namespace {

/// Trace type of a trace whose relation, source or receiver was not found: dead, for want of geometry.
constexpr int GeometryKill = 18;
// AssignGeometry writes these two scalars beside the elevations and times as they are; it does not
// multiply or divide the values by them.
constexpr int ElevationScalar = -100;
constexpr int TimeScalar = -1000;

/// Whether the project's survey is a grid, a crooked line or a well, whose description a 2-D line's would
/// replace.
bool HasSurveyOfItsOwn(const KajProject& project)
{
    // A 2-D survey, or one of a type not named here, counts as open to replacement by this step.
    return project.SurveyDimension == SurveyType::ThreeD ||
           project.SurveyDimension == SurveyType::CrookedLine || project.SurveyDimension == SurveyType::Vsp;
}

/// The geometry dimension of data that says none, from the project's.
int DimensionFromProject(const KajProject* project)
{
    // 0 means that the dimension is unknown. A crooked line counts as 2 here although
    // HasSurveyOfItsOwn keeps its description from being rewritten; a well falls to the default
    // and gives 0.
    if (!project)
        return 0;
    switch (project->SurveyDimension) {
    case SurveyType::TwoD:
    case SurveyType::CrookedLine: return 2;
    case SurveyType::ThreeD: return 3;
    default: return 0;
    }
}

} // namespace

SbGeometry::SbGeometry() : SbProcessingStep(Info) {}

void SbGeometry::Describe(ParameterTable& table)
{
    table.Add("KillUndefinedTraces", KillUndefinedTraces,
              "kept for the dialog: traces without geometry get trace type 18 whatever this says");
    table.Add("UseUnsignedOffsets", UseUnsignedOffsets, "write the offset without sign");
    table.Add("UseIndexNumbers", UseIndexNumbers, "match the SPS point index as well as line and point");
    table.Add("AssignStatics", AssignStatics, "write source and receiver statics from the point records");
    table.Add("UseUnsignedAzimuths", UseUnsignedAzimuths,
              "no effect: the azimuth always lies from 0 to 360 degrees");
    table.Add("DefineSurveyOrienation", DefineSurveyOrienation,
              "negate the offset of a receiver that lies nearer the opposite of the survey orientation");
    table.Add("SurveyOrientation", SurveyOrientation,
              "survey orientation, degrees, as AzimuthDefinition says");
    table
        .Add("AzimuthDefinition", AzimuthDefinition,
             "0: azimuth 0 is east, 1: azimuth 0 is north; both counted clockwise")
        .OneOf({AzimuthOrigin::ZeroEast, AzimuthOrigin::ZeroNorth});
    // The interval divides the offset in CheckOffsetClasses and AssignGeometry, so it has to be
    // above 0. The upper limit on the number of classes depends on the points and can be tested
    // only once the cards are loaded.
    table
        .Add("GroupInterval", GroupInterval,
             "nominal receiver interval; the CMP interval is half of it, and offset classes are this wide")
        .Above(0)
        .Needs("wide enough that the gather index holds the class of the largest offset between the points");
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.AddPort(RelationPort);
}

void SbGeometry::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AddCardFileParameters(*this, {{309, "SourceSPS"}, {302, "ReceiverSPS"}, {210, "ObserverSPS"}},
                          parameters);
}

// On success all three cards are present, and the rest of the step dereferences them without
// testing again.
bool SbGeometry::LoadCards()
{
    if (!m_sources.Load(*this, SourcePort) || !m_receivers.Load(*this, ReceiverPort) ||
        !m_relations.Load(*this, RelationPort))
        return false;
    // Load can succeed and still leave a card empty, so presence is tested separately from the
    // load. The order here is the order of the messages: only the first card missing is named
    // before the job fails.
    const std::pair<bool, const char*> required[] = {
        {bool(m_sources), "Geometry Definition step requires an SPS Source record. Please select the "
                          "appropriate SPS Source record."},
        {bool(m_receivers), "Geometry Definition step requires an SPS Receiver record. Please select the "
                            "appropriate SPS Receiver record."},
        {bool(m_relations), "Geometry Definition step requires an SPS Relation record. Please select the "
                            "appropriate SPS Relation record."},
    };
    for (const auto& [loaded, missing] : required) {
        if (!loaded) {
            Console()->Error(missing, false);
            return FailJob();
        }
    }
    return true;
}

bool SbGeometry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!LoadCards() || !CheckOffsetClasses())
        return false;

    // The dimension that the input data states wins over the project's, which is asked only when
    // the data says 0. It decides nothing but whether DescribeSurvey resets the numbering; the
    // output data is described as 2-D in either case.
    const int dimension =
        InputData().Dimension != 0 ? InputData().Dimension : DimensionFromProject(Project());
    SeismicData& output = DescribeOutput();
    output.GroupInterval = GroupInterval;
    // Midpoints lie half a receiver interval apart: a GroupInterval of 110 gives a CMP interval of
    // 55. DescribeSurvey computes the same value for the survey, and the two have to agree.
    output.CmpInterval = GroupInterval * 0.5F;
    output.Dimension = 2;
    output.GeometryAssigned = true;
    DescribeExtents(output);

    m_fit.Join(*this);
    // One object for the step and all its copies, so that a station missed in several threads is
    // still counted under one entry. The pointer must be set before the first trace is processed,
    // since CountMissing uses it untested.
    m_missing = &Shared<MissingStations>();
    // 0 says that no relation has given an increment yet; FindStations replaces it with 1 if the
    // first spread gives none either.
    m_receiverIncrement = 0;
    m_changesSurvey = Project() && !HasSurveyOfItsOwn(*Project());
    if (Project() && !m_changesSurvey)
        WarnOnce(QString("%1: the project's survey is not a 2-D line, so its description is left as it is.")
                     .arg(GetName()));
    // A copy stops here, so the survey description is written by the step itself and not once per
    // thread.
    return IsCopy() || DescribeSurvey(dimension);
}

// The largest offset that the points can give is the diagonal between the farthest corners of the sources'
// and the receivers' extents; its class must fit the gather index.
bool SbGeometry::CheckOffsetClasses()
{
    // An axis keeps 0 where either card has an empty range, which shows as a minimum above its
    // maximum.
    double across[2] = {0, 0};
    for (int axis = 0; const RangeField field : {RangeField::Easting, RangeField::Northing}) {
        const ValueRange sources = m_sources->FieldRange(field);
        const ValueRange receivers = m_receivers->FieldRange(field);
        // The farthest pair is a source at one end and a receiver at the other. With sources from
        // 1000 to 5000 and receivers from 2000 to 9000 the two candidates are 3000 and 8000, and
        // 8000 is kept.
        if (sources.Minimum <= sources.Maximum && receivers.Minimum <= receivers.Maximum)
            across[axis] = std::max(std::abs(sources.Maximum - receivers.Minimum),
                                    std::abs(receivers.Maximum - sources.Minimum));
        ++axis;
    }
    const double largest = std::hypot(across[0], across[1]);
    // The same formula as the gather index in AssignGeometry, margin included; a change to one
    // must be made in the other, or this check no longer covers the conversion there. An offset of
    // 8000 with an interval of 110 gives 8001.1 / 110, about 72.7, so class 72.
    const double offsetClass = (largest + 0.01 * GroupInterval) / GroupInterval;
    if (numerics::fits_integer(offsetClass))
        return true;
    return Refuse(
        QString("a GroupInterval of %1 gives too many offset classes: an offset of up to %2 between "
                "the points falls into class %3, beyond the %4 that the gather index holds")
            .arg(GroupInterval)
            .arg(largest, 0, 'f', 2)
            .arg(offsetClass, 0, 'g', 6)
            .arg(INT_MAX));
}

// The ranges come from the cards and not from the traces, so they are known before the first trace
// and may be wider than what the job really holds.
void SbGeometry::DescribeExtents(SeismicData& output) const
{
    const auto describePoints = [&output](const SpsPointCard& points, TraceHeaderKey easting,
                                          TraceHeaderKey northing, TraceHeaderKey elevation) {
        for (const auto& [key, field] :
             {std::pair(easting, RangeField::Easting), std::pair(northing, RangeField::Northing),
              std::pair(elevation, RangeField::Elevation)}) {
            const ValueRange range = points.FieldRange(field);
            output.Ranges[key] = {range.Minimum, range.Maximum};
        }
    };
    describePoints(*m_sources, TraceHeaderKey::SourceEasting, TraceHeaderKey::SourceNorthing,
                   TraceHeaderKey::SourceElevation);
    describePoints(*m_receivers, TraceHeaderKey::ReceiverEasting, TraceHeaderKey::ReceiverNorthing,
                   TraceHeaderKey::ReceiverElevation);

    const ValueRange records = m_relations->FieldRange(RangeField::RecordNumber);
    const ValueRange fromChannels = m_relations->FieldRange(RangeField::FromChannel);
    const ValueRange toChannels = m_relations->FieldRange(RangeField::ToChannel);
    output.Ranges[TraceHeaderKey::FieldFile] = {records.Minimum, records.Maximum};
    // A spread may count its channels downwards: one from 240 to 1 has its lowest channel in the
    // To field. Both fields therefore enter both the minimum and the maximum.
    output.Ranges[TraceHeaderKey::Channel] = {std::min(fromChannels.Minimum, toChannels.Minimum),
                                              std::max(fromChannels.Maximum, toChannels.Maximum)};
}

// A 2-D line starts its numbering at 1, and has the CMP interval of this job.
bool SbGeometry::DescribeSurvey(int dimension)
{
    // Without a project, or with a survey that must be kept, there is nothing to write, and that
    // is no failure.
    if (!m_changesSurvey)
        return true;
    const double cmpInterval = GroupInterval * 0.5F;
    bool replaced = false;
    Project()->ChangeSurvey([&](SurveyRecord& survey) {
        if (dimension == 2) {
            // A value counts as replaced only if it was defined and differs from the new one, so a
            // fresh survey, or one that this step has already numbered, brings no warning.
            const auto replaces = [](double value, double reset) {
                return IsDefinedDouble(value) && value != reset;
            };
            const auto replacesInt = [](int value, int reset) {
                return value != UndefinedInt && value != reset;
            };
            // Has to be worked out before the assignments below overwrite the old values. A
            // FirstInline of 10 sets the flag; 1 or an undefined value does not.
            replaced = replacesInt(survey.FirstInline, 1) || replacesInt(survey.InlineIncrement, 1) ||
                       replacesInt(survey.FirstCrossline, 1) || replacesInt(survey.CrosslineIncrement, 1) ||
                       replaces(survey.StartLineEasting, 0) || replaces(survey.StartLineNorthing, 0);
            survey.FirstInline = survey.InlineIncrement = survey.FirstCrossline = survey.CrosslineIncrement =
                1;
            survey.StartLineEasting = survey.StartLineNorthing = 0;
        }
        // The type and the midpoint interval are written whatever the dimension is; only the
        // numbering and the line start depend on its being 2.
        survey.SurveyDimension = SurveyType::TwoD;
        survey.MidpointDimension = cmpInterval;
    });
    if (replaced)
        WarnOnce(QString("%1: the survey's line number, first midpoint, increments and line start are reset "
                         "to those of a 2-D line.")
                     .arg(GetName()));
    // A job stopped while it waits for another that writes the description ends stopped.
    return SaveSurveyDescription(*this, [this] { return IsJobEnding(); });
}

void SbGeometry::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, SourceEasting,    SourceNorthing,  SourceElevation,  UpholeTime,
          ShotDepth,  ReceiverLine,   ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation,
          Cmp,        CmpLine,        CmpLocation,      CmpEasting,      CmpNorthing,      CmpElevation,
          Offset,     GatherIndex,    Azimuth,          SourceDatum,     ReceiverDatum})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
    // AssignGeometry writes the two statics under the same condition, so the keys are declared
    // exactly when the step fills them.
    if (AssignStatics) {
        Output().Dataset->HeaderKeys.DeclareAddedKey(SourceStatic);
        Output().Dataset->HeaderKeys.DeclareAddedKey(ReceiverStatic);
    }
}

// Gives the relation, both points and the receiver station of a trace, or nothing when any of them
// is not found. Each failure is counted before the return, and ProcessRecord then marks the trace
// dead.
std::optional<SbGeometry::Stations> SbGeometry::FindStations(const SeismicTrace& trace)
{
    const int fieldFile = trace.Header.FieldFile;
    const int channel = trace.Header.Channel;
    const SpsRelationRecord* relation = m_relations->FindRelationByRecord(fieldFile, channel);
    if (!relation) {
        // Under the letter X the tuple holds the field file where a station has its line, and the
        // channel where it has its point.
        CountMissing({'X', fieldFile, channel, 0});
        return std::nullopt;
    }

    const RelationSpread spread(*relation);
    // Channels 1 to 120 on stations 101 to 220 both span 119 and raise no message. The message is
    // a notice only: the trace goes on and is placed if its station is found.
    const int channelSpan = std::abs(spread.LastChannel - spread.FirstChannel);
    const int receiverSpan = std::abs(spread.LastReceiver - spread.FirstReceiver);
    if (channelSpan != receiverSpan && std::abs(m_receiverIncrement) != spread.ChannelIncrement)
        Console()->Message(
            QString("\tOb notes possible problem - FFID %1 -  Channels difference  %2 -  Receivers "
                    "difference  %3")
                .arg(fieldFile)
                .arg(channelSpan)
                .arg(receiverSpan),
            Qt::red);
    m_receiverIncrement = spread.ReceiverIncrement(m_receiverIncrement);
    // A spread of one channel has no increment of its own and keeps the previous one; where there
    // was none, stations are taken to rise by 1.
    if (m_receiverIncrement == 0)
        m_receiverIncrement = 1;
    const std::optional<int> station = spread.Station(channel, m_receiverIncrement);
    // A channel for which the spread gives no station is counted together with the traces that
    // have no relation at all.
    if (!station) {
        CountMissing({'X', fieldFile, channel, 0});
        return std::nullopt;
    }

    // With matching by index off, 0 is used both for the search and in the missing count, so a
    // station does not split into several entries by its index.
    const int sourceIndex = UseIndexNumbers ? relation->SourceIndex : 0;
    const int receiverIndex = UseIndexNumbers ? relation->ReceiverIndex : 0;
    const SpsPointRecord* source =
        m_sources->FindPoint(relation->SourceLine, relation->SourceLocation, sourceIndex);
    const SpsPointRecord* receiver = m_receivers->FindPoint(relation->ReceiverLine, *station, receiverIndex);
    // Both points are tested before the return, so a trace that lacks both is counted under its
    // source station and under its receiver station.
    if (!source)
        CountMissing({'S', relation->SourceLine, relation->SourceLocation, sourceIndex});
    if (!receiver)
        CountMissing({'R', relation->ReceiverLine, *station, receiverIndex});
    if (!source || !receiver)
        return std::nullopt;
    return Stations{relation, source, receiver, *station};
}

void SbGeometry::AssignGeometry(SeismicTrace& trace, const Stations& stations)
{
    const SpsRelationRecord& relation = *stations.Relation;
    const SpsPointRecord& source = *stations.Source;
    const SpsPointRecord& receiver = *stations.Receiver;
    const auto sourceElevation = static_cast<float>(source.SurfaceElevation);
    const auto receiverElevation = static_cast<float>(receiver.SurfaceElevation);
    const OffsetSigning signing{UseUnsignedOffsets, DefineSurveyOrienation, SurveyOrientation,
                                AzimuthDefinition};
    const auto [offset, azimuth] = OffsetAndAzimuth(signing, source.PointEasting, source.PointNorthing,
                                                    receiver.PointEasting, receiver.PointNorthing);

    TraceHeaderValues& header = trace.Header;
    header.SourceLine = relation.SourceLine;
    header.SourceLocation = relation.SourceLocation;
    header.SourceEasting = source.PointEasting;
    header.SourceNorthing = source.PointNorthing;
    header.SourceElevation = sourceElevation;
    header.ShotDepth = source.PointDepth;
    header.SourceDatum = source.SeismicDatum;
    header.UpholeTime = static_cast<float>(source.UpholeTime);
    header.ReceiverLine = relation.ReceiverLine;
    // The station worked out for this trace's channel; the relation itself holds only the ends of
    // the spread.
    header.ReceiverLocation = stations.ReceiverStation;
    header.ReceiverEasting = receiver.PointEasting;
    header.ReceiverNorthing = receiver.PointNorthing;
    header.ReceiverElevation = receiverElevation;
    header.ReceiverDatum = receiver.SeismicDatum;
    if (AssignStatics) {
        // Milliseconds, in the SPS file as in the header.
        header.SourceStatic = static_cast<float>(source.StaticTime);
        header.ReceiverStatic = static_cast<float>(receiver.StaticTime);
    }
    header.CmpLine = static_cast<int>((qint64{relation.SourceLine} + relation.ReceiverLine) / 2);
    // The sum of the points, not their mean, keeps midpoints half a station apart on separate
    // whole numbers: source 150 with receivers 163 and 164 gives CMPs 313 and 314. It is added as
    // a double, beyond the reach of integer overflow.
    header.SetValue(TraceHeaderKey::Cmp,
                    static_cast<double>(relation.SourceLocation) + stations.ReceiverStation);
    header.CmpEasting = (source.PointEasting + receiver.PointEasting) * 0.5;
    header.CmpNorthing = (source.PointNorthing + receiver.PointNorthing) * 0.5;
    header.CmpElevation = (sourceElevation + receiverElevation) * 0.5F;
    header.Offset = offset;
    header.Azimuth = azimuth;
    // The margin of one hundredth of the interval keeps an offset just short of a class boundary
    // in the upper class: with an interval of 110, 219.95 gives 221.05 / 110, about 2.01, so class
    // 2 and not 1. The sign is dropped, so -220 falls into class 2 as well.
    header.GatherIndex =
        numerics::truncate_to<int>((std::abs(offset) + 0.01 * GroupInterval) / GroupInterval);
    header.CoordinateScalar = 1;
    header.ElevationScalar = ElevationScalar;
    header.TimeScalar = TimeScalar;
    // A trace that arrives dead gets its geometry but stays dead. Its CMP still enters the line
    // fit below.
    if (!header.IsDead())
        header.TraceType = LiveTraceType;
    m_fit.Add(header.CmpEasting, header.CmpNorthing);
}

bool SbGeometry::ProcessRecord()
{
    bool anyAssigned = false;
    int lastFieldFile = 0;
    for (SeismicTrace& trace : Output()) {
        lastFieldFile = trace.Header.FieldFile;
        if (const std::optional<Stations> stations = FindStations(trace)) {
            AssignGeometry(trace, *stations);
            anyAssigned = true;
        } else if (!trace.Header.IsDead()) {
            // A trace that was dead already keeps its own trace type, so the reason it was killed
            // is not overwritten.
            trace.Header.TraceType = GeometryKill;
        }
    }

    // A record without any placed trace is announced but stays in the output, and the job goes on.
    if (!anyAssigned) {
        Console()->Message("\n*********************************************************************",
                           Qt::red);
        Console()->Message(
            QString("\tField File  %1 -  All traces in record have been flagged as dead due to geometry")
                .arg(lastFieldFile),
            Qt::red);
        Console()->Message("*********************************************************************\n",
                           Qt::red);
    }
    return true;
}

void SbGeometry::CountMissing(const MissingStation& station)
{
    // The map is shared by copies that run in parallel. The first count of a station creates its
    // entry at zero before the increment.
    const std::scoped_lock lock(m_missing->Mutex);
    ++m_missing->Traces[station];
}

// Once a station, in the order of the files, lines and points, whatever the thread count.
void SbGeometry::EndOfData()
{
    const std::scoped_lock lock(m_missing->Mutex);
    // The traces that no relation places, by their field record: said once, with the first.
    long long unrelatedTraces = 0;
    // A set, since one field record usually appears under many channels and is to be counted once.
    std::set<int> unrelatedRecords;
    for (const auto& [station, traces] : m_missing->Traces) {
        const auto& [letter, fieldFile, channel, index] = station;
        if (letter == 'X') {
            unrelatedTraces += traces;
            unrelatedRecords.insert(fieldFile);
        }
    }
    if (unrelatedTraces > 0) {
        // The map is sorted, so the first X entry is the lowest field record and its lowest
        // channel, not the first one met, and does not depend on the threads. The search cannot
        // fail, because a count above 0 means that such an entry exists.
        const auto& [letter, fieldFile, channel, index] =
            std::ranges::find(m_missing->Traces, 'X', [](const auto& each) {
                return std::get<0>(each.first);
            })->first;
        Console()->Warning(QString("%1: %2 holds no relation for channels of %3 field records, the first "
                                   "field record %4 channel %5, which are %6 traces: they are given no "
                                   "geometry and are marked dead.")
                               .arg(GetName(), Printable(m_relations->FileName()))
                               .arg(unrelatedRecords.size())
                               .arg(fieldFile)
                               .arg(channel)
                               .arg(unrelatedTraces));
    }
    // R sorts before S, so missing receiver stations are named before missing source stations,
    // each group by line, point and index.
    for (const auto& [station, traces] : m_missing->Traces) {
        const auto& [letter, line, point, index] = station;
        if (letter == 'X')
            continue;
        const bool isSource = letter == 'S';
        const QString file = (isSource ? m_sources : m_receivers)->FileName();
        Console()->Warning(QString("%1: %2 holds no %3 station line %4 point %5%6, which the relations name "
                                   "for %7 traces: they are given no geometry and are marked dead.  The "
                                   "relations are those of %8.")
                               .arg(GetName(), Printable(file), isSource ? "source" : "receiver")
                               .arg(line)
                               .arg(point)
                               .arg(index != 0 ? QString(" index %1").arg(index) : QString())
                               .arg(traces)
                               .arg(Printable(m_relations->FileName())));
    }
}

void SbGeometry::FinalizeJob()
{
    // Stands before the return so that copies take part as well; SaveLineDirection reads the fit
    // only after this.
    m_fit.Gather();
    if (IsCopy() || !WritesProducts() || !Project())
        return;
    // Offsets carry a meaningful sign only if an orientation is defined and unsigned offsets are
    // not asked for, since the latter takes the sign away.
    const bool signedOffsets = DefineSurveyOrienation && !UseUnsignedOffsets;
    Project()->ChangeSurvey([&](SurveyRecord& survey) {
        // The interval and the offset bins are written even to a project that keeps its own
        // survey; only the line direction depends on m_changesSurvey.
        survey.NominalGroupInterval = GroupInterval;
        survey.OffsetBinBoundaryAtZero = true;
        survey.SignedOffsetBins = signedOffsets;
    });
    if (m_changesSurvey)
        SaveLineDirection();
}

// The direction of the line, as the bin grid takes it. Where there is none, the survey says north and is
// not saved.
bool SbGeometry::SaveLineDirection()
{
    const std::optional<std::pair<double, double>> rotation = m_fit.GridRotation();
    Project()->ChangeSurvey([&](SurveyRecord& survey) {
        survey.InlineSine = rotation ? rotation->first : 0;
        survey.InlineCosine = rotation ? rotation->second : 1;
        // Set only with a direction at hand; without one the flag stays as it was, and the missing
        // direction does not count as a failure.
        if (rotation)
            survey.SurveyIsDefined = true;
    });
    if (!rotation)
        return true;
    // At the end of the job a description left unsaved fails it, stopped or not.
    return SaveSurveyDescription(*this, {});
}
