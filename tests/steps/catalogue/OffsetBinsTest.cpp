// F-K dip moveout after Offset Binning in one flow: what the refusal of a record whose offsets spread asks
// for depends on whether the binning has set each offset to its bin's centre.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr int OffsetBinning = 721, FKDipMoveout = 901;

/// One record of 20 traces at offsets 1010 to 1086 m, all in the offset bin of 1000 to 1200 m, and more
/// than two CMP intervals (25 m each) apart.
TestData OneBin()
{
    return MakeGathers({.Traces = 20, .Samples = 100}, [](auto&, double time) { return Ricker(time - 200); })
        .Change([](SeismicTrace& trace) { trace.Header.Offset = 1010 + 4 * (trace.Header.Channel - 1); });
}

JobOutput BinThenMoveOut(bool resetOffsets)
{
    TestJob job;
    for (const int used : {OffsetBinning, FKDipMoveout})
        job.Flow.Registry.Add(used, [used] { return BuiltInSteps().Make(used); });
    job.Input(OneBin())
        .Then(OffsetBinning, {{"offsetsBinSize", 200}, {"ResetToBinCenterOffset", resetOffsets}})
        .Then(FKDipMoveout);
    return job.Run();
}

} // namespace

TEST(OffsetBins, DipMoveoutOfABinWhoseOffsetsSpreadAsksForTheBinsCentre)
{
    const JobOutput spread = BinThenMoveOut(false);
    EXPECT_TRUE(spread.Failed());
    EXPECT_THAT(spread.Console,
                HasSubstr("The traces of record 1 lie in one offset bin, 5 (their gather index), "
                          "but keep their own offsets, from 1010 to 1086"));
    EXPECT_THAT(spread.Console, HasSubstr("Set ResetToBinCenterOffset in Offset Binning"));

    RequireCompleted(BinThenMoveOut(true));
}
