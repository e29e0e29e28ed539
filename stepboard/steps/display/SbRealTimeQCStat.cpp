#include "steps/display/SbRealTimeQCStat.h"

#include "steps/display/QcMaps.h"

const StepInfo SbRealTimeQCStat::Info{
    .Code = 424,
    .Title = "Real Time Data Quality Analysis",
    .Help = "DisplaySteps.html#RealTimeQualityAnalysisStatistics",
    .Summary =
        "Maps the signal-to-noise ratios that three headers carry, by field file and channel, while the "
        "job runs.",
};

SbRealTimeQCStat::SbRealTimeQCStat() : SbRealTimeAttribute(Info)
{
    QcMaps::SetDefaults(*this);
    DisplayKind = 12;
}

std::span<const char* const> SbRealTimeQCStat::StoredSettings() const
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
        "MapFileName",
        "AddDisplayTab",
        "UniqueTabName",
    };
    return Stored;
}
