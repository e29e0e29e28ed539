/*
 * Turns elevations into time shifts to a flat datum, trace by trace, and gathers what the static
 * cards need. InitializeJob fixes the datum model, opens the cards and settles how the survey's
 * dimension places a trace; ProcessRecord then takes one of three routes by that dimension. Each
 * route writes the statics into the trace headers, keeps one row for each station and, for a
 * floating datum, adds the total static to the trace's CMP bin. EndOfData settles those bins
 * before the cards are prepared, since the stations' floating statics are relative to them.
 */
#include "steps/statics/SbDatumStatics.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StaticsCommon.h"
#include "voklib/geometry/LineDefinition.h"

#include <cmath>

using numerics::truncate_to;

// SurveyReads is joined from adjacent string literals, so the quoted blanks are what keeps one
// name apart from the next.
const StepInfo SbDatumStatics::Info{
    .Code = 1806,
    .Title = "Datum Statics",
    .Help = "StaticsSteps.html#DatumStatics",
    .Summary = "Computes elevation statics to a flat or floating datum, records them in the headers and "
               "writes them to source, receiver and CMP static cards.",
    .Details = "<p>Besides the datum elevations and the static headers, each trace's total static is "
               "written, in microseconds (a thousand times its value in ms), into User defined 11, bytes "
               "161-164 of the standard layout, where a SEG-Y trace header holds the hour and the minute of "
               "recording: what an input held there is replaced (see <a href=\"headerkeys.html\">Header "
               "keys</a>).</p>",
    .WritesFiles = true,
    .SurveyReads = STEPBOARD_SURVEY_GRID_READS " " STEPBOARD_SURVEY_CROOKED_LINE_READS " LineNumber",
};

void SbDatumStatics::Describe(ParameterTable& table)
{
    table.Add("ItsReferenceDatum", ItsReferenceDatum, "0 the flat datum, 1 a floating datum")
        .OneOf({Reference::Flat, Reference::Floating});
    table.Add("ItsFloatingDatum", ItsFloatingDatum,
              "0 mean, 1 median, 2 offset weighted; not used, without effect");
    table.Add("FinalDatumElevation", FinalDatumElevation, "elevation of the flat datum")
        .Between(-30000, 30000);
    table.Add("Multiplier", Multiplier, "of the offset weighting; not used, without effect");
    table.Add("Exponent", Exponent, "of the offset weighting; not used, without effect");
    // Smoothing counts only together with a floating datum; SetUpPlaces and the radius check below
    // both test the two settings as a pair, so a flat datum may leave any radius standing.
    table.Add("ApplySpatialSmoothing", ApplySpatialSmoothing, "smooth the floating datum over nearby bins");
    // A negative radius leaves a bin no bin to average.
    table.Add("RadiusOfSmoothing", RadiusOfSmoothing, "of the smoothing, in the unit of the bin sizes")
        .AtLeast(0)
        .CheckedIf(ItsReferenceDatum == Reference::Floating && ApplySpatialSmoothing,
                   "with a floating datum and ApplySpatialSmoothing on");
    // Faster than any rock, in metres or in feet a second, the statics would be too small for the cards'
    // decimals.
    table
        .Add("PwaveReplacementVelocity", PwaveReplacementVelocity,
             "replacement velocity, elevation units a second")
        .Above(0)
        .AtMost(100000);
    table.Add("SwaveReplacementVelocity", SwaveReplacementVelocity, "not used, without effect");
    table.Add("DoUpholes", DoUpholes, "the source static includes the uphole time");
    table.Add("OutputSourceStatic", SourcePort, "write the source statics to the linked card");
    table.Add("OutputReceiverStatic", ReceiverPort, "write the receiver statics to the linked card");
    table.Add("OutputCmpStatic", CmpPort, "write the floating datum to the linked CMP card");
}

void SbDatumStatics::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The numbers are the ones the three ports are constructed with in the header, 310, 303 and
    // 201, and have to stay in step with them.
    AppendCardFileNames(*this, parameters,
                        {{310, "SourceStatic"}, {303, "ReceiverStatic"}, {201, "CmpStatic"}});
}

