/*
 * Computes the conversion point of every live trace, turns it into a line and location of the grid
 * and writes these into the header, leaving the samples alone. InitializeJob checks the corners,
 * derives the grid, checks its numbering and stamps it on the output before any trace is binned.
 * ProcessRecord then numbers the traces and counts those that it kills, and EndOfData reports on
 * the counts of the whole job.
 */
#include "steps/multicomponent/SbMcCcpBinning.h"

#include "steps/kit/SurveyBinGrid.h"

#include <cmath>

const StepInfo SbMcCcpBinning::Info{
    .Code = 1005,
    .Title = "CCP Binning - Asymptotic",
    .Help = "MulticomponentSteps.html#CCPBinningAsymptotic",
    .Summary = "Gives every live converted-wave trace the CMP line and location of the bin of its "
               "asymptotic conversion point for a constant gamma.",
    .Details =
        "<p>A conversion point before the grid's first location or, in a grid, before its first line "
        "gets 0 in that number and is marked dead, as CMP Binning kills a trace there, so that it "
        "stacks into no bin 0. Along a line, a point on the far side from corner 3 keeps its "
        "location and gets CMP line 0. A bin's number is that of the bin in which the point lies, "
        "below 0 as above it. No other trace is killed: a trace in a bin keeps its samples and its header but "
        "for the bin's numbers, whether the output keeps dead traces or leaves them out. Where every live "
        "trace of a job lies before the grid, the job warns at its end, naming the step and the corners, "
        "which are then not those of the survey's grid.</p>",
    .SurveyReads =
        "StartLineEasting StartLineNorthing EndLineEasting EndLineNorthing MidpointDimension LineNumber FirstMidpoint " STEPBOARD_SURVEY_GRID_READS,
};

void SbMcCcpBinning::Describe(ParameterTable& table)
{
    Grid.Describe(table, {2}, "any other code keeps the fractional bin numbers");
    table.Add("Gamma", Gamma, "Vp/Vs of the conversion point").Above(0);
}

bool SbMcCcpBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The corners are checked before the grid is derived from them, and the numbers after, since
    // that check needs the derived grid. Either objection refuses the job.
    if (const QString objection = Grid.CornersObjection(); !objection.isEmpty())
        return Refuse(objection);
    // An unknown code only warns and the job goes on; a copy of the step gives no warning.
    if (const int code = static_cast<int>(Grid.CoordinateDefinition); !IsCopy() && code != 0 && code != 1) {
        Console()->Warning(
            QString("CoordinateDefinition %1 is no code of the corners: the bin numbers keep their fractions")
                .arg(code));
    }
    // Gamma is a ratio of velocities; at -1 the conversion point would divide by zero.
    m_grid = Grid.Derive();
    if (const QString objection = Grid.NumbersObjection(m_grid); !objection.isEmpty())
        return Refuse(objection);
    Grid.Stamp(DescribeOutput().Description(), m_grid);
    m_killed.Start(*this,
                   QString("the conversion point of each lies before the grid's first location or, in a "
                           "grid, before its first line (corner 1 at %1, %2, the locations growing towards "
                           "corner 2 at %3, %4): give the corners of the grid that the survey's sources and "
                           "receivers lie in")
                       .arg(Grid.X1, 0, 'f', 1)
                       .arg(Grid.Y1, 0, 'f', 1)
                       .arg(Grid.X2, 0, 'f', 1)
                       .arg(Grid.Y2, 0, 'f', 1));
    return true;
}

void SbMcCcpBinning::EndOfData() { m_killed.Report(*this); }

void SbMcCcpBinning::RegisterOutputHeaders() { DeclareCcpKeys(*Output().Dataset); }

BinPosition SbMcCcpBinning::NumbersOf(const SeismicTrace& trace) const
{
    const QPointF point = ConversionPoint(trace, Gamma);
    BinPosition position = ConvertToBinGrid(point.x(), point.y(), m_grid);
    if (Grid.CoordinateDefinition == CcpGrid::Corners::BinCorners) {
        position = {std::floor(position.Line), std::floor(position.Location)};
    } else if (Grid.CoordinateDefinition == CcpGrid::Corners::BinCentres) {
        position = {std::floor(position.Line + 0.5), std::floor(position.Location + 0.5)};
    }
    return position;
}

// A dead trace passes as it came.
bool SbMcCcpBinning::ProcessRecord()
{
    // Dead traces enter neither count, so killed equals live exactly when every live trace of the
    // record lies outside the bins.
    long long live = 0, killed = 0;
    for (SeismicTrace& trace : Output()) {
        if (trace.IsDead())
            continue;
        ++live;
        const BinPosition position = NumbersOf(trace);
        // The unaltered position is kept beside the header's numbers, because the test for a point
        // outside the bins needs it: in the header, such a point's number is already 0.
        const BinNumbers numbers = HeaderNumbers(position, Grid);
        trace.Header.CmpLine = numbers.Line;
        trace.Header.Cmp = trace.Header.CmpLocation = numbers.Location;
        // A conversion point in no bin is dead, as in CMP binning, so that it stacks into no bin 0.
        if (Grid.IsOutsideBins(position)) {
            trace.Header.TraceType = DeadTraceType;
            ++killed;
        }
    }
    // Counts add up over the records, as only the end of the job can show whether every live trace
    // was killed.
    m_killed.Add(live, killed);
    return true;
}
