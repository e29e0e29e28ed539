#include "steps/filter/PilotTraceStep.h"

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
