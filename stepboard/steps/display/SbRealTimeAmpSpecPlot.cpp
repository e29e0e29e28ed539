#include "steps/display/SbRealTimeAmpSpecPlot.h"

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

std::span<const char* const> SbRealTimeAmpSpecPlot::StoredSettings() const
{
    static constexpr const char* Stored[] = {
        "SNAvgPowHeader",
        "SNAvgRMSHeader",
        "SNAvgAbsHeader",
        "HorizontalAxisKey",
        "VerticalAxisKey",
        "ItsReferenceSystem",
        "ItsScaleType",
        "VerticalPixels",
        "HorizontalPixels",
        "VerticalScale",
        "HorizontalScale",
        "MapScale",
        "Title",
        "AttributeLabel",
        "ColorScaleName",
        "HorizontalMinimum",
        "HorizontalMaximum",
        "SetHorizontalManually",
        "SetHorizontalFromFile",
        "PlotAverage",
        "PlotMedian",
        "PlotMode",
        "MapFileName",
        "AddDisplayTab",
        "UniqueTabName",
    };
    return Stored;
}
