#include "steps/velocity/LinearMoveoutStep.h"

#include <algorithm>
#include <cmath>

using numerics::ShiftMode;

void LinearMoveoutStep::DescribeShift(ParameterTable& table)
{
    table.Add("BulkShift", BulkShift, "constant shift to later times, ms");
    table.Add("ApplicationMode", ApplicationMode, "101 by fractions of a sample, 102 to the nearest sample")
        .OneOf({ShiftMode::Fractional, ShiftMode::WholeSamples});
    table.Add("ApplyInverse", ApplyInverse, "undo the moveout and the bulk shift");
}

void LinearMoveoutStep::Shift(std::span<float> samples, float distance, float velocity) const
{
    const double milliseconds = BulkShift - 1000.0 * std::abs(distance) / velocity;
    double shift = (ApplyInverse ? -milliseconds : milliseconds) / SampleInterval();
    if (ApplicationMode == ShiftMode::WholeSamples)
        shift = std::round(shift);

    if (std::abs(shift) < static_cast<double>(samples.size()))
        numerics::fft_shift(samples, shift, samples, ApplicationMode);
    else
        std::ranges::fill(samples, 0.0F);
}
