/*
 * Bins the traces of each record by their midpoints and writes the bin numbers into the headers.
 * InitializeJob derives the grid, picks the header keys and opens the files, and ProcessRecord
 * then takes one of three paths: plain binning, records for a linked flex locations file, or
 * copies of the traces. Each path does its heavy work on local vectors, calls WaitForTurn, and
 * only then changes what the step's copies share, so ids, reports and the check for zero
 * coordinates follow the record order. FinalizeJob, on the one instance that is not a copy, closes
 * or commits the files and writes the coverage report.
 */
#include "steps/geometry/SbCmpBin.h"

#include "base/FileWriting.h"
#include "base/RecordBudget.h"
#include "base/SavingFile.h"
#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/geometry/FlexLocationsFile.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/Reports.h"
#include "steps/kit/SurveyBinGrid.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <map>

// MultiThread rests on the three binning methods leaving shared state alone until WaitForTurn has
// returned true. Details repeats the file extensions, headings and column order that are literals
// further down, so a change to either has to be made in both.
const StepInfo SbCmpBin::Info{
    .Code = 702,
    .Title = "CMP Binning",
    .Help = "GeometrySteps.html#CMPBinning",
    .Summary = "Gives every trace the CMP line and location of the bin of its midpoint on a grid of three "
               "corners, with flex binning into a flex locations file or into copies of the trace.",
    .MultiThread = true,
    .Details =
        "<p>A bin of a 3-D grid (<code>ItsSurveyDimension</code> 3) is the pair of its line and its location: "
        "the step writes the line into CMP line (key 4) and the location into CMP location (key 5), and "
        "writes the location into CMP (key 3) as well. CMP numbers therefore repeat on every line: a grid of "
        "15 lines of 72 locations has 72 values of CMP for its 1,080 bins. Gather, sort and stack 3-D data "
        "by CMP line and CMP location, never by CMP alone. Along a 2-D line CMP line is "
        "<code>FirstInline</code>, and CMP and CMP location hold the same number. A midpoint before the "
        "first line or the first location gets 0 in all three keys and is marked dead.</p>\n"
        "<p>Binned without flex or into flexed traces (<code>FlexTraces</code>), the grid has no last line "
        "or location: a midpoint beyond the line of corner 3 or the location of corner 2 keeps the numbers "
        "that the grid gives it and stays live, and a trace within its flex distance of those far sides is "
        "copied into the bins beyond them as well, while near the sides at corner 1 it is copied into no "
        "bin before the first line or location. A flex locations file (<code>FlexFile</code>) holds the "
        "grid alone, from the first line and location to those of corners 3 and 2: a trace whose own bin "
        "lies beyond them is marked dead and has no records, and a trace near the far sides has records in "
        "the bins up to them and none beyond, as none before the first.</p>\n"
        "<p>Unless <code>UseCMPXYs</code> is set, the step writes into Offset (key 10) the distance from the "
        "source to the receiver, which has no sign: an offset that an earlier step signed by the side of the "
        "receiver loses its sign here. The SEG-Y word takes the nearest whole metre. With "
        "<code>UseCMPXYs</code> the offset is left as it came in.</p>\n"
        "<p>Lines are numbered from corner 1 towards corner 3, <code>CrosslineDimension</code> apart; "
        "locations from corner 1 towards corner 2, <code>InlineDimension</code> apart. When a flow runs, "
        "the step bins by its own parameters and leaves the survey description as it is: the parameters "
        "of the survey description that this page says it writes, the grid's bin sizes among them, are "
        "written by its dialog alone, with the button of its Project updates group. A batch run of a flow "
        "whose grid differs from the survey description's therefore leaves that description's grid in "
        "place, and the steps after "
        "it look for the grid there: CMP Fold -3D Data needs the corners "
        "(<code>OriginEasting</code>, <code>OriginNorthing</code>, <code>CornerTwoEasting</code>, "
        "<code>CornerTwoNorthing</code>, <code>CornerThreeEasting</code>, <code>CornerThreeNorthing</code>), "
        "the bin sizes (<code>InlineBinSize</code>, <code>CrosslineBinSize</code>), the first numbers and "
        "increments, and the 3-D post-stack time and Stolt migrations the bin sizes. A flow made without the "
        "dialog "
        "needs a survey description that holds them, as the example project Cube has.</p>\n"
        "<p>Without flex binning the step can write two text files into the project's Survey folder, named "
        "after the input dataset's file up to its first dot. <code>OutputAsciiBinningFile</code> writes "
        "<code>NAME.Binning</code>, as the records pass: a line <code>KAJ Binning File - Created on :</code> "
        "with the date and time, the line <code>FFID CHAN CMPLINE CMPLOC FOLD DEADTRACE</code>, and one line "
        "a trace of its field file, channel, CMP line, CMP location and fold, whole numbers apart by one "
        "blank (the sixth heading has no column). <code>OutputAsciiCoverageFile</code> writes "
        "<code>NAME.Coverage</code> at the job's end: a line <code>KAJ Coverage File - Created on :</code> "
        "with the date and time, the line <code>CMPLINE CMPLOC X Y FOLD</code>, and one line a bin, in order "
        "of CMP line and then CMP location: the line and location, the easting and northing of the midpoint "
        "of the bin's first trace with six decimals, and the number of its traces. A trace before the grid's "
        "first line or location counts with the numbers that the grid gives it, in both files.</p>",
    .WritesFiles = true,
    .SurveyReads =
        "StartLineEasting StartLineNorthing EndLineEasting EndLineNorthing LineNumber LineAzimuth FirstMidpoint "
        "MidpointIncrement MidpointDimension " STEPBOARD_SURVEY_GRID_READS
        " InlineSine InlineCosine BinDefinition",
    .SurveyWrites =
        "SurveyDimension StartLineEasting StartLineNorthing EndLineEasting EndLineNorthing LineNumber LineAzimuth "
        "FirstMidpoint MidpointIncrement MidpointDimension InlineSine InlineCosine OriginEasting OriginNorthing "
        "CornerTwoEasting CornerTwoNorthing CornerThreeEasting CornerThreeNorthing CornerFourEasting "
        "CornerFourNorthing InlineBinSize CrosslineBinSize FirstInline InlineIncrement FirstCrossline "
        "CrosslineIncrement SurveyOrientationMethod BinDefinition InlineAzimuth CrosslineAzimuth InlineRange "
        "CrosslineRange InlineOffset CrosslineOffset CoordinateOrientation",
};

