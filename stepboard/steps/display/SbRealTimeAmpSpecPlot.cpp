#include "steps/display/SbRealTimeAmpSpecPlot.h"

#include "engine/ParameterTable.h"
#include "steps/display/QcMaps.h"

const StepInfo SbRealTimeAmpSpecPlot::Info{
    .Code = 426,
    .Title = "Real Time Data Quality Analysis Line Plot",
    .Help = "DisplaySteps.html#RealTimeAmplitudeSpectrumPlot",
    .Summary = "Plots the signal-to-noise statistics of the records while the job runs, as the amplitude "
               "spectrum plot.",
};

SbRealTimeAmpSpecPlot::SbRealTimeAmpSpecPlot() : SbRealTimeAttribute(Info)
{
    QcMaps::SetDefaults(*this);
    DisplayKind = 14;
    PlotAverage = true;
}

void SbRealTimeAmpSpecPlot::Describe(ParameterTable& table)
{
    QcMaps::DescribeCommon(table, *this);
    table.Add("PlotAverage", PlotAverage, "plot the average");
    table.Add("PlotMedian", PlotMedian, "plot the median");
    table.Add("PlotMode", PlotMode, "plot the mode");
    QcMaps::DescribeOutput(table, *this);
}
