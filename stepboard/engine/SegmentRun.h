// One run of one segment: what its workers and their steps have in common.
#pragma once

#include "engine/RecordCounter.h"

class SbProcessingStep;

struct SegmentRun
{
    SegmentRun(JobControl& job, int threadCount)
        : Job(job), ThreadCount(threadCount), Records(job, threadCount)
    {}

    JobControl& Job;
    const int ThreadCount;
    RecordCounter Records;

    /// The flow's own steps that run, in the order in which a record passes through them.
    std::vector<SbProcessingStep*> Steps;
    /// For each step, the position of the one that feeds it.
    std::vector<std::optional<size_t>> Sources;
    /// Set before any step but the first is initialised.
    bool RealTime = false;
};
