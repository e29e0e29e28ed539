#include "steps/editing/AuxiliaryDatasetStep.h"

#include "engine/ParameterTable.h"
#include "steps/kit/DatasetAgreement.h"

namespace {

const QString Unopened = "A problem occurred opening required auxiliary seismic file.  Correct and resubmit.";

} // namespace

void AuxiliaryDatasetStep::Describe(ParameterTable& table) { table.AddPort(SeismicPort); }

bool AuxiliaryDatasetStep::OpenAuxiliary()
{
    const auto fitsInput = [this](const SegyData& auxiliary) {
        const QString objection = LinkedDatasetObjection(auxiliary, InputData());
        if (objection.isEmpty())
            return true;
        Console()->Error(objection, true);
        return FailJob();
    };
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
    return record;
}
