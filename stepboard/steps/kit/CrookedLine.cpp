/*
 * Describes the parameters of a crooked line, loads the line definition behind them and answers
 * where a point falls on it. CrookedLine::Load must succeed before any other call, as these go
 * straight to the loaded card. It also keeps the line width, which each lookup hands to the card;
 * the interval and the first number are used up in resampling. The forms at the end edit the same
 * CrookedLineParameters that the table rows describe.
 */
#include "steps/kit/CrookedLine.h"

#include "engine/ParameterTable.h"

#include <cmath>

// Static, because it initializes the LinePort member of every new set of parameters. The port is
// in use from the start.
AuxiliaryPort CrookedLineParameters::LineDefinitionPort()
{
    AuxiliaryPort port = AuxiliaryPort::Card("Line Definition File", 208);
    port.InUse = true;
    return port;
}

void CrookedLineParameters::DescribeSpacing(ParameterTable& table, WidthRule rule)
{
    table.AddPort(LinePort);
    // The line is resampled at this spacing, which no line of locations can have at 0 or below.
    table
        .Add("MidpointInterval", MidpointInterval,
             "bin interval along the line: the spacing of its numbered locations")
        .Above(0);
    // Half of a width of 0 leaves no room across the line, so that rule asks for more than 0. As a
    // largest distance, 0 still admits a point exactly on a location.
    const bool across = rule == WidthRule::AcrossTheLine;
    // A negative width keeps no trace either way.
    ParameterTable::Entry& width =
        table.Add("LineWidth", LineWidth,
                  across ? "width of the line's bins: a midpoint is kept within half of it across the line"
                         : "largest distance of a conversion point from its nearest location");
    if (across)
        width.Above(0);
    else
        width.AtLeast(0);
}

void CrookedLineParameters::DescribeFirstMidpoint(ParameterTable& table)
{
    table.Add("FirstMidpoint", FirstMidpoint,
              "number of the first location, any whole number; the next ones count up by 1");
}

void CrookedLineParameters::DescribeChoices(ParameterTable& table)
{
    table.Add("BinSourceLocations", BinSourceLocations, "kept for the dialog; not used by the binning");
    table.Add("BinReceiverLocations", BinReceiverLocations, "kept for the dialog; not used by the binning");
    table.Add("UseLineCoordinates", UseLineCoordinates,
              "the bin coordinates are those of the location, else those of the conversion point");
    table.Add("UseMidpointCoordinates", UseMidpointCoordinates, "the alternative to UseLineCoordinates");
}

// Three outcomes are kept apart: a card that fails to load ends here at once, a missing card fails
// the job with `noLine`, and a line without locations only warns.
bool CrookedLine::Load(SbProcessingStep& step, const CrookedLineParameters& parameters, const char* noLine)
{
    m_lineWidth = parameters.LineWidth;
    // Handed to the card's loading as its preparation step, so the locations are already numbered
    // and spaced when the samples are looked at below.
    const auto resample = [&](LineDefinition& card) {
        return card.ResampleLine(parameters.FirstMidpoint, parameters.MidpointInterval);
    };
    if (!m_card.Load(step, parameters.LinePort, {.Prepare = resample}))
        return false;
    // Loading can succeed and still leave no card, so this needs a test of its own before the card
    // is used.
    if (!m_card) {
        step.Console()->Error(noLine, false);
        return step.FailJob();
    }
    if (m_card->Samples().empty())
        step.WarnOnce(QString("%1: the line definition gives no locations, so no trace is binned.")
                          .arg(step.GetName()));
    return true;
}

// This and the two lookups below pass the same width; how it limits the point is decided by the
// card's method, not here.
std::optional<LinePoint> CrookedLine::Locate(QPointF point) const
{
    return m_card->LocatePoint(point.x(), point.y(), m_lineWidth);
}

std::optional<LineBin> CrookedLine::NearestSegment(QPointF point) const
{
    return m_card->NearestSegment(point.x(), point.y(), m_lineWidth);
}

std::vector<LineBin> CrookedLine::BinTrace(QPointF point, float flexPercent) const
{
    return m_card->BinTrace(point.x(), point.y(), m_lineWidth, flexPercent);
}

// The fraction is dropped on both sides of zero: 12.9 gives 12 and -3.7 gives -3.
float TruncatedCmpLine(const SeismicTrace& trace) { return std::trunc(trace.Header.CmpLine); }

namespace Ui {

// The field named InlineDimension edits MidpointInterval, so the names here and those of the table
// rows do not match one to one.
Form CrookedLineSpacing(CrookedLineParameters& line)
{
    return Column{
        Number("FirstMidpoint", "Number of first midpoint", line.FirstMidpoint)
            .LabelNamed("LineOffsetTx")
            .Tip("<html><head/><body><p>Enter the first CDP line number.</p></body></html>"),
        Number("InlineDimension", "Inline bin dimension", line.MidpointInterval)
            .LabelNamed("SurveyOrientationTxt"),
        Number("LineWidth", "Line width", line.LineWidth).LabelNamed("SurveyOrientationTxt_2"),
    };
}

// Each radio button is bound to a flag of its own; the choice of coordinates is held in two bools,
// not one.
Form CrookedLineChoices(CrookedLineParameters& line)
{
    return Column{
        Group{"Source and receiver binning",
              Row{Check("BinSourceLocations", "Bin source locations", line.BinSourceLocations),
                  Check("BinReceiverLocations", "Bin receiver locations", line.BinReceiverLocations)}}
            .Named("groupBox"),
        Group{"Bin coordinates",
              Row{FlagRadio("UseLineCoordinates", "Line coordinates", line.UseLineCoordinates),
                  FlagRadio("UseMidpointCoordinates", "Midpoint coordinates", line.UseMidpointCoordinates)}}
            .Named("groupBox_2"),
    };
}

} // namespace Ui
