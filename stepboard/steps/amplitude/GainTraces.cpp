#include "steps/amplitude/GainTraces.h"

#include "steps/kit/DatasetAgreement.h"

#include <cmath>

namespace {

bool FailRecord(SbProcessingStep& step, const QString& problem)
{
    return step.Fail(problem.arg(step.Input().RecordNumber) +
                     " Please check input parameters and files and resubmit.");
}

} // namespace

bool GainTraces::Open(SbProcessingStep& step, const AuxiliaryPort& port)
{
    const DataSortKeys& order = step.InputData().SortKeys;
    const int traceLevel = LevelsAboveTraces(order.Flag);
    m_matchingKey = traceLevel < SortLevelCount ? order.Keys()[traceLevel] : TraceHeaderKey::None;

    const auto fitsInput = [&step](const SegyData& gains) {
        const QString objection = LinkedDatasetObjection(gains, step.InputData());
        return objection.isEmpty() || step.Fail(objection);
    };
    return m_dataset.Open(step, port, {.Records = LinkedRecords::AsSelected, .Check = fitsInput});
}

bool GainTraces::ReadRecord(SbProcessingStep& step)
{
    const int number = step.Input().RecordNumber;
    const bool isPastTheEnd = number > m_dataset->NumberOfRecords();
    m_nextCandidate = 0;
    m_record = isPastTheEnd ? nullptr : m_dataset.Read(step, number);
    if (isPastTheEnd || (m_record && m_record->IsEmpty()))
        return FailRecord(step, "Seismic gain function file record %1 does not contain any traces.");
    if (m_record && m_record->TraceCount() < step.Input().TraceCount())
        return FailRecord(step, "Seismic gain function file record %1 does not contain sufficient traces.");
    return m_record != nullptr;
}

const SeismicTrace* GainTraces::PartnerOf(SbProcessingStep& step, int index)
{
    if (m_record->TraceCount() == step.Input().TraceCount() || m_matchingKey == TraceHeaderKey::None)
        return &(*m_record)[index];

    const double wanted = std::round(step.Input()[index].Header.Value(m_matchingKey));
    while (m_nextCandidate < m_record->TraceCount()) {
        const SeismicTrace& candidate = (*m_record)[m_nextCandidate++];
        const double value = candidate.Header.Value(m_matchingKey);
        if (value == wanted)
            return &candidate;
        if (value > wanted)
            break;
    }
    FailRecord(step,
               "Auxiliary seismic gain function file record %1 does not contain all the required traces.");
    return nullptr;
}
