/*
 * Copies to the output each live trace whose conversion point the crooked line can place, with its
 * bin numbers and coordinates rewritten. InitializeJob must load the line first, as ProcessRecord
 * looks up every point in it.
 */
#include "steps/multicomponent/SbMcCrookedLineCcpBinning.h"

#include "engine/ParameterTable.h"
#include "steps/multicomponent/CcpGrid.h"

const StepInfo SbMcCrookedLineCcpBinning::Info{
    .Code = 1010,
    .Title = "Crooked Line Asymptotic CCP Binning",
    .Help = "MulticomponentSteps.html#CrookedLineAsymptoticCCPBinning",
    .Summary =
        "Gives every live converted-wave trace the location of a crooked line nearest to its "
        "asymptotic conversion point for a constant gamma, and leaves out traces too far from the line.",
};

void SbMcCrookedLineCcpBinning::Describe(ParameterTable& table)
{
    Line.DescribeSpacing(table);
    table.Add("ConstantGamma", ConstantGamma, "Vp/Vs of the conversion point; 0 puts it at the source")
        .AtLeast(0);
    Line.DescribeFirstMidpoint(table);
    Line.DescribeChoices(table);
}

// Below 0 the point leaves the stretch from source to receiver, and at -1 it divides by zero.
bool SbMcCrookedLineCcpBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_line.Load(*this, Line))
        return false;
    // Records may leave with fewer traces than they came with, so the output is filled by
    // AddTrace.
    SetOutputRule(OutputRule::Shaped);
    return true;
}

void SbMcCrookedLineCcpBinning::RegisterOutputHeaders() { DeclareCcpKeys(*Output().Dataset); }

bool SbMcCrookedLineCcpBinning::ProcessRecord()
{
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        // At a gamma of 2 the point lies two thirds of the way from source to receiver: 533.3 m
        // for a source at 400 m and a receiver at 600 m.
        const QPointF point = ConversionPoint(trace, ConstantGamma);
        const std::optional<LinePoint> location = m_line.Locate(point);
        if (!location)
            continue;
        SeismicTrace& binned = Output().AddTrace(trace);
        TraceHeaderValues& header = binned.Header;
        header.CmpLine = TruncatedCmpLine(trace);
        header.Cmp = header.CmpLocation = location->Location;
        // Without UseLineCoordinates the header keeps the trace's own conversion point, though its
        // number is that of the nearest location.
        header.CmpEasting = Line.UseLineCoordinates ? location->Easting : point.x();
        header.CmpNorthing = Line.UseLineCoordinates ? location->Northing : point.y();
    }
    return true;
}
