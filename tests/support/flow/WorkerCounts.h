// Failing paths at every worker count. While an AtEveryWorkerCount lives, on its thread, each job that a
// TestJob runs at one worker, without a host, that fails or warns, runs again at 4 and 8 workers,
// `repeats` times at each, and must end as it did, with the same first error and the same warnings in the
// same order (but for the executor's own words on its thread count). The job's console is then that of
// its last run; the output that Run gives, that of the run at one worker.
//
//     const AtEveryWorkerCount everyCount;
//     const JobOutput output = job.Run();
#pragma once

class AtEveryWorkerCount
{
public:
    explicit AtEveryWorkerCount(int repeats = 2);
    ~AtEveryWorkerCount();
    AtEveryWorkerCount(const AtEveryWorkerCount&) = delete;
    AtEveryWorkerCount& operator=(const AtEveryWorkerCount&) = delete;

private:
    int m_outer;
};
