/*
 * Opens a second seismic dataset and hands out, for each input record, the record of the same
 * number after checking that the two belong together. OpenAuxiliary has to succeed first, because
 * it fills the dataset and the pairing keys that the other methods read. ReadAuxiliary then checks
 * a whole record, and TraceMismatch compares single traces of the record it returned. The first
 * two report a problem and fail the job themselves; TraceMismatch only returns the words.
 */
#include "steps/editing/AuxiliaryDatasetStep.h"

#include "engine/ParameterTable.h"

namespace {

const QString Unopened = "A problem occurred opening required auxiliary seismic file.  Correct and resubmit.";

} // namespace

void AuxiliaryDatasetStep::Describe(ParameterTable& table) { table.AddPort(SeismicPort); }

bool AuxiliaryDatasetStep::OpenAuxiliary()
{
    // Passed to Open as its check. An empty objection accepts the dataset; any other text is shown
    // and fails the job.
    const auto fitsInput = [this](const SegyData& auxiliary) {
        const QString objection = LinkedDatasetObjection(
            auxiliary, InputData(), NamedOnPort(auxiliary.DataFileName(), SeismicPort.Label),
            {.KeyRanges = true});
        if (objection.isEmpty())
            return true;
        Console()->Error(objection, true);
        return FailJob();
    };
    // Taken from the input's sort keys, so the record and trace comparisons look at the headers by
    // which the input is ordered.
    m_pairing = PairingKeys::Of(InputData().SortKeys);
    if (!m_auxiliary.Open(*this, SeismicPort, {.Records = LinkedRecords::AsSelected, .Check = fitsInput}))
        return false;
    // Open can return true and still leave no dataset held, so this is tested apart before
    // anything uses m_auxiliary.
    if (!m_auxiliary) {
        Console()->Error(Unopened, true);
        return m_auxiliary.IsLinked(*this, SeismicPort, "the auxiliary record");
    }
    return true;
}

const SeismicRecord* AuxiliaryDatasetStep::ReadAuxiliary()
{
    const int number = Input().RecordNumber;
    // Puts the record number into the message, fails the job and returns null, so that a caller
    // can return its result directly.
    const auto fail = [&](const char* problem) {
        Console()->Error(
            QString(problem).arg(number) + " Please check input parameters and files and resubmit.", true);
        FailJob();
        return nullptr;
    };
    // Tested before reading, so a number past the end is reported with both record counts: input
    // record 41 against 40 auxiliary records gives "40" and "41 or more".
    if (number > m_auxiliary->NumberOfRecords()) {
        Fail(PortMismatch{
            .Words =
                QString(
                    "Auxiliary Seismic record %1 does not contain any traces. Please check input parameters and files and resubmit.")
                    .arg(number),
            .Named = m_auxiliary.Named(),
            .Record = number,
            .Trace = 0,
            .Differences = {{"records", QString::number(m_auxiliary->NumberOfRecords()),
                             QString("%1 or more").arg(number), "the input's"}}}
                 .Told());
        return nullptr;
    }
    const SeismicRecord* const record = m_auxiliary.Read(*this, number);
    if (!record)
        return nullptr;
    // Comes before the comparison of counts, so an empty auxiliary record fails the job even when
    // the input record is empty as well.
    if (record->IsEmpty())
        return fail("Auxiliary Seismic record %1 does not contain any traces.");
    // Extra auxiliary traces are accepted, missing ones are not. With 48 traces against 60 in the
    // input, the message names trace 49, the first without a partner.
    if (record->TraceCount() < Input().TraceCount()) {
        Console()->Error(
            PortMismatch{
                .Words =
                    QString(
                        "Auxiliary Seismic file record %1 does not contain sufficient traces. Please check input parameters and files and resubmit.")
                        .arg(number),
                .Named = m_auxiliary.Named(),
                .Record = number,
                .Trace = record->TraceCount() + 1,
                .Differences = {{"traces", QString::number(record->TraceCount()),
                                 QString::number(Input().TraceCount()), "the input's"}}}
                .Told(),
            true);
        FailJob();
        return nullptr;
    }
    // Records pair by their number, so that one of another shot or line would be combined with the input's.
    if (const QString mismatch =
            PairedRecordMismatch(*record, Input(), m_pairing, m_auxiliary.Named(), false);
        !mismatch.isEmpty()) {
        Refuse(mismatch);
        return nullptr;
    }
    return record;
}

// The index counts from 0 and must lie within both records; ReadAuxiliary has made sure that the
// auxiliary record is at least as long as the input's. The message counts from 1, so index 0 is
// told as trace 1. The job is not failed here, which leaves that to the caller.
QString AuxiliaryDatasetStep::TraceMismatch(int index, const SeismicRecord& auxiliary) const
{
    const std::optional<PortMismatch::Difference> difference =
        KeyDifference(auxiliary[index], Input()[index], m_pairing.Traces);
    if (!difference)
        return {};
    return PortMismatch{.Named = m_auxiliary.Named(),
                        .Record = Input().RecordNumber,
                        .Trace = index + 1,
                        .Differences = {*difference},
                        .Why = "the traces are paired by their place in the record"}
        .Told();
}