bool SbDatumStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The rows and the statics take datum and velocity from this model, so it must be filled
    // before the first record.
    m_model = {.Datum = FinalDatumElevation, .Velocity = PwaveReplacementVelocity, .UsesUpholes = DoUpholes};
    // The first card that fails to open ends the test, and the job is refused before any trace is
    // read.
    if (!m_sourceCard.Open(*this, SourcePort, NoDirectory) ||
        !m_receiverCard.Open(*this, ReceiverPort, NoDirectory) ||
        !m_cmpCard.Open(*this, CmpPort, NoDirectory))
        return false;
    if (!SetUpPlaces())
        return false;
    // A job must start from empty tables: Note keeps the first row of a station, so one left from
    // an earlier run would win over the new data, and old bin sums would be added to.
    m_sources.clear();
    m_receivers.clear();
    m_bins.clear();
    m_largestOffset = 0;
    m_dropped = 0;
    // From here until the end of the data the bins hold sums, not means.
    m_binState = BinState::Summed;
    return true;
}

namespace {

// Why the survey gives no 3-D bin grid, naming the survey's parameters and the file that holds them; empty
// where it gives one.
QString GridFault(const SurveyRecord& survey)
{
    // A corner coordinate may rightly be zero or negative, so the shared wording is cut down to
    // "unassigned" for this list.
    if (!survey.SurveyIsDefined)
        return "the survey does not define its bins. " +
               SurveyParameterFaultText({"OriginEasting", "OriginNorthing", "CornerTwoEasting",
                                         "CornerTwoNorthing", "CornerThreeEasting", "CornerThreeNorthing",
                                         "InlineBinSize", "CrosslineBinSize"})
                   .replace(" unassigned or not positive", " unassigned");
    const QString fault = SurveyBinGridFault(survey, SurveyType::ThreeD);
    // An empty text has to pass through unchanged, because SetUpPlaces reads it as a usable grid.
    // A fault that already names the survey file is returned as it is, so the file is not named
    // twice.
    if (fault.isEmpty() || fault.contains(SurveyFileInProject))
        return fault;
    return fault + QString(". Give it in the project's survey file %1.").arg(SurveyFileInProject);
}

} // namespace

// Prepares only what the survey's dimension needs: a bin spacing for 2D, a grid for 3D, the line
// definition and a spacing for a crooked line. A false result stops InitializeJob, so the process
// routines can rely on what is set here.
bool SbDatumStatics::SetUpPlaces()
{
    m_dimension = Project()->SurveyDimension;
    const SurveyRecord survey = Survey();
    const bool smooths = ItsReferenceDatum == Reference::Floating && ApplySpatialSmoothing;
    switch (m_dimension) {
    case SurveyType::TwoD:
        m_smoothingSpacing = InputData().CmpInterval;
        // Written as a negated comparison so that a NaN interval is refused along with zero and
        // negative ones.
        if (smooths && !(m_smoothingSpacing > 0))
            return Refuse("smoothing a 2D floating datum needs the dataset's CMP interval");
        return true;
    case SurveyType::ThreeD: {
        // A flat datum's statics go by the stations' numbers; only a floating datum, which is derived
        // from the CMP bins, needs the grid.
        const QString fault = GridFault(survey);
        m_hasGrid = fault.isEmpty();
        // With a flat datum the left side is already true and Refuse is not called: the job runs
        // on without a grid, and AreaCell then gives no cell.
        if (!m_hasGrid)
            return ItsReferenceDatum != Reference::Floating ||
                   Refuse("a floating datum of a 3D survey is derived from its CMP bins: " + fault);
        // Taking the value relies on the empty fault just tested.
        m_grid = SurveyBinGrid(survey, SurveyType::ThreeD).value();
        // The first line and location are subtracted from every position, so that cells count from
        // zero.
        m_firstLine = m_grid.FirstLine;
        m_firstLocation = m_grid.FirstLocation;
        return true;
    }
    case SurveyType::CrookedLine:
        // The sign of InlineDimension is free, only its size matters: -25 gives a spacing of 25
        // below. Zero and NaN are refused.
        if (!survey.SurveyIsDefined || !IsDefinedDouble(survey.InlineDimension) ||
            !(std::abs(survey.InlineDimension) > 0))
            return Refuse("a 2.5D survey needs its bins defined. " +
                          SurveyParameterFault({"InlineDimension"}).chopped(1));
        m_line = SurveyCrookedLine(*this);
        // ProcessCrookedLine dereferences the line without a test, so a job without one must stop
        // here.
        if (!m_line)
            return false;
        m_firstLine = survey.FirstInline;
        m_firstLocation = survey.FirstCrossline;
        m_smoothingSpacing = std::abs(survey.InlineDimension);
        return true;
    default: return Refuse("the survey must be 2D, 3D or 2.5D");
    }
}

