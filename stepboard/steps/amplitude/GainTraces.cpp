/*
 * Finds, for a trace of a step's input, the trace of gain factors that belongs to it in a linked
 * dataset. Open derives from the input's sort order which keys must agree and which key can match
 * traces. ReadRecord then loads the gain record that has the input record's number, and PartnerOf
 * hands out its traces. These two share m_record and the cursor m_nextCandidate, so ReadRecord
 * must have succeeded for the current input record before PartnerOf is asked.
 */
#include "steps/amplitude/GainTraces.h"

#include "steps/kit/DatasetAgreement.h"

#include <cmath>

namespace {

// The problem text must hold a %1, which takes the input's record number. The result is that of
// Fail, so callers can return it directly.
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
    // The key at the first level below the record keys is the one that varies from trace to trace.
    // Where the sort order has no level left for it, None makes PartnerOf pair by position alone.
    m_matchingKey = traceLevel < SortLevelCount ? order.Keys()[traceLevel] : TraceHeaderKey::None;
    m_pairing = PairingKeys::Of(order);
    m_label = port.Label;

    const auto fitsInput = [&step, &port](const SegyData& gains) {
        const QString objection =
            LinkedDatasetObjection(gains, step.InputData(), NamedOnPort(gains.DataFileName(), port.Label));
        // An empty objection accepts the dataset. Otherwise the check itself fails the job, with
        // the reason as its message.
        return objection.isEmpty() || step.Fail(objection);
    };
    return m_dataset.Open(step, port, {.Records = LinkedRecords::AsSelected, .Check = fitsInput});
}

bool GainTraces::ReadRecord(SbProcessingStep& step)
{
    const int number = step.Input().RecordNumber;
    const bool isPastTheEnd = number > m_dataset->NumberOfRecords();
    // The cursor belongs to one gain record, so it goes back to the start with each new one.
    m_nextCandidate = 0;
    // A null record has two causes: the number lies past the end, which is reported below, or the
    // read gave nothing, which makes the last return false without a further message here.
    m_record = isPastTheEnd ? nullptr : m_dataset.Read(step, number);
    // The records pair by their number: say so, and which port, before the reason.
    const auto unpaired = [&](const QString& problem, int trace, PortMismatch::Difference held) {
        step.Console()->Error(
            PortMismatch{.Words =
                             QString("Record %1 of the input has no partner in the dataset linked to the "
                                     "\"%2\" port, which pairs its records with the input's by their "
                                     "number.")
                                 .arg(number)
                                 .arg(m_label),
                         .Named = m_dataset.Named(),
                         .Record = number,
                         .Trace = trace,
                         .Differences = {std::move(held)}}
                .Told(),
            true);
        return FailRecord(step, problem);
    };
    if (isPastTheEnd || (m_record && m_record->IsEmpty()))
        return unpaired(
            "Seismic gain function file record %1 does not contain any traces.", 0,
            isPastTheEnd ? PortMismatch::Difference{"records", QString::number(m_dataset->NumberOfRecords()),
                                                    QString("%1 or more").arg(number), "the input's"}
                         : PortMismatch::Difference{"traces", "0", QString::number(step.Input().TraceCount()),
                                                    "the input's"});
    // A larger gain record is accepted, a smaller one is not. With 24 gain traces for 48 input
    // traces the message names trace 25, the first that is lacking.
    if (m_record && m_record->TraceCount() < step.Input().TraceCount())
        return unpaired("Seismic gain function file record %1 does not contain sufficient traces.",
                        m_record->TraceCount() + 1,
                        {"traces", QString::number(m_record->TraceCount()),
                         QString::number(step.Input().TraceCount()), "the input's"});
    // The first trace stands for its record here: the record keys are compared once, and PartnerOf
    // compares trace keys later. The checks above have ruled out an empty gain record.
    return m_record &&
           LiesAt(step, *m_record->FirstTrace(), *step.Input().FirstTrace(), m_pairing.Records, 1);
}

bool GainTraces::LiesAt(SbProcessingStep& step, const SeismicTrace& linked, const SeismicTrace& input,
                        std::span<const TraceHeaderKey> keys, int trace)
{
    const std::optional<PortMismatch::Difference> difference = KeyDifference(linked, input, keys);
    return !difference ||
           step.Refuse(PortMismatch{.Named = m_dataset.Named(),
                                    .Record = step.Input().RecordNumber,
                                    .Trace = trace,
                                    .Differences = {*difference},
                                    .Why = QString("paired with trace %1 of record %2 of the input")
                                               .arg(trace)
                                               .arg(step.Input().RecordNumber)}
                           .Told());
}

const SeismicTrace* GainTraces::PartnerOf(SbProcessingStep& step, int index)
{
    // Position suffices when the counts agree. The index is in range in either case, since
    // ReadRecord refuses a gain record shorter than the input's.
    if (m_record->TraceCount() == step.Input().TraceCount() || m_matchingKey == TraceHeaderKey::None) {
        const SeismicTrace& partner = (*m_record)[index];
        return LiesAt(step, partner, step.Input()[index], m_pairing.Traces, index + 1) ? &partner : nullptr;
    }

    const double wanted = std::round(step.Input()[index].Header.Value(m_matchingKey));
    // The cursor moves forward only and survives between calls, so a record is searched in one
    // pass. With gains at 100, 101, 102, 103 and input at 101 and 103, the first call passes 100
    // and stops after 101; the second passes 102 and returns 103.
    while (m_nextCandidate < m_record->TraceCount()) {
        // After the increment the cursor is both the index of the following trace and the
        // candidate's own number counted from 1, which is how the message below uses it.
        const SeismicTrace& candidate = (*m_record)[m_nextCandidate++];
        const double value = candidate.Header.Value(m_matchingKey);
        // A second trace at the same key would be a second gain for the one trace.
        if (value == wanted && m_nextCandidate < m_record->TraceCount() &&
            (*m_record)[m_nextCandidate].Header.Value(m_matchingKey) == wanted) {
            const QString at = QString("%1 %2").arg(TraceHeaderKeyName(m_matchingKey)).arg(wanted);
            step.Refuse(
                PortMismatch{.Named = m_dataset.Named(),
                             .Record = step.Input().RecordNumber,
                             .Trace = m_nextCandidate + 1,
                             .Differences = {{"place", at, at, QString("trace %1's").arg(m_nextCandidate)}},
                             .Why = QString("traces %1 and %2 both lie at %3, where one trace of the input "
                                            "takes its gain")
                                        .arg(m_nextCandidate)
                                        .arg(m_nextCandidate + 1)
                                        .arg(at)}
                    .Told());
            return nullptr;
        }
        if (value == wanted)
            return &candidate;
        // The keys are taken to ascend, so a value beyond the wanted one means that its gain is
        // absent. Running out of candidates ends in the same failure.
        if (value > wanted)
            break;
    }
    FailRecord(step,
               "Auxiliary seismic gain function file record %1 does not contain all the required traces.");
    return nullptr;
}
