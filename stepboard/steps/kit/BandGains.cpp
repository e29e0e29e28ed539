/*
 * Turns the four corners into whole bins that never decrease, then gives each gain its value by
 * the stretch in which its bin lies.
 */
#include "steps/kit/BandGains.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void FillBandGains(std::span<float> gains, const BandCorners& corners, float binSpacing)
{
    const auto binOf = [binSpacing](double frequency) { return std::trunc(frequency / binSpacing); };
    const double lowCut = binOf(corners.LowCut);
    const double lowPass = std::max(lowCut, binOf(corners.LowPass));
    const double highPass = std::max(lowPass, binOf(corners.HighPass));
    const double highCut = std::max(highPass, binOf(corners.HighCut));

    for (double bin = 0; float& gain : gains) {
        // Called only for a bin between `from` and `to`, so the two differ and the division is
        // defined. Corners in the same bin leave no flank, only a step.
        const auto flank = [bin](double from, double to) {
            return static_cast<float>(std::cos((bin - from) * std::numbers::pi / (2 * (to - from))));
        };
        gain = bin < lowCut     ? 0
               : bin < lowPass  ? 1 - flank(lowCut, lowPass)
               : bin < highPass ? 1
               : bin < highCut  ? flank(highPass, highCut)
                                : 0;
        ++bin;
    }
}
