/*
 * Keeps one pair of counts for all copies of a step and compares them at the end.
 */
#include "steps/kit/KilledTraces.h"

void KilledTraces::Start(SbProcessingStep& step, const QString& why)
{
    m_counts = &step.Shared<Counts>();
    m_why = why;
}

void KilledTraces::Report(const SbProcessingStep& step) const
{
    const long long live = m_counts->Live.load();
    // Without the first test, a job with no live traces would warn, as 0 equals 0.
    if (live > 0 && m_counts->Killed.load() == live)
        step.Console()->Warning(QString("%1: every live trace of the job (%2) was killed: %3")
                                    .arg(step.GetName())
                                    .arg(live)
                                    .arg(m_why));
}
