#include "steps/velocity/LinearMoveoutStep.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

    const double size = static_cast<double>(samples.size());
    const double reach = std::abs(shift);
    const bool nearItsLength = reach >= size - TailSamples && reach < size + TailSamples &&
                               (reach < size || shift != std::round(shift));
    if (ApplicationMode == ShiftMode::Fractional && nearItsLength)
        ShiftOut(samples, shift);
    else if (reach < size)
        numerics::fft_shift(samples, shift, samples, ApplicationMode);
    else
        std::ranges::fill(samples, 0.0F);
}

// A trace moved by about its length or more keeps, at the end that it left, the interpolation's tail of its
// end samples, which the trace with zeros beyond the shift gives; the zeros reach far enough past it that
// the tail of its other end does not come round into it.
void LinearMoveoutStep::ShiftOut(std::span<float> samples, double shift)
{
    const auto room = static_cast<std::size_t>(std::ceil(std::abs(shift) + TailSamples)) + 1;
    const std::size_t front = shift > 0 ? room : 0;
    std::vector<float> padded(samples.size() + room, 0.0F);
    std::ranges::copy(samples, padded.begin() + static_cast<std::ptrdiff_t>(front));
    numerics::fft_shift(padded, shift, padded, ShiftMode::Fractional);
    std::ranges::copy(std::span(padded).subspan(front, samples.size()), samples.begin());
}