void SbDatumStatics::RegisterOutputHeaders()
{
    // The same four keys are declared for every survey dimension and either reference datum.
    for (const TraceHeaderKey key : {TraceHeaderKey::SourceDatum, TraceHeaderKey::ReceiverDatum,
                                     TraceHeaderKey::CmpDatum, TraceHeaderKey::StaticTime})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// The first trace of a station fixes its static.
void SbDatumStatics::Note(Stations& stations, const StationStatic& row, std::optional<Cell> place)
{
    // try_emplace leaves an existing entry alone: if a source comes first with 12 ms and later
    // with 14 ms, 12 ms stays. The key is the row's line and location, whatever the place, which
    // is only stored beside the row.
    stations.try_emplace({row.Line, row.Location}, Station{row, place});
}

void SbDatumStatics::NoteBin(const Cell& cell, const StationStatic& row)
{
    // The first trace of a bin supplies the whole row, coordinates and elevation included, and its
    // own static starts the sum. Later traces add only their static and a count: 10, 14 and 12 ms
    // leave a Static of 36 and a Count of 3, from which a mean of 12 can be taken.
    const auto [bin, isNew] = m_bins.try_emplace(cell, row);
    if (isNew) {
        bin->second.Count = 1;
        bin->second.SmoothingSum = 0;
        return;
    }
    bin->second.Static += row.Static;
    ++bin->second.Count;
}

// Makes the row that NoteBin sums, with the trace's source and receiver statics together as its
// Static. The header's CMP numbers are kept twice, as whole numbers for Line, Location and
// BinIndex and unchanged in LineValue and LocationValue.
StationStatic SbDatumStatics::CmpRow(const TraceHeaderValues& header, double total) const
{
    const int location = truncate_to(header.CmpLocation);
    return {.TraceNumber = header.TraceNumber,
            .Line = truncate_to(header.CmpLine),
            .Location = location,
            .BinIndex = location,
            .LineValue = header.CmpLine,
            .LocationValue = header.CmpLocation,
            .Easting = header.CmpEasting,
            .Northing = header.CmpNorthing,
            .Elevation = header.CmpElevation,
            .DatumElevation = m_model.Datum,
            .ReplacementVelocity = m_model.Velocity,
            .Offset = header.Offset,
            .Static = total};
}

// Gives no cell where the survey has no grid or the coordinates convert to no finite position; the
// caller's trace still gets its statics.
std::optional<SbDatumStatics::Cell> SbDatumStatics::AreaCell(double easting, double northing) const
{
    if (!m_hasGrid)
        return std::nullopt;
    const BinPosition position = ConvertToBinGrid(easting, northing, m_grid);
    if (!std::isfinite(position.Line) || !std::isfinite(position.Location))
        return std::nullopt;
    return Cell{CellOf(position.Line - m_firstLine), CellOf(position.Location - m_firstLocation)};
}

SbDatumStatics::Cell SbDatumStatics::LineCell(double line, double location) const
{
    // The counterpart of AreaCell for positions that are already line and location numbers, so no
    // grid is needed.
    return {CellOf(line - m_firstLine), CellOf(location - m_firstLocation)};
}

bool SbDatumStatics::ProcessRecord()
{
    // The default branch can only be a crooked line, as SetUpPlaces refuses every other dimension.
    switch (m_dimension) {
    case SurveyType::TwoD: return ProcessLine();
    case SurveyType::ThreeD: return ProcessArea();
    default: return ProcessCrookedLine();
    }
}

// Stations by the header's numbers, with shot and receiver depths; every trace, dead or alive.
bool SbDatumStatics::ProcessLine()
{
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        // Offsets are signed, so the largest is taken by size: -1200 and 800 give 1200.
        m_largestOffset = std::max(m_largestOffset, std::abs(static_cast<double>(header.Offset)));
        const double sourceStatic = SourceElevationStatic(header, m_model);
        const double receiverStatic = ReceiverElevationStatic(header, m_model);
        Note(m_sources, SourceStation(header, m_model, sourceStatic), std::nullopt);
        Note(m_receivers, ReceiverStation(header, m_model, receiverStatic), std::nullopt);
        // Without a floating datum no bin is noted, and m_bins stays empty for the whole job.
        if (ItsReferenceDatum == Reference::Floating) {
            const StationStatic bin = CmpRow(header, sourceStatic + receiverStatic);
            NoteBin({bin.Line, bin.Location}, bin);
        }
        // The header is written last, after the station and bin rows have been read from it.
        RecordDatumStatics(header, m_model.Datum, sourceStatic, receiverStatic);
    }
    return true;
}

