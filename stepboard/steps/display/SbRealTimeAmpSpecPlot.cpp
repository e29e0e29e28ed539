/*
 * Defines step 426 as data: the constructor takes the shared QC defaults and then fixes its own
 * kind, and the stored rows are joined from shared pieces.
 */
#include "steps/display/SbRealTimeAmpSpecPlot.h"

#include "steps/display/QcMaps.h"
#include "steps/display/StoredSettings.h"

const StepInfo SbRealTimeAmpSpecPlot::Info{
    .Code = 426,
    .Title = "Real Time Data Quality Analysis Line Plot",
    .Help = "DisplaySteps.html#RealTimeAmplitudeSpectrumPlot",
    .Summary = "Plots the signal-to-noise statistics of the records while the job runs, as the amplitude "
               "spectrum plot.",
};

SbRealTimeAmpSpecPlot::SbRealTimeAmpSpecPlot() : SbRealTimeAttribute(Info)
{
    // The shared defaults go in first, so the two values below hold whatever those defaults put
    // there.
    QcMaps::SetDefaults(*this);
    DisplayKind = 14;
    PlotAverage = true;
}

std::span<const char* const> SbRealTimeAmpSpecPlot::StoredSettings() const
{
    using namespace StoredSettings;
    static constexpr auto Stored = Join(QcHead, PlotOptions, MapFile, Tab);
    return Stored;
}
