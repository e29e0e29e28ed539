/*
 * Fills one output row per requested frequency by finding where it falls among the input rows and
 * blending those nearby, element by element. A shared loop steps through the frequencies, and each
 * public function supplies the blend: two rows or four.
 */
#include "numerics/RowResampling.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <cmath>

namespace numerics {
namespace {

FloatsIn row_near(MatrixView<const float> rows, double row)
{
    // The clamp needs at least one row, which `for_each_frequency` requires before any lookup.
    return rows[std::clamp(truncate_to(row), 0, rows.rows() - 1)];
}

/// Calls fill(frequency, output row) for each frequency.
template <class Fill>
void for_each_frequency(FrequencySteps frequencies, MatrixView<const float> rows, MatrixView<float> resampled,
                        Fill fill)
{
    require(frequencies.Step > 0 && rows.rows() > 0, "there are no frequencies to resample");
    int row = 0;
    // Counted in long long, so that the step past a `Highest` near the int limit does not
    // overflow.
    for (long long frequency = frequencies.Lowest; frequency <= frequencies.Highest;
         frequency += frequencies.Step) {
        require(row < resampled.rows(), "there are more frequencies than rows for them");
        fill(static_cast<float>(frequency), FloatsOut(resampled[row++]));
    }
}

} // namespace

void resample_log_scales(FrequencySteps frequencies, float topFrequency, int voices,
                         MatrixView<const float> rows, MatrixView<float> resampled)
{
    const auto frequencyOf = [=](double scale) { return std::exp2(-scale / voices) * topFrequency; };
    for_each_frequency(frequencies, rows, resampled, [&](double frequency, FloatsOut output) {
        // With 1 voice from 80 Hz, 30 Hz gives 1.4 and so row 1, at 40 Hz; row 2 is at 20 Hz, and
        // the weight is (30 - 20) / (40 - 20) = 0.5. Below the last row both lookups give that
        // row, and the weight cancels out.
        const double scale =
            std::min<double>(truncate_to(-voices * std::log2(frequency / topFrequency)), rows.rows() - 1);
        const double lowerFrequency = frequencyOf(scale + 1);
        const auto weight =
            static_cast<float>((frequency - lowerFrequency) / (frequencyOf(scale) - lowerFrequency));
        const auto blend = [weight](float higher, float lower) { return lower + weight * (higher - lower); };
        elementwise(output, blend, row_near(rows, scale), row_near(rows, scale + 1));
    });
}

void resample_rows_cubic(FrequencySteps frequencies, float spacing, MatrixView<const float> rows,
                         MatrixView<float> resampled)
{
    for_each_frequency(frequencies, rows, resampled, [&](float frequency, FloatsOut output) {
        float row = 0;
        // At 45 Hz with a spacing of 10, `row` is 4 and `fraction` 0.5, so rows 3 to 6 take part.
        // The cubic gives `start` at fraction 0 and `end` at 1.
        const float fraction = std::modf(frequency / spacing, &row);
        const auto cubic = [fraction](float before, float start, float end, float after) {
            const float bend = after - end - before + start;
            return ((bend * fraction + (before - start - bend)) * fraction + (end - before)) * fraction +
                   start;
        };
        elementwise(output, cubic, row_near(rows, row - 1), row_near(rows, row), row_near(rows, row + 1),
                    row_near(rows, row + 2));
    });
}

} // namespace numerics
