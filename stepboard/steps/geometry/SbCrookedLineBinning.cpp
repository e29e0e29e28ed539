/*
 * Assigns the traces of a 2-D crooked line to bins along that line. InitializeJob loads the line
 * definition into m_line and derives the output grid from the line's start and direction.
 * ProcessRecord then asks m_line for the bins of each live trace's source-receiver midpoint, and
 * AddBinned writes one output trace per bin found. With flex binning a trace can therefore come
 * out several times, and a trace without a bin adds nothing.
 */
#include "steps/geometry/SbCrookedLineBinning.h"

#include "engine/ParameterTable.h"

const StepInfo SbCrookedLineBinning::Info{
    .Code = 705,
    .Title = "Crooked Line Binning",
    .Help = "GeometrySteps.html#CrookedLineBinning",
    .Summary = "Gives every live trace the number and coordinates of the crooked-line bin that holds its "
               "midpoint, with flex binning also of its neighbours, and leaves out traces in no bin.",
    .MultiThread = true,
    .SurveyReads = "InlineDimension CrosslineDimension FirstCrossline",
    .SurveyWrites = "InlineDimension CrosslineDimension FirstCrossline",
};

SbCrookedLineBinning::SbCrookedLineBinning() : SbProcessingStep(Info) {}

void SbCrookedLineBinning::Describe(ParameterTable& table)
{
    Line.DescribeSpacing(table, CrookedLineParameters::WidthRule::AcrossTheLine);
    Line.DescribeFirstMidpoint(table);
    table.Add("BinSourceLocations", Line.BinSourceLocations,
              "the source coordinates become those given to the CMP");
    table.Add("BinReceiverLocations", Line.BinReceiverLocations,
              "the receiver coordinates become those given to the CMP");
    table.Add("UseLineCoordinates", Line.UseLineCoordinates,
              "the CMP takes the coordinates of the bin centre, else those of the midpoint");
    table.Add("UseMidpointCoordinates", Line.UseMidpointCoordinates, "the alternative to UseLineCoordinates");
    table.Add("FlexBin", FlexBin, "also put each trace into the neighbouring bins that flex binning widens");
    // The percentage is an increase: 0 leaves a neighbouring bin at the interval, 100 makes it
    // twice as long, and a negative value would shorten it.
    table
        .Add("InlineFlexPcent", InlineFlexPcent,
             "how much longer a neighbouring bin becomes, percent of the interval")
        .AtLeast(0);
}

bool SbCrookedLineBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The line has to be loaded before its start and direction can be asked for. Either failure
    // ends the setup before the output description is touched.
    if (!m_line.Load(
            *this, Line,
            "Crooked line binning requires a line definition file. Please select the appropriate line "
            "defnition file."))
        return false;
    const std::optional<LineStart> start = m_line.LineStartAndDirection();
    if (!start) {
        Console()->Error("Crooked line coordinates are not set.", false);
        return FailJob();
    }

    SeismicData& output = DescribeOutput();
    output.Dimension = 2;
    BinGrid& grid = output.Grid;
    grid.OriginEasting = start->Easting;
    grid.OriginNorthing = start->Northing;
    grid.FirstLine = 1;
    grid.FirstLocation = Line.FirstMidpoint;
    grid.LocationSpacing = Line.MidpointInterval;
    grid.LineSpacing = Line.LineWidth;
    // A direction of north 1, east 0 gives cosine 1 and sine 0; north 0, east 1 gives cosine 0 and
    // sine -1.
    grid.Cosine = start->DirectionNorth;
    grid.Sine = -start->DirectionEast;
    SetOutputRule(OutputRule::Shaped);
    return true;
}

void SbCrookedLineBinning::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    for (const TraceHeaderKey key :
         {Cmp, CmpLocation, CmpLine, CmpEasting, CmpNorthing, UserDefined11, UserDefined12})
        keys.DeclareAddedKey(key);
    // The source and receiver keys depend on the same two switches under which AddBinned
    // overwrites those coordinates, so keep the two methods in step.
    if (Line.BinSourceLocations) {
        keys.DeclareAddedKey(SourceEasting);
        keys.DeclareAddedKey(SourceNorthing);
    }
    if (Line.BinReceiverLocations) {
        keys.DeclareAddedKey(ReceiverEasting);
        keys.DeclareAddedKey(ReceiverNorthing);
    }
}

void SbCrookedLineBinning::AddBinned(const SeismicTrace& trace, QPointF midpoint, const LineBin& bin)
{
    // The header belongs to the trace just added to the output, so the input trace stays as it was
    // and can be added again for the next flex bin.
    TraceHeaderValues& header = Output().AddTrace(trace).Header;
    header.Cmp = header.CmpLocation = bin.Sample.Location;
    header.CmpEasting = Line.UseLineCoordinates ? bin.Sample.Easting : midpoint.x();
    header.CmpNorthing = Line.UseLineCoordinates ? bin.Sample.Northing : midpoint.y();
    header.UserDefined11 = static_cast<float>(bin.Along);
    header.UserDefined12 = static_cast<float>(bin.Across);
    // These copies must follow the CMP assignments above, since they take whichever of bin centre
    // or midpoint was chosen there.
    if (Line.BinSourceLocations) {
        header.SourceEasting = header.CmpEasting;
        header.SourceNorthing = header.CmpNorthing;
    }
    if (Line.BinReceiverLocations) {
        header.ReceiverEasting = header.CmpEasting;
        header.ReceiverNorthing = header.CmpNorthing;
    }
}

bool SbCrookedLineBinning::ProcessRecord()
{
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        const TraceHeaderValues& header = trace.Header;
        // Source easting 1000 and receiver easting 1200 give 1100. The input header is read, so
        // binning the source or receiver of an output trace does not move the midpoint.
        const QPointF midpoint((header.SourceEasting + header.ReceiverEasting) * 0.5,
                               (header.SourceNorthing + header.ReceiverNorthing) * 0.5);
        if (FlexBin) {
            for (const LineBin& bin : m_line.BinTrace(midpoint, InlineFlexPcent))
                AddBinned(trace, midpoint, bin);
        } else if (const std::optional<LineBin> bin = m_line.NearestSegment(midpoint)) {
            AddBinned(trace, midpoint, *bin);
        }
    }
    return true;
}
