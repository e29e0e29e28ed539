#include "steps/migration/MigrationChecks.h"

#include <cmath>

bool CheckTimeWindow(SbProcessingStep& step, bool startOn, float start, bool endOn, float end,
                     float recordLength)
{
    if (startOn && endOn && (start < 0 || start > end))
        return step.Fail(
            "\n ERROR: The constant start time value sould be between 0 and the end time value\n");
    if (startOn && !endOn) {
        if (start < 0)
            return step.Fail("\n ERROR: The constant start time value sould be greater or equal to 0\n");
        if (start > recordLength)
            return step.Fail("\n ERROR: Starting time is greater than recording length. \n");
    }
    return true;
}

void SetDepthTrace(SeismicTrace& out, const SeismicTrace& trace, int firstDepth, float increment,
                   std::span<const double> sums)
{
    out.CopyHeader(trace);
    out.SetSampleCount(static_cast<int>(sums.size()));
    out.Header.SampleInterval = increment;
    out.Header.StartTime = static_cast<float>(firstDepth);
    out.SetSamplesDouble(sums);
}

void PlaceDepths(const TableGrid& grid, int firstDepth, float increment, int lastDepth, int count,
                 TableDepths& depths)
{
    for (int k = 0; k < count; ++k) {
        const float z = static_cast<float>(firstDepth) + static_cast<float>(k) * increment;
        const float place = (z - grid.FirstDepth) / grid.DepthInterval;
        const auto below = static_cast<long>(std::floor(place)), above = static_cast<long>(std::ceil(place));
        const bool inside = z <= static_cast<float>(lastDepth) && below >= 0 && above < grid.DepthCount;
        const float upper = static_cast<float>(below) * grid.DepthInterval + grid.FirstDepth;
        const float lower = static_cast<float>(above) * grid.DepthInterval + grid.FirstDepth;
        depths.Depth.push_back(z);
        depths.Inside.push_back(inside);
        depths.Below.push_back(inside ? static_cast<int>(below) : 0);
        depths.Above.push_back(inside ? static_cast<int>(above) : 0);
        depths.Weight.push_back(below == above ? 0.0F : (z - upper) / (lower - upper));
    }
}

std::optional<int> DepthCount(SbProcessingStep& step, double firstDepth, double lastDepth, double increment)
{
    return step.CountOf("The number of depths from FirstDepth to LastDepth at DepthIncrement",
                        std::ceil(static_cast<float>(lastDepth - firstDepth) / increment));
}