// Stations binned on the grid, from the surface without shot or receiver depths. Dead traces pass as
// they came, and the headers of the station statics are left alone.
bool SbDatumStatics::ProcessArea()
{
    constexpr double millisecondsPerSecond = 1000;
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        if (header.IsDead())
            continue;
        m_largestOffset = std::max(m_largestOffset, std::abs(static_cast<double>(header.Offset)));
        // A surface above the datum gives a negative static: with the datum at 500, the source at
        // 620 and a velocity of 2000, -120 / 2000 * 1000 is -60 ms, and an uphole time of 8 ms
        // makes it -52.
        const double sourceStatic =
            (m_model.Datum - header.SourceElevation) / m_model.Velocity * millisecondsPerSecond +
            (DoUpholes ? header.UpholeTime : 0.0);
        const double receiverStatic =
            (m_model.Datum - header.ReceiverElevation) / m_model.Velocity * millisecondsPerSecond;

        StationStatic source = SourceStation(header, m_model, sourceStatic);
        // The row's uphole term is set to the one used in the static above, so that the two agree
        // on the card.
        source.UpholeTerm = DoUpholes ? header.UpholeTime : 0.0;
        Note(m_sources, source, AreaCell(header.SourceEasting, header.SourceNorthing));
        Note(m_receivers, ReceiverStation(header, m_model, receiverStatic),
             AreaCell(header.ReceiverEasting, header.ReceiverNorthing));
        if (ItsReferenceDatum == Reference::Floating) {
            // A trace whose midpoint has no cell joins no bin, but its stations are noted and its
            // header is filled all the same.
            if (const std::optional<Cell> cell = AreaCell(header.CmpEasting, header.CmpNorthing))
                NoteBin(*cell, CmpRow(header, sourceStatic + receiverStatic));
        }
        RecordDatumStatics(header, m_model.Datum, sourceStatic, receiverStatic, false);
    }
    return true;
}

// Stations placed on the line definition, without upholes or receiver depths. A dead trace, and one whose
// source or receiver lies off the line, is left out.
bool SbDatumStatics::ProcessCrookedLine()
{
    const auto place = [this](double easting, double northing) {
        return m_line->LocatePoint(easting, northing, LargestDistanceFromLine);
    };
    const int before = Output().TraceCount();
    // The removal must come before the loop below, which dereferences the same two lookups without
    // testing them.
    Output().RemoveTracesIf([&](const SeismicTrace& trace) {
        const TraceHeaderValues& header = trace.Header;
        return header.IsDead() || !place(header.SourceEasting, header.SourceNorthing) ||
               !place(header.ReceiverEasting, header.ReceiverNorthing);
    });
    m_dropped += before - Output().TraceCount();

    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        m_largestOffset = std::max(m_largestOffset, std::abs(static_cast<double>(header.Offset)));
        // The receiver depth is zeroed in a copy, which serves both the static and the station
        // row, so the trace's own header keeps its depth.
        TraceHeaderValues surface = header;
        surface.ReceiverDepth = 0;
        // The shot depth counts here: elevation 620, depth 20, datum 500 and velocity 2000 give
        // -(600 - 500) / 2000 * 1000, or -50 ms.
        const double sourceStatic =
            -(header.SourceElevation - header.ShotDepth - m_model.Datum) / m_model.Velocity * 1000;
        const double receiverStatic = ReceiverElevationStatic(surface, m_model);

        const LinePoint sourcePoint = *place(header.SourceEasting, header.SourceNorthing);
        StationStatic source = SourceStation(header, m_model, sourceStatic);
        source.LocationValue = sourcePoint.Location;
        // The location comes from the point found on the line, but the line number still comes
        // from the header. CMP bins, further down, take both numbers from the header.
        Note(m_sources, source, LineCell(header.SourceLine, sourcePoint.Location));

        const LinePoint receiverPoint = *place(header.ReceiverEasting, header.ReceiverNorthing);
        StationStatic receiver = ReceiverStation(surface, m_model, receiverStatic);
        receiver.LocationValue = receiverPoint.Location;
        Note(m_receivers, receiver, LineCell(header.ReceiverLine, receiverPoint.Location));

        if (ItsReferenceDatum == Reference::Floating)
            NoteBin(LineCell(header.CmpLine, header.CmpLocation),
                    CmpRow(header, sourceStatic + receiverStatic));
        RecordDatumStatics(header, m_model.Datum, sourceStatic, receiverStatic, false);
    }
    return true;
}

void SbDatumStatics::EndOfData()
{
    // Comes before the cards are prepared, because with a floating datum their contents depend on
    // the settled bins.
    SettleFloatingDatum();
    if (m_dropped > 0)
        Console()->Warning(
            QString("%1: %2 traces were dead or lay off the line definition, and were left out.")
                .arg(GetName())
                .arg(m_dropped));
    if (!IsJobEnding() && WritesProducts())
        PrepareCards();
}
