// The live traces that reach a step over a job and those of them that it kills, counted over every copy of
// the step, so that a step that kills every live trace of a job says so once, at the end, naming itself and
// why: an output of dead traces alone, or none where the output leaves dead traces out, is otherwise
// unexplained.
#pragma once

#include "engine/SbProcessingStep.h"

#include <atomic>

class KilledTraces
{
public:
    /// In InitializeJob. `why` says what makes the step kill a trace.
    void Start(SbProcessingStep& step, const QString& why);
    /// Of one record: its live traces as they reached the step, and those of them that it killed.
    void Add(long long live, long long killed)
    {
        m_counts->Live.fetch_add(live, std::memory_order_relaxed);
        m_counts->Killed.fetch_add(killed, std::memory_order_relaxed);
    }
    /// In EndOfData, which only the flow's own step runs: a warning where live traces reached the step and
    /// it killed every one.
    void Report(const SbProcessingStep& step) const;

private:
    struct Counts
    {
        std::atomic<long long> Live = 0;
        std::atomic<long long> Killed = 0;
    };

    Counts* m_counts = nullptr;
    QString m_why;
};
