#include "steps/filter/PilotTraceStep.h"

#include "steps/kit/DatasetAgreement.h"

#include <cmath>

// The filter is applied sample by sample, so that a pilot at another interval would be another filter.
bool PilotTraceStep::OpenPilots(const QString& what)
{
    // The pilot is taken whole, on an axis of its own; a step whose lags count from the starts judges them.
    if (!m_pilots.Open(*this, PilotPort, {.Times = LinkedTimes::Own}) ||
        !m_pilots.IsLinked(*this, PilotPort, what))
        return false;
    constexpr float microsecond = 0.001F; // The resolution of a file's sample interval.
    const float interval = m_pilots->SampleInterval;
    if (std::abs(interval - SampleInterval()) < microsecond)
        return true;
    return Refuse(SampleIntervalMismatch(what + " is sampled otherwise than the input", m_pilots.Named(),
                                         interval, SampleInterval(), "the input's"));
}

const SeismicTrace* PilotTraceStep::ReadPilot(int record)
{
    const SeismicRecord* const pilots = m_pilots.Read(*this, record);
    if (!pilots)
        return nullptr;
    if (pilots->IsEmpty() || pilots->FirstTrace()->SampleCount() == 0) {
        Refuse(QString("record %1 of the linked dataset is empty").arg(record));
        return nullptr;
    }
    return pilots->FirstTrace();
}
