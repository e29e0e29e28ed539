/*
 * Supplies the pass band of each window to SbTVFilter, which does the windowing and filtering. The
 * base class calls CheckFilters first and then BuildGainCurve once for each filter, handing it the
 * bins up to Nyquist.
 */
#include "steps/filter/SbTVBandpass.h"

#include "steps/kit/BandGains.h"

const StepInfo SbTVBandpass::Info{
    .Code = 629,
    .Title = "Time Variant Bandpass",
    .Help = "FilteringSteps.html#TimeVariantBandpass",
    .Summary =
        "Filters up to ten time windows, each with its own pass band; what the band passes comes out at half its input amplitude.",
    .MultiThread = true,
    .Details = SbTVFilter::TransformDetails,
    .SpansPanel = true,
};

void SbTVBandpass::DescribeFilters(ParameterTable& table)
{
    table.AddRows("Lo%1Cut", LowCuts, "frequency below which nothing passes, Hz")
        .LeftOut("Filters", 5.0F)
        .AtLeast(0);
    table.AddRows("Lo%1Pass", LowPasses, "start of the pass band, Hz").LeftOut("Filters", 10.0F).AtLeast(0);
    table.AddRows("Hi%1Pass", HighPasses, "end of the pass band, Hz").LeftOut("Filters", 60.0F).AtLeast(0);
    table.AddRows("Hi%1Cut", HighCuts, "frequency above which nothing passes, Hz")
        .LeftOut("Filters", 90.0F)
        .AtLeast(0);
}

bool SbTVBandpass::CheckFilters()
{
    // BuildGainCurve indexes all four lists by filter without a test of its own, so each needs a
    // row for every filter.
    return HasCorners(LowCuts) && HasCorners(LowPasses) && HasCorners(HighPasses) && HasCorners(HighCuts);
}

void SbTVBandpass::BuildGainCurve(int filter, float binSpacing, std::span<float> gains) const
{
    constexpr float leastStep = 0.1F; // Hz
    // A corner below the one before it is read as just above that one.
    const auto after = [&](const char* beforeName, float before, const char* name, float corner) {
        // Equal corners stay as given. Each call receives the corner already corrected before it,
        // so a rise carries on: a cut of 12 Hz with a pass of 10 Hz gives 12.1 Hz.
        return ReadAs(name, filter, corner, before > corner ? before + leastStep : corner,
                      QString("below %1, at %2 Hz").arg(QString(beforeName).arg(filter + 1)).arg(before));
    };
    const float lowCut = LowCuts[filter] == 0 ? leastStep : LowCuts[filter];
    const float lowPass = after("Lo%1Cut", lowCut, "Lo%1Pass", LowPasses[filter]);
    const float highPass = after("Lo%1Pass", lowPass, "Hi%1Pass", HighPasses[filter]);
    const float highCut = after("Hi%1Pass", highPass, "Hi%1Cut", HighCuts[filter]);

    // Held only after the corners are in order, so several can end up equal: at 4 ms, 130 and 150
    // Hz both become 125 Hz.
    const BandCorners corners{HeldToNyquist("Low cut", lowCut), HeldToNyquist("Low pass", lowPass),
                              HeldToNyquist("High pass", highPass), HeldToNyquist("High cut", highCut)};
    FillBandGains(gains, corners, binSpacing);
}