namespace {

// The running total of one bin for the coverage file. It is the mapped value in Shared::Coverage,
// under the pair of line and location.
struct CoverageBin
{
    double Easting = 0; ///< Of the bin's first trace.
    double Northing = 0;
    // Zero marks an entry that the map has only just created, which is how BinRegularly recognises
    // the bin's first trace.
    int Fold = 0;
};

constexpr double MostBinFlex = 10000;
constexpr double MostOffsetFlex = 100;

// Heads both text files with the local time of the call: the start of the job for the binning
// file, its end for the coverage file.
QString DateLine(const char* heading)
{
    return heading + QDateTime::currentDateTime().toString(Qt::TextDate) + '\n';
}

} // namespace

// What the step's copies share. Everything but the flex step is changed only in a record's turn.
struct SbCmpBin::Shared
{
    // Not owned. It stays null unless OpenFlexFile has succeeded, and FinalizeJob takes a non-null
    // value to mean that a flex file has to be closed.
    SbFlexLocations* Flex = nullptr;
    // The id given last. It starts from the record count in the flex file's header, so the first
    // live trace gets that count plus one.
    std::int32_t LastTraceId = 0;
    // Null unless plain binning writes its report. BinRegularly tests this pointer and not the
    // parameter, so a row is built only when there is an open file to take it.
    std::unique_ptr<SavingFile> BinningFile;
    // The ordering of the map, by line and then by location, is the row order of the coverage
    // file. An entry exists only for a bin that a trace has fallen into.
    std::map<std::pair<int, int>, CoverageBin> Coverage;
    // Turns false at the first midpoint away from the origin and is not set again, so zero
    // coordinates later in the survey are not counted.
    bool ZeroCheckActive = true;
    int ZeroTraces = 0;
};

void SbCmpBin::Describe(ParameterTable& table)
{
    Grid.Describe(
        table, {2}, {},
        [&] {
            table.Add("LineAzimuth", LineAzimuth,
                      "azimuth of a 2-D line, degrees; kept, it has no effect on the binning");
        },
        false);
    table.Add("UseCMPXYs", UseCMPXYs, "take the midpoint and offset from the CMP coordinates and offset");
    table.Add("FlexTraces", FlexTraces, "copy every trace into each bin of its flex neighbourhood");
    table.Add("FlexFile", FlexPort, "write each trace's flex bins to the linked flex locations file");
    table.Add("OutputAsciiBinningFile", OutputAsciiBinningFile, "without flex: write the binning file");
    table.Add("OutputAsciiCoverageFile", OutputAsciiCoverageFile, "without flex: write the coverage file");
    // A flex of 10000 per cent reaches 50 bins to each side; one of the whole offset, half of it.
    table.Add("InlineFlexPcent", InlineFlexPcent, "flex across lines, per cent of a bin")
        .Between(0, MostBinFlex);
    table.Add("CrosslineFlexPcent", CrosslineFlexPcent, "flex across locations, per cent of a bin")
        .Between(0, MostBinFlex);
    table.Add("InlineOffsetPcentFlex", InlineOffsetPcentFlex, "flex across lines, per cent of the offset")
        .Between(0, MostOffsetFlex);
    table
        .Add("CrosslineOffsetPcentFlex", CrosslineOffsetPcentFlex,
             "flex across locations, per cent of the offset")
        .Between(0, MostOffsetFlex);
    table.Add("SetUserBinHeaders", SetUserBinHeaders,
              "flex file: write line and location into the two keys below instead");
    table.Add("UserLineHeader", UserLineHeader, "key code that receives the line");
    table.Add("UserLocHeader", UserLocHeader, "key code that receives the location");
    DescribeFlexLocationsFile(table, *this, FlexPort);
}

