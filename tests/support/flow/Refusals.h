// Tables of values that a step refuses: each case runs the step alone, and the job must fail with the
// case's words on its console.
#pragma once

#include "support/flow/TestJob.h"
#include "support/flow/WorkerCounts.h"

#include <gmock/gmock.h>

#include <functional>
#include <span>
#include <utility>

/// A job that is to be refused, and the words that its console must hold.
using Refusal = std::pair<std::function<JobOutput()>, const char*>;

/// The step alone, with `settings`, over gathers of a Ricker wavelet at 300 ms.
template <class Step>
std::function<JobOutput()> Try(const Settings& settings, GatherShape shape = {.Traces = 4})
{
    return [settings, shape] {
        return TryStep<Step>(MakeGathers(shape, [](auto&, double time) { return Ricker(time - 300); }),
                             settings);
    };
}

/// The step alone, with `settings`, over `input`.
template <class Step>
std::function<JobOutput()> TryOn(const TestData& input, const Settings& settings)
{
    return [input, settings] { return TryStep<Step>(input, settings); };
}

/// Each job fails, and its console holds the case's words; at every worker count the same first error and
/// warnings.
inline void ExpectRefused(std::span<const Refusal> cases)
{
    const AtEveryWorkerCount everyCount;
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, testing::HasSubstr(words));
    }
}

/// A job that is to run, with the words that its console must hold, if any: a value beside a refused
/// one, or one that the step reads in a way of its own and says how.
using Taken = std::pair<std::function<JobOutput()>, const char*>;

/// Each job completes, and its console holds the case's words; at every worker count the same warnings.
inline void ExpectTaken(std::span<const Taken> cases)
{
    const AtEveryWorkerCount everyCount;
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Completed()) << words << "\n" << output.Console;
        EXPECT_THAT(output.Console, testing::HasSubstr(words));
    }
}
