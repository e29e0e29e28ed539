// Timing a whole job, for the benchmarks that set one step's cost at one thread count against another.
#pragma once

#include "support/flow/TestJob.h"

#include <functional>

/// The fastest of `repeats` runs, each of a job made afresh by `make`, at `threads`; the job's preparation
/// (its tables and cards written) is not timed. 0 where a run did not complete, whose console is printed.
double FastestJobSeconds(const std::function<void(TestJob&)>& make, int threads, int repeats = 3);