// The name ends at the first dot, not the last: line7.part1.dat and line7.part2.dat both give
// line7, and so the same report path.
QString SbCmpBin::ReportPath(const QString& extension) const
{
    const QString name = QFileInfo(InputData().SourceFileName()).fileName().section('.', 0, 0);
    return Project()->GetSurveyDirectory() + "/" + name + extension;
}

// Tells corners that were never entered from corners that cannot form a grid. The defaults share
// one easting, so equal eastings stand for unset corners; three such corners would lie on one
// north-south line and span no area in any case.
bool SbCmpBin::CheckGrid()
{
    if (Grid.X1 == Grid.X2 && Grid.X2 == Grid.X3)
        return Fail("Survey Corners have not been set.  Provide survey corners and resubmit.");
    if (const QString objection = Grid.CornersObjection(); !objection.isEmpty())
        return Refuse(objection);
    return true;
}

// The numbers of the far corners fit a header's word, and a negative increment is read by its magnitude.
bool SbCmpBin::CheckNumbers(const BinPosition& corner2, const BinPosition& corner3)
{
    const bool isLine = Grid.ItsSurveyDimension == 2;
    if (const QString objection = Grid.NumbersObjection(corner2, corner3); !objection.isEmpty())
        return Refuse(objection);
    // The objection above is checked on every instance, while the warnings below come from the
    // original alone, so the console shows them once and not once a thread.
    if (IsCopy())
        return true;
    // The magnitude is formed in double because the lowest value of a signed integer has no
    // positive counterpart in its own type.
    if (Grid.CrosslineIncrement < 0)
        Console()->Warning(
            QString("CrosslineIncrement %1 is taken by its magnitude: location numbers grow from "
                    "corner 1 towards corner 2 by %2")
                .arg(Grid.CrosslineIncrement)
                .arg(-static_cast<double>(Grid.CrosslineIncrement)));
    // A 2-D line has the single line number FirstInline, so the sign of its line increment changes
    // nothing worth a warning.
    if (!isLine && Grid.InlineIncrement < 0)
        Console()->Warning(
            QString("InlineIncrement %1 is taken by its magnitude: line numbers grow from corner "
                    "1 towards corner 3 by %2")
                .arg(Grid.InlineIncrement)
                .arg(-static_cast<double>(Grid.InlineIncrement)));
    return true;
}

// Runs on the original and on each copy. The grid, the last numbers, the keys and the shared
// pointer are members of the instance, so they must be set before the early return for copies;
// whatever claims or opens a file comes after it and happens once.
bool SbCmpBin::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Comes first because ReportPath dereferences the project without a test of its own.
    if (!Project())
        return Refuse("the step needs a project");
    if (!CheckGrid())
        return false;
    const bool isLine = Grid.ItsSurveyDimension == 2;
    // A 2-D line has no extent across itself, so corner 1 is passed in the place of the third
    // corner.
    m_grid = Grid.Derive(isLine ? QPointF(Grid.X1, Grid.Y1) : QPointF(Grid.X3, Grid.Y3));
    Grid.Stamp(DescribeOutput().Description(), m_grid);

    // The numbers of the last line and location, at corners 3 and 2.
    const BinPosition corner2 = ConvertToBinGrid(Grid.X2, Grid.Y2, m_grid);
    const BinPosition corner3 = ConvertToBinGrid(Grid.X3, Grid.Y3, m_grid);
    if (!CheckNumbers(corner2, corner3))
        return false;
    // Without the nudge towards the higher number that ConvertToBinGrid gives a point on a bin's edge.
    const auto unnudged = [](double number, double increment) {
        return number - 0.00001 * std::abs(increment);
    };
    // The last line and location are read only on the path of the flex file, where they cut
    // neighbourhoods and kill traces. The other two modes do not look at them, which is why their
    // bins run on past the far corners.
    m_lastLine = isLine ? Grid.FirstInline : BinNumberOf(unnudged(corner3.Line, m_grid.LineIncrement));
    m_lastLocation = BinNumberOf(unnudged(corner2.Location, m_grid.LocationIncrement));

    // With user keys the CMP key and the location key are the same key, so BinIntoFlexFile writes
    // the location there twice and leaves the usual CMP keys as they came in, unless the user
    // picked one of those. The other modes write the usual header fields directly and are not
    // touched by this choice.
    const bool userKeys = FlexFile() && SetUserBinHeaders;
    m_lineKey = userKeys ? UserLineHeader : TraceHeaderKey::CmpLine;
    m_locationKey = userKeys ? UserLocHeader : TraceHeaderKey::CmpLocation;
    m_cmpKey = userKeys ? UserLocHeader : TraceHeaderKey::Cmp;
    // Copying changes the number of traces, so BinIntoFlexTraces fills the output itself through
    // AddTrace, whereas the other modes edit the traces that the output already has. The flex file
    // is tested first here, as in ProcessRecord, and wins when both modes are on.
    if (!FlexFile() && FlexTraces)
        SetOutputRule(OutputRule::Shaped);

    // Has to precede the return for copies, since every instance goes through this pointer when it
    // processes a record.
    m_shared = &SbProcessingStep::Shared<Shared>();
    if (IsCopy())
        return true;
    if (FlexFile())
        return OpenFlexFile();
    // The coverage file is written only at the end of the job, but it is claimed here so that a
    // refusal stops the job before any record has been binned.
    if (OutputAsciiCoverageFile && !FlexTraces && !Reports::ClaimFile(*this, ReportPath(".Coverage")))
        return false;
    if (OutputAsciiBinningFile && !FlexTraces) {
        if (!Reports::ClaimFile(*this, ReportPath(".Binning")))
            return false;
        // The file stays in a local until it is open and has its two heading lines, so a failed
        // open leaves the shared pointer null and FinalizeJob has nothing to commit.
        auto file = std::make_unique<SavingFile>(ReportPath(".Binning"));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Text))
            return Fail("The binning file could not be opened!");
        file->write(DateLine("KAJ Binning File - Created on :").toUtf8());
        file->write("FFID CHAN CMPLINE CMPLOC FOLD DEADTRACE\n");
        m_shared->BinningFile = std::move(file);
    }
    return true;
}

