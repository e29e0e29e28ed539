/*
 * Binds to a total shared by the step's copies and warns of it once; Start must run first, as it
 * sets the pointer.
 */
#include "steps/kit/UnheldSamples.h"

void UnheldSamples::Start(SbProcessingStep& step, const QString& warning)
{
    m_total = &step.Shared<Total>();
    m_warning = warning;
}

void UnheldSamples::Report(const SbProcessingStep& step) const
{
    if (const long long count = m_total->load(); count > 0)
        step.Console()->Warning(QString("%1: %2").arg(step.GetName(), m_warning.arg(count)));
}
