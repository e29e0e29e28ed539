/*
 * Describes the quality map step, starts it from the shared QcMaps defaults with display kind 12,
 * and lists the settings it stores.
 */
#include "steps/display/SbRealTimeQCStat.h"

#include "steps/display/QcMaps.h"
#include "steps/display/StoredSettings.h"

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
    using namespace StoredSettings;
    // Static, so that the names outlive the call; the returned span does not own them.
    static constexpr auto Stored = Join(QcHead, MapFile, Tab);
    return Stored;
}