// Opens the linked flex locations file and writes the description of the grid into it. The shared
// pointer is set last, after everything that can fail.
bool SbCmpBin::OpenFlexFile()
{
    // The cast gives null both when nothing is linked and when the linked step is of another kind,
    // so one message covers the two cases.
    auto* const flex = dynamic_cast<SbFlexLocations*>(LinkedCardStep(FlexPort));
    if (!flex)
        return Refuse("FlexFile is on, but no flex locations step is linked to its port");
    const QFileInfo file(flex->GetFileName());
    if (flex->FileName.isEmpty() || !file.dir().exists())
        return Fail(CardLink::Missing(CardLink::NoFile, *flex));
    // A failed open has two causes that are told apart afterwards: if the step reports that it is
    // open, something else in the flow holds it already; otherwise the job fails without a text
    // from here.
    if (!flex->OpenFile())
        return flex->IsOpen() ? Fail(QString("%1 is open already.").arg(flex->GetName())) : FailJob();

    // The word inline changes its sense between these fields. The inline bin size is the spacing
    // of locations along a line, while the inline flex percentages widen a trace's reach across
    // lines, as NeighbourhoodOf applies them.
    const FlexFileInfo info{.SurveyDimension = Grid.ItsSurveyDimension,
                            .BinDefinition = static_cast<std::int32_t>(Grid.CoordinateDefinition),
                            .OriginEasting = Grid.X1,
                            .OriginNorthing = Grid.Y1,
                            .InlineSine = m_grid.Sine,
                            .InlineCosine = m_grid.Cosine,
                            .FirstInline = Grid.FirstInline,
                            .FirstCrossline = Grid.FirstCrossline,
                            .InlineBinSize = static_cast<float>(m_grid.LocationSpacing),
                            .CrosslineBinSize = static_cast<float>(m_grid.LineSpacing),
                            .InlineIncrement = static_cast<float>(Grid.InlineIncrement),
                            .CrosslineIncrement = static_cast<float>(Grid.CrosslineIncrement),
                            .InlineBinFlexPcent = InlineFlexPcent,
                            .CrosslineBinFlexPcent = CrosslineFlexPcent,
                            .InlineOffsetPcentFlex = InlineOffsetPcentFlex,
                            .CrosslineOffsetPcentFlex = CrosslineOffsetPcentFlex};
    // The stream must be closed here, because the shared pointer is still null and FinalizeJob
    // would not find the file.
    if (!flex->WriteFileInfo(info)) {
        flex->CloseStream();
        return Fail(QString("%1 could not be written to.  Correct and resubmit.").arg(flex->GetName()));
    }
    m_shared->Flex = flex;
    m_shared->LastTraceId = flex->FileHeader.RecordCount;
    return true;
}

// Declares the keys that InitializeJob chose, so it relies on that having run: before it, the
// members still name the usual CMP keys. GatherIndex is added for the flex file alone, where it
// carries the id that ties a trace to its records.
void SbCmpBin::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    if (FlexFile())
        keys.DeclareAddedKey(GatherIndex);
    for (const TraceHeaderKey key : {m_cmpKey, m_lineKey, m_locationKey, Offset, CmpEasting, CmpNorthing})
        keys.DeclareAddedKey(key);
}

// Without UseCMPXYs, a source at (1000, 2000) and a receiver at (1300, 2400) give the midpoint
// (1150, 2200) and the offset 500, the length of (300, 400). The methods call this before they
// change a header and carry the result along.
SbCmpBin::Midpoint SbCmpBin::MidpointOf(const SeismicTrace& trace) const
{
    const TraceHeaderValues& header = trace.Header;
    if (UseCMPXYs)
        return {header.CmpEasting, header.CmpNorthing, header.Offset};
    return {(header.SourceEasting + header.ReceiverEasting) / 2,
            (header.SourceNorthing + header.ReceiverNorthing) / 2,
            std::hypot(header.SourceEasting - header.ReceiverEasting,
                       header.SourceNorthing - header.ReceiverNorthing)};
}

