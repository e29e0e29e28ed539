#include "ConvertedWaves.h"
#include "steps/multicomponent/Sb3CDynamicCCPBinning.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::HasSubstr;

namespace {

constexpr double Origin = 100000;
constexpr int Samples = 500;

/// A trace from a source at corner 1 to a receiver `north` of it, of one value at every sample.
void Place(SeismicTrace& trace, double north, float offset)
{
    trace.Header.SourceEasting = trace.Header.ReceiverEasting = Origin + 10;
    trace.Header.SourceNorthing = Origin;
    trace.Header.ReceiverNorthing = Origin + north;
    trace.Header.Offset = offset;
}

TestData Traces(const std::vector<double>& values, const std::vector<double>& norths,
                const std::vector<float>& offsets)
{
    std::vector<std::vector<double>> traces;
    for (const double value : values)
        traces.emplace_back(Samples, value);
    TestData data = MakeTraces(traces);
    for (int index = 0; index < std::ssize(values); ++index)
        Place(data.Trace(0, index), norths[index], offsets[index]);
    data.UpdateDescription();
    return data;
}

TestData Bins(TestJob& job, const QByteArray& gammas, const Settings& settings = {})
{
    job.Flow.Then<Sb3CDynamicCCPBinning>(settings);
    LinkFunctionCard<SbGammaFunction>(job, "15 KAJ 3.0 Gamma File", gammas);
    job.Flow.Then<SbSeismicFile>({{"FileName", "bins.sgy"}});
    RequireCompleted(job.Run());
    return ReadDataset(job.Project, "bins.sgy");
}

} // namespace

TEST(DynamicCcpBinning, AConstantGammaGivesEachTraceOneBinThatHoldsTheMean)
{
    TestJob job;
    // Gamma 3: the conversion points lie 150, 150 and 300 north of corner 1, in locations 2006 and 2012.
    job.Input(Traces({1, 3, 5, 7}, {200, 200, 400, 200}, {0, 5, 0, 30}));
    const TestData bins = Bins(job, LevelFunction(3));
    // The file holds a record for each CMP, and a trace for each offset class in it.
    std::vector<SeismicTrace> traces;
    for (const SeismicRecord& record : bins.Records)
        traces.insert(traces.end(), record.begin(), record.end());
    ASSERT_EQ(traces.size(), 3U);
    const auto samples = [](const SeismicTrace& trace) {
        return std::vector<double>(trace.Samples().begin(), trace.Samples().end());
    };
    EXPECT_THAT(samples(traces[0]), Each(2));
    EXPECT_EQ(traces[0].Header.Fold, 2);
    EXPECT_EQ(std::pair(traces[0].Header.CmpLine, traces[0].Header.CmpLocation), std::pair(1000.0, 2006.0));
    // Offset 30 is in another class than 0 and 5.
    EXPECT_THAT(samples(traces[1]), Each(7));
    EXPECT_EQ(std::pair(traces[1].Header.CmpLocation, traces[1].Header.Offset), std::pair(2006.0, 30.0));
    EXPECT_THAT(samples(traces[2]), Each(5));
    EXPECT_EQ(traces[2].Header.CmpLocation, 2012);
    EXPECT_EQ(bins.Description.Kind, DatasetKind::Stack);
}

TEST(DynamicCcpBinning, AGammaThatChangesWithTimeSplitsTheTrace)
{
    TestJob job;
    job.Input(Traces({4}, {200}, {0}));
    // Gamma 1 down to 498 ms puts the conversion point at the midpoint, 100 north; gamma 3 from 500 ms on,
    // three quarters of the way, 150 north.
    const TestData bins =
        Bins(job, NumberLines({{1}, {1, 1, 4, 100, 50}, {0, 1}, {498, 1}, {500, 3}, {1000, 3}}));
    ASSERT_EQ(bins.Records.size(), 2U);
    EXPECT_EQ(bins.Trace(0).Header.CmpLocation, 2004);
    EXPECT_EQ(bins.Trace(1).Header.CmpLocation, 2006);
    const std::vector<double> early = bins.Samples(0), late = bins.Samples(1);
    for (int sample = 0; sample < Samples; ++sample) {
        EXPECT_EQ(early[sample], sample < 250 ? 4 : 0) << sample;
        EXPECT_EQ(late[sample], sample < 250 ? 0 : 4) << sample;
    }
}

TEST(DynamicCcpBinning, NeedsAGammaCardAndAnOffsetClass)
{
    const TestData input = Traces({1}, {200}, {0});
    EXPECT_THAT(TryStep<Sb3CDynamicCCPBinning>(input).Console, HasSubstr("gamma function"));
    TestJob job;
    job.Input(input).Then<Sb3CDynamicCCPBinning>({{"OffsetBinSize", 0}});
    LinkFunctionCard<SbGammaFunction>(job, "15 KAJ 3.0 Gamma File", LevelFunction(2));
    EXPECT_TRUE(job.Run().Failed());
}

TEST(DynamicCcpBinningDialog, EditsTheOffsetBinSize)
{
    Sb3CDynamicCCPBinning step;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("OffsetBinSize"), "10");
                                  dialog.Type("OffsetBinSize", "20");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.OffsetBinSize, 20);
}

// The bins stand on the dataset's axis, and each sample adds into the bin's sample at its own time: a trace
// that starts 200 ms later than the dataset adds nothing before 200 ms.
TEST(DynamicCcpBinning, EachSampleAddsIntoTheBinAtItsOwnTime)
{
    TestData input = Traces({2, 6}, {200, 200}, {0, 5});
    input.Trace(0, 1).Header.StartTime = 200;
    TestJob job;
    job.Input(input);
    const TestData bins = Bins(job, LevelFunction(3));
    ASSERT_EQ(bins.Records.size(), 1U);
    EXPECT_EQ(bins.Trace(0).Header.StartTime, 0);
    const std::vector<double> samples = bins.Samples(0);
    for (int sample = 0; sample < Samples; ++sample)
        ASSERT_EQ(samples[sample], sample < 100 ? 2 : 4) << sample;
}

// By hand, with gamma 3 the conversion point 150 north of corner 1 lies 6 bins from it, 10 east in the first
// line: numbers from below 0 and from 1e9 stay whole and exact.
TEST(DynamicCcpBinning, NumbersEveryBinExactlyWhereverTheGridStarts)
{
    const std::pair<int, std::pair<double, double>> cases[] = {{-7, {-7, -1}}, {1000000000, {1e9, 1e9 + 6}}};
    for (const auto& [first, bin] : cases) {
        TestJob job;
        job.Input(Traces({1}, {200}, {0}));
        const TestData bins =
            Bins(job, LevelFunction(3), {{"FirstInline", first}, {"FirstCrossline", first}});
        const TraceHeaderValues& header = bins.Trace().Header;
        EXPECT_EQ(std::pair(header.CmpLine, header.CmpLocation), bin) << first;
        EXPECT_FALSE(bins.Trace().IsDead());
    }
}
