// Timing a whole job, for the benchmarks that set one step's cost at one thread count against another.
#pragma once

#include "support/flow/TestJob.h"

#include <functional>
#include <span>

/// The fastest of `repeats` runs, each of a job made afresh by `make`, at `threads`; the job's preparation
/// (its tables and cards written) is not timed. 0 where a run did not complete, whose console is printed.
double FastestJobSeconds(const std::function<void(TestJob&)>& make, int threads, int repeats = 3);

/// A job whose time one benchmark sets at one worker against another count.
struct TimedJob
{
    const char* Title;
    std::function<void(TestJob&)> Make;
};

/// Prints, under `heading`, each job's fastest time at one worker and at `workers`, and the second as a
/// share of the first.
void PrintWorkerTimes(const char* heading, std::span<const TimedJob> jobs, int workers = 4);