// With UseCMPXYs the values were read from these same header fields, so there is nothing to write
// back.
void SbCmpBin::PutMidpoint(SeismicTrace& trace, const Midpoint& midpoint) const
{
    if (UseCMPXYs)
        return;
    trace.Header.Offset = midpoint.Offset;
    trace.Header.CmpEasting = midpoint.Easting;
    trace.Header.CmpNorthing = midpoint.Northing;
}

// Stops a survey whose coordinates were never filled in. It must run within the record's turn,
// since its count goes across records. With the limit of 1000, 999 leading traces at the origin
// followed by one real midpoint pass and end the check, while a thousandth in a row from the start
// fails the job. Flexed copies are not counted, as there is one midpoint for each input trace.
bool SbCmpBin::CountZeroMidpoints(const std::vector<Midpoint>& midpoints)
{
    for (const Midpoint& midpoint : midpoints) {
        // Once the check is over, each later record leaves at its first trace, so the check costs
        // next to nothing.
        if (!m_shared->ZeroCheckActive)
            return true;
        if (midpoint.Easting != 0 || midpoint.Northing != 0) {
            m_shared->ZeroCheckActive = false;
        } else if (++m_shared->ZeroTraces >= SurveyLimitOfZeroTraces) {
            return Fail(QString("The trace header %1 Eastings and Northings header values are zero.  Please "
                                "correct headers and resubmit.")
                            .arg(UseCMPXYs ? "CMP" : "Source and Receiver"));
        }
    }
    return true;
}

bool SbCmpBin::ProcessRecord()
{
    if (FlexFile())
        return BinIntoFlexFile();
    if (FlexTraces)
        return BinIntoFlexTraces();
    return BinRegularly();
}

// Bins each trace into exactly one bin. Numbers, headers and report rows are made before the turn;
// the zero check, the file write and the coverage totals come within it.
bool SbCmpBin::BinRegularly()
{
    const bool centres = Grid.CoordinateDefinition == CornerBinGrid::Corners::BinCentres;
    std::vector<Midpoint> midpoints;
    QString rows;
    std::vector<std::pair<std::pair<int, int>, Midpoint>> bins;
    for (SeismicTrace& trace : Output()) {
        const Midpoint midpoint = MidpointOf(trace);
        midpoints.push_back(midpoint);
        const BinPosition position = ConvertToBinGrid(midpoint.Easting, midpoint.Northing, m_grid);
        // When the corners are bin centres, bin k reaches from k - 0.5 to k + 0.5, and adding a
        // half moves it to the span [k, k + 1). A position of 12.7 then becomes 13.2 and falls
        // into bin 13; with corners on bin edges it falls into bin 12.
        const double shift = centres ? 0.5 : 0;
        // On a 2-D line the distance of a midpoint from the line is ignored, however large it is.
        const int line = Grid.ItsSurveyDimension == 2 ? Grid.FirstInline : BinNumberOf(position.Line + shift);
        const int location = BinNumberOf(position.Location + shift);

        TraceHeaderValues& header = trace.Header;
        // Rows are collected as text for the whole record and written in one go later, because the
        // file itself may only be touched in the record's turn.
        if (m_shared->BinningFile)
            rows += QString("%1 %2 %3 %4 %5\n")
                        .arg(header.FieldFile)
                        .arg(header.Channel)
                        .arg(line)
                        .arg(location)
                        .arg(header.Fold);
        bins.push_back({{line, location}, midpoint});
        if (Grid.IsBeforeGrid({double(line), double(location)})) {
            header.CmpLine = header.Cmp = header.CmpLocation = 0;
            header.TraceType = 2;
        } else {
            header.CmpLine = line;
            header.Cmp = header.CmpLocation = location;
        }
        PutMidpoint(trace, midpoint);
    }

    // Rows in the file, and the choice of a bin's first trace below, depend on records arriving
    // here in order. A false result, from either call, ends the record before any report has been
    // changed.
    if (!WaitForTurn() || !CountZeroMidpoints(midpoints))
        return false;
    if (m_shared->BinningFile && m_shared->BinningFile->write(rows.toUtf8()) < 0)
        return Fail(
            QString("The binning file could not be written: %1").arg(m_shared->BinningFile->errorString()));
    if (OutputAsciiCoverageFile) {
        for (const auto& [bin, midpoint] : bins) {
            CoverageBin& coverage = m_shared->Coverage[bin];
            // The look-up creates a missing bin with a fold of 0. The increment yields the old
            // value, so the first trace stores its midpoint with a fold of 1 and later ones only
            // add to the count: three traces leave a fold of 3 and the midpoint of the first.
            if (coverage.Fold++ == 0)
                coverage = {midpoint.Easting, midpoint.Northing, 1};
        }
    }
    return true;
}

