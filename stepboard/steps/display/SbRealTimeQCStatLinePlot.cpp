#include "steps/display/SbRealTimeQCStatLinePlot.h"

#include "engine/ParameterTable.h"
#include "steps/display/QcMaps.h"

const StepInfo SbRealTimeQCStatLinePlot::Info{
    .Code = 425,
    .Title = "Real Time Data Quality Analysis Line Plot",
    .Help = "DisplaySteps.html#RealTimeQualityAnalysisStatisticsPlot",
    .Summary = "Plots the signal-to-noise ratios that three headers carry along the field files while the job "
               "runs, with a running average, median or mode.",
};

SbRealTimeQCStatLinePlot::SbRealTimeQCStatLinePlot() : SbRealTimeAttribute(Info)
{
    QcMaps::SetDefaults(*this);
    DisplayKind = 13;
    NumberOfTracesWindow = 100;
}

void SbRealTimeQCStatLinePlot::Describe(ParameterTable& table)
{
    QcMaps::DescribeCommon(table, *this);
    table.Add("PlotAverage", PlotAverage, "plot the average over the moving window");
    table.Add("PlotMedian", PlotMedian, "plot the median over the moving window");
    table.Add("PlotMode", PlotMode, "plot the mode over the moving window");
    table.Add("NumberOfTracesWindow", NumberOfTracesWindow, "records in the moving window");
    QcMaps::DescribeOutput(table, *this);
}
