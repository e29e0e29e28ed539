#include "support/flow/JobTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

double FastestJobSeconds(const std::function<void(TestJob&)>& make, int threads, int repeats)
{
    double best = 1e300;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        TestJob job;
        make(job);
        const auto start = std::chrono::steady_clock::now();
        const JobOutput output = job.Run(threads);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!output.Completed()) {
            std::printf("the job did not complete:\n%s\n", output.Console.c_str());
            return 0;
        }
        best = std::min(best, seconds);
    }
    return best;
}