SbCmpBin::Neighbourhood SbCmpBin::NeighbourhoodOf(const Midpoint& midpoint) const
{
    const bool isLine = Grid.ItsSurveyDimension == 2;
    const double shift = Grid.CoordinateDefinition == CornerBinGrid::Corners::BinCentres ? 0.5 : 0;
    BinPosition coordinates = ConvertToBinGrid(midpoint.Easting, midpoint.Northing, m_grid);
    coordinates = {coordinates.Line + shift, coordinates.Location + shift};

    // Half-widths in bins; the offset's share counts where it is larger.
    float lineFlex = InlineFlexPcent * 0.005F;
    float locationFlex = CrosslineFlexPcent * 0.005F;
    // The offset's share is a length, so it is divided by the bin spacing to become a number of
    // bins. At 2 per cent, an offset of 1500 and a line spacing of 25, it is 2 * 0.005 * 1500 / 25
    // = 0.6 bins, which replaces a half-width of 0.5 from the bin percentage.
    if (InlineOffsetPcentFlex > 0 || CrosslineOffsetPcentFlex > 0) {
        const double offset = midpoint.Offset;
        lineFlex =
            std::max<float>(lineFlex, InlineOffsetPcentFlex * 0.005 * offset / std::abs(m_grid.LineSpacing));
        locationFlex = std::max<float>(locationFlex, CrosslineOffsetPcentFlex * 0.005 * offset /
                                                         std::abs(m_grid.LocationSpacing));
    }

    Neighbourhood bins{.Coordinates = coordinates,
                       .HomeLine = isLine ? Grid.FirstInline : BinNumberOf(coordinates.Line),
                       .HomeLocation = BinNumberOf(coordinates.Location)};
    bins.FirstLine =
        isLine ? Grid.FirstInline : std::max(BinNumberOf(coordinates.Line - lineFlex), Grid.FirstInline);
    bins.LastLine = isLine ? Grid.FirstInline : BinNumberOf(coordinates.Line + lineFlex);
    bins.FirstLocation = std::max(BinNumberOf(coordinates.Location - locationFlex), Grid.FirstCrossline);
    bins.LastLocation = BinNumberOf(coordinates.Location + locationFlex);
    // A flex file holds the bins of the grid alone, to the line of corner 3 and the location of corner 2,
    // as it holds only the traces whose own bin lies there. Flexed traces, as binned ones, go beyond them.
    if (FlexFile()) {
        bins.LastLine = std::min(bins.LastLine, m_lastLine);
        bins.LastLocation = std::min(bins.LastLocation, m_lastLocation);
    }
    return bins;
}

// Appends one record for each bin of the neighbourhood, so the number added equals Count, which
// the caller's budget relies on. TraceId is left for BinIntoFlexFile to fill in, since ids are
// given out only in the record's turn.
void SbCmpBin::AddFlexRecords(const Neighbourhood& bins, const Midpoint& midpoint, const SeismicTrace& trace,
                              std::vector<FlexRecord>& records) const
{
    const bool isLine = Grid.ItsSurveyDimension == 2;
    for (int line = bins.FirstLine; line <= bins.LastLine; ++line) {
        for (int location = bins.FirstLocation; location <= bins.LastLocation; ++location) {
            // Distances are in bins, not in map units, and run to the bin's centre at k + 0.5.
            const float lineDistance = std::abs(static_cast<float>(line + 0.5 - bins.Coordinates.Line));
            const float locationDistance =
                std::abs(static_cast<float>(location + 0.5 - bins.Coordinates.Location));
            float outside = locationDistance;
            if (!isLine) {
                const float beyondLine = std::max(lineDistance - 0.5F, 0.0F);
                const float beyondLocation = std::max(locationDistance - 0.5F, 0.0F);
                outside = std::hypot(beyondLine, beyondLocation);
            }
            records.push_back(
                {.FlexFlag = line == bins.HomeLine && location == bins.HomeLocation ? 0 : 1,
                 .CmpLine = bins.HomeLine,
                 .CmpLocation = static_cast<float>(bins.HomeLocation),
                 .BinLine = (line - bins.HomeLine) * Grid.InlineIncrement + bins.HomeLine,
                 .BinLocation = static_cast<float>((location - bins.HomeLocation) * Grid.CrosslineIncrement +
                                                   bins.HomeLocation),
                 .CentreDistance = isLine ? locationDistance : std::hypot(lineDistance, locationDistance),
                 .EdgeDistance = outside,
                 .Offset = static_cast<float>(midpoint.Offset),
                 .FieldFileId = trace.Header.FieldFile});
        }
    }
}

QString SbCmpBin::FlexRowsText() const
{
    return QString("InlineFlexPcent %1, CrosslineFlexPcent %2, InlineOffsetPcentFlex %3 and "
                   "CrosslineOffsetPcentFlex %4")
        .arg(InlineFlexPcent)
        .arg(CrosslineFlexPcent)
        .arg(InlineOffsetPcentFlex)
        .arg(CrosslineOffsetPcentFlex);
}

