// A job at N workers keeps at most N threads computing, whatever its steps share inside a record: every
// processing step of the catalogue runs at 1 and at 4 workers on eight records while the process's own list
// of its threads is read over and over, and no look finds more threads running or ready to run than the
// job's workers (ThreadCensus counts a thread that is running or ready to run at two looks in turn and has
// had a processor between them).
// Not counted: the test's own thread, which waits for the job, the census's, and the threads that
// ThreadCensus::NotComputing names (the executor, which waits for its workers, and the writers, which write
// what the workers encoded). A look reads one thread's state after another, not all at once, so that a seat
// handed from one thread to another between two reads can show as one thread more: two looks above the
// count, or a tenth of them, are that and no more. Before the job's team kept its helpers off the
// workers' seats, a quarter to a half of the looks at the Radon demultiples and the tau-p transforms found
// up to 7 threads computing at 4 workers.
#include "CatalogueShots.h"
#include "steps/catalogue/Catalogue.h"
#include "support/core/ThreadCensus.h"
#include "support/flow/StepNeeds.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

constexpr int Records = 8;

struct Census
{
    int Workers;
    bool Completed;
    int Looks;
    int Above;
    int Peak;
};

TestData InputOf(int code, const Needs& needs)
{
    if (needs.Input)
        return needs.Input();
    if (OneTraceARecord.contains(code) || OfDecompositions.contains(code))
        return OneTraceRecords(Records);
    return needs.OfShots ? needs.OfShots(Shots(Records, 48)) : Shots(Records, 48);
}

Census RunAt(int code, int workers)
{
    const auto given = Given().find(code);
    const Needs needs = given != Given().end() ? given->second : Needs{};
    TestJob job(needs.Survey);
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    FlowBuilder& flow = job.Input(InputOf(code, needs));
    const int before = OfDecompositions.contains(code) ? Decomposition : needs.Before;
    if (before != 0) {
        job.Flow.Registry.Add(before, [before] { return BuiltInSteps().Make(before); });
        flow.Then(before);
    }
    flow.Then(code, needs.Parameters);
    if (needs.Feed)
        needs.Feed(job);
    ThreadCensus census;
    const JobOutput output = job.Run(workers);
    census.Stop();
    const int looks = static_cast<int>(census.Computing().size());
    return {workers, output.Completed(), looks, census.LooksAbove(workers), census.PeakComputing()};
}

class WorkerThreads : public testing::TestWithParam<int>
{};

} // namespace

TEST_P(WorkerThreads, AreNeverMoreComputingThanTheJobsWorkers)
{
    const int code = GetParam();
    SCOPED_TRACE(BuiltInSteps().Make(code)->GetInfo().Title);
    for (const int workers : {1, 4}) {
        const Census census = RunAt(code, workers);
        EXPECT_LE(census.Above, std::max(2, census.Looks / 10))
            << "at " << workers << " workers, " << census.Above << " of " << census.Looks
            << " looks found more threads computing, up to " << census.Peak;
    }
}

// The steps that share their records' work most, run so that they complete.
TEST(WorkerThreads, ShareRecordsOfTheRadonDemultipleAndTheTauPTransform)
{
    for (const int code : {623, 644}) {
        const Census census = RunAt(code, 4);
        EXPECT_TRUE(census.Completed) << code;
        EXPECT_GT(census.Looks, 0) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, WorkerThreads, testing::ValuesIn(ProcessingSteps()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Code" + std::to_string(info.param);
                         });
