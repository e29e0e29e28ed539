// Samples that a formula leaves without a value that a dataset can hold: not a number, infinite, or
// beyond single precision, in which datasets keep samples. Each is written as 0 and counted over the job
// and every copy of the step, and the flow's own step reports the count once, at the end, so that the
// warning is the same at any thread count.
#pragma once

#include "engine/SbProcessingStep.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <span>

class UnheldSamples
{
public:
    static bool Holds(double value) { return std::abs(value) <= FLT_MAX; }

    /// In InitializeJob. `warning` has %1 for the count.
    void Start(SbProcessingStep& step, const QString& warning);
    /// Writes 0 over each sample that no dataset can hold, and counts it.
    template <std::floating_point Sample>
    void Replace(std::span<Sample> samples)
    {
        long long count = 0;
        for (Sample& sample : samples) {
            if (!Holds(sample)) {
                sample = 0;
                ++count;
            }
        }
        Add(count);
    }
    void Add(long long count)
    {
        if (count > 0)
            m_total->fetch_add(count, std::memory_order_relaxed);
    }
    /// In EndOfData, which only the flow's own step runs.
    void Report(const SbProcessingStep& step) const;

private:
    struct Total : std::atomic<long long>
    {};

    Total* m_total = nullptr;
    QString m_warning;
};