// Makes two passes before the turn: the first only measures, so that too wide a flex is refused
// before memory is taken, and the second writes headers and builds records. Ids are filled in and
// the records are written within the turn.
bool SbCmpBin::BinIntoFlexFile()
{
    std::vector<Midpoint> midpoints;
    std::vector<Neighbourhood> neighbourhoods;
    double flexRecords = 0;
    for (const SeismicTrace& trace : Output()) {
        midpoints.push_back(MidpointOf(trace));
        neighbourhoods.push_back(NeighbourhoodOf(midpoints.back()));
        // Counts every trace that came in alive, including those that the second pass kills for
        // lying off the grid. The sum is therefore an upper bound of the records, which suits both
        // the limit and the reserve below.
        if (!trace.IsDead())
            flexRecords += neighbourhoods.back().Count();
    }
    constexpr qint64 recordBytes = sizeof(FlexRecord);
    if (flexRecords > static_cast<double>(RecordBudgetBytes / recordBytes))
        return Fail(QString("%1 flex record %2's %3 traces into %4 bins, %5 MiB of flex records, beyond the "
                            "limit of %6 MiB for one record")
                        .arg(FlexRowsText())
                        .arg(Input().RecordNumber)
                        .arg(Output().TraceCount())
                        .arg(flexRecords, 0, 'f', 0)
                        .arg(flexRecords * recordBytes / (1 << 20), 0, 'f', 1)
                        .arg(RecordBudgetBytes >> 20));

    std::vector<FlexRecord> records;
    records.reserve(static_cast<std::size_t>(flexRecords));
    // Remembers how many consecutive entries of the record vector belong to each trace, so that
    // the ids can be handed out later without binning again.
    std::vector<int> recordsOfTrace;
    for (int index = 0; SeismicTrace & trace : Output()) {
        // The records of a wide flex take long: a stop is felt between the traces.
        if (GivesUpRecord())
            return false;
        const Midpoint& midpoint = midpoints[index];
        const Neighbourhood& bins = neighbourhoods[index++];
        TraceHeaderValues& header = trace.Header;
        // The line and the location are judged apart: a trace with a good line and a location off
        // the grid keeps its line number, gets 0 for the location, and is dead all the same.
        if (bins.HomeLine < Grid.FirstInline || bins.HomeLine > m_lastLine) {
            header.SetValue(m_lineKey, 0);
            header.TraceType = 2;
        } else {
            header.SetValue(m_lineKey, bins.HomeLine);
        }
        if (bins.HomeLocation < Grid.FirstCrossline || bins.HomeLocation > m_lastLocation) {
            header.SetValue(m_locationKey, 0);
            header.SetValue(m_cmpKey, 0);
            header.TraceType = 2;
        } else {
            header.SetValue(m_locationKey, bins.HomeLocation);
            header.SetValue(m_cmpKey, bins.HomeLocation);
        }
        PutMidpoint(trace, midpoint);
        const size_t before = records.size();
        // Tested after the header changes above, so a trace that was just killed adds no records
        // either.
        if (!trace.IsDead())
            AddFlexRecords(bins, midpoint, trace, records);
        recordsOfTrace.push_back(static_cast<int>(records.size() - before));
        // Clears whatever id came in. Live traces get theirs in the turn, and dead ones keep this
        // 0.
        header.GatherIndex = 0;
    }

    if (!WaitForTurn() || !CountZeroMidpoints(midpoints))
        return false;
    // Ids follow the record order, so that they are the same at any thread count.
    auto record = records.begin();
    // Dead traces use up neither an id nor an entry, which keeps the iterator in step with the
    // traces. If the last id was 40 and three traces have 3 records, none because dead, and 2
    // records, then the first three entries get 41 and the next two get 42.
    for (int index = 0; SeismicTrace & trace : Output()) {
        if (trace.IsDead()) {
            ++index;
            continue;
        }
        trace.Header.GatherIndex = ++m_shared->LastTraceId;
        for (int count = 0; count < recordsOfTrace[index]; ++count, ++record)
            record->TraceId = trace.Header.GatherIndex;
        ++index;
    }
    if (!records.empty() && !m_shared->Flex->WriteRecords(records))
        return FailJob();
    return true;
}

