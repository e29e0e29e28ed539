/*
 * Supplies a Butterworth-shaped gain curve for each window to SbTVFilter, which checks the rows
 * first and then applies the curves. Gains here approach 1 inside the band, so the halving told of
 * in the summary is not made in this curve.
 */
#include "steps/filter/SbTVButterworth.h"

#include <cmath>

namespace {

/// The exponent of frequency in the squared gain. The slope that results is twice the roll-off.
constexpr float gentlestRolloff = 0.1F;

// Doubling the frequency changes the squared gain by about 3 dB for each power, so dividing by
// half of that doubles the slope: 18 dB gives exponent 12, and 2 to the 12th is 36 dB per octave.
float PowerExponent(float rolloff)
{
    constexpr float decibelsPerPower = 1.5F;
    return rolloff / decibelsPerPower;
}

} // namespace

const StepInfo SbTVButterworth::Info{
    .Code = 630,
    .Title = "Time Variant Butterworth",
    .Help = "FilteringSteps.html#TimeVariantButterworth",
    .Summary =
        "Filters up to ten time windows, each with its own Butterworth response; what the band passes comes out at half its input amplitude.",
    .MultiThread = true,
    .Details = SbTVFilter::TransformDetails,
    .SpansPanel = true,
};

void SbTVButterworth::DescribeFilters(ParameterTable& table)
{
    table.AddRows("Lo%1Pass", LowPasses, "lower half-power frequency, Hz")
        .LeftOut("Filters", 9.0F)
        .AtLeast(0);
    table
        .AddRows("Lo%1Rolloff", LowRolloffs,
                 "dB per octave; the slope below the band is twice this; below 0 it is read as the gentlest, "
                 "with a warning")
        .LeftOut("Filters", 18.0F);
    table.AddRows("Hi%1Pass", HighPasses, "upper half-power frequency, Hz")
        .LeftOut("Filters", 72.0F)
        .AtLeast(0);
    table
        .AddRows("Hi%1Rolloff", HighRolloffs,
                 "dB per octave; the slope above the band is twice this; below 0 it is read as the gentlest, "
                 "with a warning")
        .LeftOut("Filters", 18.0F);
}

bool SbTVButterworth::CheckFilters()
{
    return HasCorners(LowPasses) && HasCorners(HighPasses) &&
           HasRows("Filters", Filters, LowRolloffs, HighRolloffs);
}

void SbTVButterworth::BuildGainCurve(int filter, float binSpacing, std::span<float> gains) const
{
    constexpr float leastStep = 1; // Hz
    const float lowPass = LowPasses[filter] == 0 ? leastStep : LowPasses[filter];
    // A low pass of 80 Hz over a high pass of 72 Hz gives 81 Hz. This also keeps the high corner
    // above 0, by which the loop divides.
    const float highPass = ReadAs("Hi%1Pass", filter, HighPasses[filter],
                                  lowPass > HighPasses[filter] ? lowPass + leastStep : HighPasses[filter],
                                  QString("below Lo%1Pass, at %2 Hz").arg(filter + 1).arg(lowPass));
    const double lowCorner = HeldToNyquist("Low pass", lowPass);
    const double highCorner = HeldToNyquist("High pass", highPass);
    const auto exponent = [&](const char* name, float rolloff) {
        // A negative exponent would turn the slope round and pass what should be cut. A roll-off
        // of 0 is kept, and its factor is then 2 at every bin.
        return PowerExponent(
            ReadAs(name, filter, rolloff, rolloff < 0 ? gentlestRolloff : rolloff, "below 0 dB per octave"));
    };
    const double lowExponent = exponent("Lo%1Rolloff", LowRolloffs[filter]);
    const double highExponent = exponent("Hi%1Rolloff", HighRolloffs[filter]);

    // The loop would divide by a frequency of 0 here.
    gains[0] = 0;
    for (size_t bin = 1; bin < gains.size(); ++bin) {
        const double frequency = static_cast<float>(bin) * binSpacing;
        // Each factor is 2 at its own corner, which gives a gain of 0.707. With a 9 Hz corner and
        // exponent 12, 4.5 Hz gives 1 + 4096 and a gain near 0.016.
        const double powerLoss = (1 + std::pow(lowCorner / frequency, lowExponent)) *
                                 (1 + std::pow(frequency / highCorner, highExponent));
        gains[bin] = static_cast<float>(1 / std::sqrt(powerLoss));
    }
}
