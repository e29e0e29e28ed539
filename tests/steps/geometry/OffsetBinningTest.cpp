/*
 * Checks how offsets are sorted into numbered bins, first by calling BinOf and BinCentre on a step
 * set up by hand, then by running the step and reading the gather indices and offsets it writes.
 * Offsets builds a record with one trace for each given offset, and Field reads one header value
 * back in trace order. The last test covers the limit that the integer gather index sets on the
 * bin size.
 */
#include "steps/geometry/SbOffsetBinning.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TestData Offsets(const std::vector<float>& offsets)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(offsets.size()), .Samples = 5},
                                [](auto&, double) { return 1.0; });
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        data.Trace(0, static_cast<int>(i)).Header.Offset = offsets[i];
        // A marker that shows whether the step wrote the gather index: it must survive when no bin
        // size is given.
        data.Trace(0, static_cast<int>(i)).Header.GatherIndex = 77;
    }
    return data;
}

// Takes a pointer to a header member, so one function serves both the integer gather index and the
// floating-point offset.
template <class Value>
std::vector<Value> Field(const JobOutput& output, Value TraceHeaderValues::*field)
{
    std::vector<Value> values;
    for (const SeismicTrace& trace : output.Records.at(0))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

TEST(OffsetBinning, CountsBinsOutwardFromZeroOffset)
{
    // Values on both sides of the bin edges. With boundaries at zero, 0.01 of a bin is added
    // before the fraction is cut off: 24.7 / 25 + 0.01 = 0.998 gives bin 0, while 24.8 / 25 + 0.01
    // = 1.002 gives bin 1.
    const std::vector<float> offsets = {0, 12.4F, 12.5F, 24.7F, 24.8F, -0.5F, -10, -24.8F, -30};
    struct Case
    {
        bool Signed;
        bool BoundariesAtZero;
        std::vector<int> Bins;
    };
    // Signed bins with a boundary at zero have no negative offset in bin 0: -0.5 goes to -1, and
    // -24.8 to -2, as (-24.8 - 25) / 25 - 0.01 = -2.002. With mid-points at zero, bin 0 reaches to
    // both sides, so -10 stays in it and 12.5 is the first offset of bin 1. Unsigned bins use the
    // distance alone.
    const Case cases[] = {
        {false, true, {0, 0, 0, 0, 1, 0, 0, 1, 1}},
        {true, true, {0, 0, 0, 0, 1, -1, -1, -2, -2}},
        {false, false, {0, 0, 1, 1, 1, 0, 0, 1, 1}},
        {true, false, {0, 0, 1, 1, 1, 0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SbOffsetBinning step;
        step.offsetsBinSize = 25;
        step.useSignedOffsetBins = c.Signed;
        step.BoundariesAtZero = c.BoundariesAtZero;
        std::vector<int> bins;
        for (const float offset : offsets)
            bins.push_back(step.BinOf(offset));
        EXPECT_EQ(bins, c.Bins) << c.Signed << c.BoundariesAtZero;
    }
}

TEST(OffsetBinning, WritesGatherIndicesAndBinOffsets)
{
    const TestData input = Offsets({26, -10, 60});
    const JobOutput binned = RunStep<SbOffsetBinning>(
        input, {{"offsetsBinSize", 25}, {"useSignedOffsetBins", true}, {"ResetToBinCenterOffset", true}});
    EXPECT_THAT(Field(binned, &TraceHeaderValues::GatherIndex), ElementsAre(1, -1, 2));
    // Each offset becomes the middle of its bin: 26 lies in 25 to 50, -10 in -25 to 0, 60 in 50 to 75.
    EXPECT_THAT(Field(binned, &TraceHeaderValues::Offset), ElementsAre(37.5, -12.5, 62.5));

    // Unsigned, -10 falls into bin 0 with centre 12.5, so resetting the offset also loses its
    // sign.
    const JobOutput absolute =
        RunStep<SbOffsetBinning>(input, {{"offsetsBinSize", 25}, {"ResetToBinCenterOffset", true}});
    EXPECT_THAT(Field(absolute, &TraceHeaderValues::Offset), ElementsAre(37.5, 12.5, 62.5));

    // With mid-points at zero the bin's multiple is its centre: -30 lies in -37.5 to -12.5.
    SbOffsetBinning midpoints;
    midpoints.offsetsBinSize = 25;
    midpoints.useSignedOffsetBins = true;
    midpoints.BoundariesAtZero = false;
    EXPECT_EQ(midpoints.BinCentre(midpoints.BinOf(-30)), -25);
    // 40 / 25 = 1.6 rounds to bin 2, which reaches from 37.5 to 62.5.
    EXPECT_EQ(midpoints.BinCentre(midpoints.BinOf(40)), 50);

    // Without a bin size nothing changes.
    const JobOutput unbinned = RunStep<SbOffsetBinning>(input, {{"ResetToBinCenterOffset", true}});
    EXPECT_THAT(Field(unbinned, &TraceHeaderValues::GatherIndex), ElementsAre(77, 77, 77));
    EXPECT_THAT(Field(unbinned, &TraceHeaderValues::Offset), ElementsAre(26, -10, 60));
}

// A bin too small for the gather index to number the input's largest offset is refused, as the step would
// write the largest number into every trace; a small one that it can number runs.
TEST(OffsetBinning, RefusesBinsThatTheGatherIndexCannotNumber)
{
    TestData input = Offsets({0, 12.5F, -3000});
    // Offsets changes the headers after the data are made, so the description is brought up to
    // date with them before the run.
    input.UpdateDescription();
    const JobOutput tiny = TryStep<SbOffsetBinning>(input, {{"offsetsBinSize", 1e-30}});
    EXPECT_TRUE(tiny.Failed());
    EXPECT_THAT(tiny.Console,
                testing::HasSubstr("Offset Binning: an offsetsBinSize of 1e-30 gives too many offset "
                                   "bins: the offset 3000 falls into bin 3e+33, beyond the "
                                   "2147483647 that the gather index holds"));
    // An offset exactly on an edge belongs to the outer bin, so -3000 gets -3000001, not -3000000.
    const JobOutput fine =
        RunStep<SbOffsetBinning>(input, {{"offsetsBinSize", 0.001}, {"useSignedOffsetBins", true}});
    // By hand: 12.5 / 0.001 + 0.01 is 12500.01, and (-3000 - 0.001) / 0.001 - 0.01 is -3000001.01.
    EXPECT_THAT(Field(fine, &TraceHeaderValues::GatherIndex), ElementsAre(0, 12500, -3000001));
}