// Builds the output from the input, one copy for each bin of a trace's neighbourhood, the home bin
// among them. Unlike the flex file path it does not look at IsDead, so dead input traces are
// counted and copied too.
bool SbCmpBin::BinIntoFlexTraces()
{
    std::vector<Midpoint> midpoints;
    std::vector<Neighbourhood> neighbourhoods;
    double copies = 0;
    for (const SeismicTrace& input : Input()) {
        midpoints.push_back(MidpointOf(input));
        neighbourhoods.push_back(NeighbourhoodOf(midpoints.back()));
        // An empty neighbourhood still counts as one, because the trace goes out once as a dead
        // copy.
        copies += std::max(neighbourhoods.back().Count(), 1.0);
    }
    // Each copy holds its header beside its samples: short traces are mostly header.
    constexpr qint64 headerBytes = sizeof(SeismicTrace);
    // The sample count is widened first, so the product is formed in 64 bits.
    const qint64 traceBytes = qint64{SamplesPerTrace()} * RecordSampleBytes + headerBytes;
    if (copies > static_cast<double>(RecordBudgetBytes / traceBytes))
        return Fail(
            QString("%1, flexing record %2's %3 traces, make a record of %4 traces of %5 samples with "
                    "their headers, %6 MiB, beyond the limit of %7 MiB for one record")
                .arg(FlexRowsText())
                .arg(Input().RecordNumber)
                .arg(Input().TraceCount())
                .arg(copies, 0, 'f', 0)
                .arg(SamplesPerTrace())
                .arg(copies * static_cast<double>(traceBytes) / (1 << 20), 0, 'f', 1)
                .arg(RecordBudgetBytes >> 20));

    for (int index = 0; const SeismicTrace& input : Input()) {
        // The copies of a wide flex take long: a stop is felt between the traces.
        if (GivesUpRecord())
            return false;
        const Midpoint& midpoint = midpoints[index];
        const Neighbourhood& bins = neighbourhoods[index++];
        // Reached when the flex range does not touch the grid on its near sides. The trace is
        // kept, dead and with zeroed keys, so every input trace leaves at least one trace in the
        // output.
        if (bins.IsEmpty()) {
            SeismicTrace& trace = Output().AddTrace(input);
            trace.Header.CmpLine = trace.Header.CmpLocation = trace.Header.Cmp = 0;
            trace.Header.TraceType = 2;
            PutMidpoint(trace, midpoint);
            continue;
        }
        for (int line = bins.FirstLine; line <= bins.LastLine; ++line) {
            for (int location = bins.FirstLocation; location <= bins.LastLocation; ++location) {
                SeismicTrace& trace = Output().AddTrace(input);
                trace.Header.CmpLine =
                    static_cast<float>((line - bins.HomeLine) * Grid.InlineIncrement + bins.HomeLine);
                trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(
                    (location - bins.HomeLocation) * Grid.CrosslineIncrement + bins.HomeLocation);
                PutMidpoint(trace, midpoint);
            }
        }
    }

    if (!WaitForTurn() || !CountZeroMidpoints(midpoints))
        return false;
    // Done within the turn, so the traces of earlier records are numbered before these.
    for (SeismicTrace& trace : Output())
        trace.AssignTraceNumber();
    return true;
}

// Called once, at the end of the job, when the totals are complete. The callback only writes and
// reports its success; the path and the handling of the file are left to ReplaceFile.
bool SbCmpBin::WriteCoverage()
{
    Console()->Message(" ");
    Console()->Message("Building coverage ASCII file...");
    const QString path = ReportPath(".Coverage");
    const FileResult written = ReplaceFile(path, [this](QIODevice& device) {
        QTextStream out(&device);
        out << DateLine("KAJ Coverage File - Created on :") << "CMPLINE CMPLOC X Y FOLD\n";
        // Fixed notation with six decimals keeps large coordinates whole: the stream's own default
        // of six significant digits would turn 1234567.5 into 1.23457e+06.
        for (const auto& [bin, coverage] : m_shared->Coverage)
            out << bin.first << ' ' << bin.second << ' ' << QString::number(coverage.Easting, 'f', 6) << ' '
                << QString::number(coverage.Northing, 'f', 6) << ' ' << coverage.Fold << '\n';
        // The stream buffers its text, so a failed write may show in its status only after the
        // flush.
        out.flush();
        return out.status() == QTextStream::Ok;
    });
    if (!written)
        return Fail(
            QString("The coverage file could not be opened! %1: %2").arg(Printable(path), written.Reason));
    return true;
}

// Ends the job's files on the original instance. A job with a flex file leaves early, as it has
// neither of the two text reports.
void SbCmpBin::FinalizeJob()
{
    if (IsCopy())
        return;
    const bool writes = WritesProducts();
    if (SbFlexLocations* const flex = m_shared->Flex) {
        m_shared->Flex = nullptr;
        // When the products are not to be written, the stream is closed and the file header is
        // left without the group interval.
        if (!writes) {
            flex->CloseStream();
            return;
        }
        flex->FileHeader.DatasetOffsetInterval = Output().Dataset->GroupInterval;
        if (!flex->CloseFile())
            FailJob();
        return;
    }
    // Moving the pointer into the condition limits the file's life to this statement: it is
    // committed here or destroyed uncommitted, and the shared pointer is null afterwards.
    if (std::unique_ptr<SavingFile> binning = std::move(m_shared->BinningFile); binning && writes) {
        if (!binning->commit())
            Fail(QString("The binning file %1 could not be written: %2")
                     .arg(binning->Target(), binning->errorString()));
    }
    // The same conditions as for the claim in InitializeJob, so the file is not written without
    // having been claimed.
    if (writes && OutputAsciiCoverageFile && !FlexTraces)
        WriteCoverage();
}
