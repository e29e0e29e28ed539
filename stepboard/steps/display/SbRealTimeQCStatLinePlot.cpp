/*
 * Describes the line plot step, starts it from the same QcMaps defaults as the quality map but
 * with display kind 13 and a window of 100, and lists the settings it stores.
 */
#include "steps/display/SbRealTimeQCStatLinePlot.h"

#include "steps/display/QcMaps.h"
#include "steps/display/StoredSettings.h"

const StepInfo SbRealTimeQCStatLinePlot::Info{
    .Code = 425,
    .Title = "Real Time Data Quality Analysis Line Plot",
    .Help = "DisplaySteps.html#RealTimeQualityAnalysisStatisticsPlot",
    .Summary =
        "Plots the signal-to-noise ratios that three headers carry along the field files while the job "
        "runs, with a running average, median or mode.",
};

SbRealTimeQCStatLinePlot::SbRealTimeQCStatLinePlot() : SbRealTimeAttribute(Info)
{
    QcMaps::SetDefaults(*this);
    DisplayKind = 13;
    NumberOfTracesWindow = 100;
}

std::span<const char* const> SbRealTimeQCStatLinePlot::StoredSettings() const
{
    using namespace StoredSettings;
    // NumberOfTracesWindow is named besides the shared groups; static storage keeps the span
    // valid.
    static constexpr auto Stored =
        Join(QcHead, PlotOptions, std::array<const char*, 1>{"NumberOfTracesWindow"}, MapFile, Tab);
    return Stored;
}
