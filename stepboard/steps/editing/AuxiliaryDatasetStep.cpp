#include "steps/editing/AuxiliaryDatasetStep.h"

#include "engine/ParameterTable.h"

namespace {

const QString Unopened = "A problem occurred opening required auxiliary seismic file.  Correct and resubmit.";

} // namespace

void AuxiliaryDatasetStep::Describe(ParameterTable& table) { table.AddPort(SeismicPort); }

bool AuxiliaryDatasetStep::OpenAuxiliary()
{
    const auto fitsInput = [this](const SegyData& auxiliary) {
        const QString objection = LinkedDatasetObjection(auxiliary, InputData(), {.KeyRanges = true});
        if (objection.isEmpty())
            return true;
        Console()->Error(objection, true);
        return FailJob();
    };
    m_pairing = PairingKeys::Of(InputData().SortKeys);
    if (!m_auxiliary.Open(*this, SeismicPort, {.Records = LinkedRecords::AsSelected, .Check = fitsInput}))
        return false;
    if (!m_auxiliary) {
        Console()->Error(Unopened, true);
        return m_auxiliary.IsLinked(*this, SeismicPort, "the auxiliary record");
    }
    return true;
}

const SeismicRecord* AuxiliaryDatasetStep::ReadAuxiliary()
{
    const int number = Input().RecordNumber;
    const auto fail = [&](const char* problem) {
        Console()->Error(
            QString(problem).arg(number) + " Please check input parameters and files and resubmit.", true);
        FailJob();
        return nullptr;
    };
    if (number > m_auxiliary->NumberOfRecords())
        return fail("Auxiliary Seismic record %1 does not contain any traces.");
    const SeismicRecord* const record = m_auxiliary.Read(*this, number);
    if (!record)
        return nullptr;
    if (record->IsEmpty())
        return fail("Auxiliary Seismic record %1 does not contain any traces.");
    if (record->TraceCount() < Input().TraceCount())
        return fail("Auxiliary Seismic file record %1 does not contain sufficient traces.");
    // Records pair by their number, so that one of another shot or line would be combined with the input's.
    if (const QString mismatch = KeyMismatch(*record->FirstTrace(), *Input().FirstTrace(), m_pairing.Records);
        !mismatch.isEmpty()) {
        Refuse(QString("record %1 of the dataset linked to its \"%2\" port lies at %3; the records are "
                       "paired by their number")
                   .arg(number)
                   .arg(SeismicPort.Label, mismatch));
        return nullptr;
    }
    return record;
}

QString AuxiliaryDatasetStep::TraceMismatch(int index, const SeismicRecord& auxiliary) const
{
    const QString mismatch = KeyMismatch(auxiliary[index], Input()[index], m_pairing.Traces);
    if (mismatch.isEmpty())
        return {};
    return QString("trace %1 of record %2 of the dataset linked to its \"%3\" port lies at %4; the traces "
                   "are paired by their place in the record")
        .arg(index + 1)
        .arg(Input().RecordNumber)
        .arg(SeismicPort.Label, mismatch);
}
