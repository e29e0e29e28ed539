/*
 * Measures whole jobs by wall clock and tabulates one worker against several, each figure being
 * the best of repeated runs on fresh jobs.
 */
#include "support/flow/JobTiming.h"

#include <QString>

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
            // One failed run ends the measurement and discards the times already taken.
            return 0;
        }
        // Other load on the machine lengthens a run, so the shortest is the least disturbed.
        best = std::min(best, seconds);
    }
    return best;
}

void PrintWorkerTimes(const char* heading, std::span<const TimedJob> jobs, int workers)
{
    const QByteArray many = QString("%1 workers").arg(workers).toLatin1();
    const QByteArray against = QString("%1 against 1").arg(workers).toLatin1();
    std::printf("%-40s %10s %10s %11s\n", heading, "1 worker", many.constData(), against.constData());
    for (const TimedJob& job : jobs) {
        const double one = FastestJobSeconds(job.Make, 1);
        const double more = FastestJobSeconds(job.Make, workers);
        // Times of 2 s and 0.5 s print 0.25. The test avoids dividing by the 0 that a failed
        // one-worker run returns.
        std::printf("%-40s %9.3fs %9.3fs %11.2f\n", job.Title, one, more, one > 0 ? more / one : 0.0);
    }
}
