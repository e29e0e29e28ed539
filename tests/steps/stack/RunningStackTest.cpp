/*
 * Feeds shot gathers to the running CMP stack and checks what comes out. With a file step after
 * it, the file must end equal to the ordinary stack of the same survey in CMP order; without one,
 * each record gives back the trace last summed into; and a disk that fills up must fail the job.
 * One constant survey and one spoiling function serve both sorts, so both stacks start from the
 * same traces.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbStackCmp.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

const SyntheticSurvey Survey{.Shots = 6, .Channels = 8, .NoiseRms = 0.3};

// Picks its traces by field file and channel, which name the same trace in shot and in CMP order.
// One is dead by its type, the other has nothing but zeros, and neither may count in the fold.
void Spoil(SeismicTrace& trace)
{
    if (trace.Header.FieldFile == 3 && trace.Header.Channel == 4)
        trace.Header.TraceType = DeadTraceType;
    if (trace.Header.FieldFile == 2 && trace.Header.Channel == 5)
        trace.ZeroSamples();
}

} // namespace

TEST(RunningStack, InTheFollowingFileItEndsEqualToTheOrdinaryStack)
{
    for (const double exponent : {1.0, 0.5}) {
        const JobOutput ordinary =
            RunStep<SbStackCmp>(Survey.CmpGathers().Change(Spoil), {{"normalizationExponent", exponent}});
        TestData shots = Survey.ShotGathers().Change(Spoil);
        // With the last shot first, the CMPs fill up in another order than the sorted gathers
        // have; the end result must not depend on it.
        std::ranges::reverse(shots.Records);

        TestJob job;
        job.Input(shots)
            .Then<SbStackCmpRealTime>({{"NormalizationExponent", exponent}})
            .Then<SbSeismicFile>({{"FileName", "running.sgy"}});
        RequireCompleted(job.Run(4));

        const TestData running = ReadDataset(job.Project, "running.sgy");
        EXPECT_EQ(running.Description.Kind, DatasetKind::RunningStack);
        ASSERT_EQ(running.Records.at(0).TraceCount(), std::ssize(ordinary.Records));
        for (int cmp = 0; const SeismicTrace& trace : running.Records[0]) {
            const SeismicTrace& expected = ordinary.Trace(cmp++);
            EXPECT_EQ(trace.Header.CmpLocation, expected.Header.CmpLocation);
            EXPECT_EQ(trace.Header.Fold, expected.Header.Fold);
            EXPECT_LT(LargestDifference(trace.Samples(), expected.Samples()), 1e-5) << cmp;
        }
    }
}

TEST(RunningStack, WithoutAFileEachRecordGivesTheTraceLastStackedInto)
{
    // The records hold 3 and 6, then 6 and 12, then zeros, then 12 and 24. The second trace of
    // each is stacked last, so the outputs are 6, (6 + 12) / 2 = 9, an empty record and (6 + 12 +
    // 24) / 3 = 14.
    TestData input = MakeGathers({.Records = 4, .Traces = 2, .Samples = 1}, [](auto& header, double) {
        return header.FieldFile == 3 ? 0 : header.FieldFile * 3 * header.Channel;
    });
    input.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.Channel);
        // The locations run from 10.2 to 10.8 and still share one bin, so the fraction must not
        // split it.
        trace.Header.CmpLocation = 10 + static_cast<float>(trace.Header.FieldFile) / 5;
    });

    const JobOutput output = RunStep<SbStackCmpRealTime>(input);
    EXPECT_THAT(output.Samples(0), ElementsAre(6));
    EXPECT_THAT(output.Samples(1), ElementsAre(9));
    EXPECT_TRUE(output.Records[2].IsEmpty());
    EXPECT_THAT(output.Samples(3), ElementsAre(14));
    EXPECT_EQ(output.Trace(3).Header.Fold, 3);
    EXPECT_EQ(output.Trace(3).Header.FieldFile, 1);
}

TEST(RunningStack, AFullDiskFailsTheJob)
{
    TestJob job;
    job.Input(Survey.ShotGathers())
        .Then<SbStackCmpRealTime>()
        .Then<SbSeismicFile>({{"FileName", "running.sgy"}});
    const FullDisk full(30000);
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), testing::HasSubstr("running.sgy"));
}
