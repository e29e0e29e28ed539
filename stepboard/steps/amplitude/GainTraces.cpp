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
    m_pairing = PairingKeys::Of(order);
    m_label = port.Label;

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
    // The records pair by their number: say so, and which port, before the reason.
    const auto unpaired = [&](const QString& problem, const QString& held) {
        step.Console()->Error(QString("Record %1 of the input has no partner in the dataset linked to the "
                                      "\"%2\" port, which pairs its records with the input's by their "
                                      "number: %3.")
                                  .arg(number)
                                  .arg(m_label, held),
                              true);
        return FailRecord(step, problem);
    };
    if (isPastTheEnd || (m_record && m_record->IsEmpty()))
        return unpaired("Seismic gain function file record %1 does not contain any traces.",
                        QString("it holds %1 records").arg(m_dataset->NumberOfRecords()));
    if (m_record && m_record->TraceCount() < step.Input().TraceCount())
        return unpaired("Seismic gain function file record %1 does not contain sufficient traces.",
                        QString("its record holds %1 traces, the input's %2")
                            .arg(m_record->TraceCount())
                            .arg(step.Input().TraceCount()));
    return m_record &&
           LiesAt(step, *m_record->FirstTrace(), *step.Input().FirstTrace(), m_pairing.Records, "the record");
}

bool GainTraces::LiesAt(SbProcessingStep& step, const SeismicTrace& linked, const SeismicTrace& input,
                        std::span<const TraceHeaderKey> keys, const QString& what)
{
    const QString mismatch = KeyMismatch(linked, input, keys);
    return mismatch.isEmpty() ||
           step.Refuse(QString("%1 of the dataset linked to its \"%2\" port, paired with record %3 of "
                               "the input, lies at %4")
                           .arg(what, m_label)
                           .arg(step.Input().RecordNumber)
                           .arg(mismatch));
}

const SeismicTrace* GainTraces::PartnerOf(SbProcessingStep& step, int index)
{
    if (m_record->TraceCount() == step.Input().TraceCount() || m_matchingKey == TraceHeaderKey::None) {
        const SeismicTrace& partner = (*m_record)[index];
        return LiesAt(step, partner, step.Input()[index], m_pairing.Traces,
                      QString("trace %1 of the record").arg(index + 1))
                   ? &partner
                   : nullptr;
    }

    const double wanted = std::round(step.Input()[index].Header.Value(m_matchingKey));
    while (m_nextCandidate < m_record->TraceCount()) {
        const SeismicTrace& candidate = (*m_record)[m_nextCandidate++];
        const double value = candidate.Header.Value(m_matchingKey);
        // A second trace at the same key would be a second gain for the one trace.
        if (value == wanted && m_nextCandidate < m_record->TraceCount() &&
            (*m_record)[m_nextCandidate].Header.Value(m_matchingKey) == wanted) {
            step.Refuse(
                QString("traces %1 and %2 of record %3 of the dataset linked to its \"%4\" port both lie at "
                        "%5 %6, where one trace of the input takes its gain")
                    .arg(m_nextCandidate)
                    .arg(m_nextCandidate + 1)
                    .arg(step.Input().RecordNumber)
                    .arg(m_label, TraceHeaderKeyName(m_matchingKey))
                    .arg(wanted));
            return nullptr;
        }
        if (value == wanted)
            return &candidate;
        if (value > wanted)
            break;
    }
    FailRecord(step,
               "Auxiliary seismic gain function file record %1 does not contain all the required traces.");
    return nullptr;
}
