#include "steps/frequencydata/RestoredHeaders.h"

#include "steps/kit/DatasetAgreement.h"

namespace restored_headers {

// The original traces are longer, and may start elsewhere, than the slices say: only the sample interval
// of the sampling has to agree.
bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const SeismicData& output,
          LinkedDataset& dataset)
{
    const auto fits = [&](const SegyData& original) {
        DatasetDescription compared = original.Description();
        compared.StartValue = output.StartValue;
        compared.Dimension = output.Dimension;
        const int levels = output.SortKeys.Flag == RecordFlag::OnSecondary ? 3 : 2;
        const QString objection =
            LinkedDatasetObjection(compared, output, {.SortLevels = levels, .RecordLength = false});
        if (objection.isEmpty())
            return true;
        step.Console()->Error(objection, true);
        return step.FailJob();
    };
    if (!dataset.Open(step, port,
                      {.Records = LinkedRecords::AsSelected, .Check = fits, .KeepsSourceHeaders = true}))
        return false;
    if (!dataset) {
        step.Console()->Error(
            "A problem occurred opening required auxiliary seismic file.  Correct and resubmit.", true);
        return dataset.IsLinked(step, port, "each trace's original header");
    }
    return true;
}

const SeismicRecord* Read(SbProcessingStep& step, LinkedDataset& dataset, TraceHeaderKey key, double value,
                          const QString& mismatch)
{
    const int number = step.Input().RecordNumber;
    const auto fail = [&](const QString& problem) -> const SeismicRecord* {
        step.Console()->Error(problem.arg(number) + " Please check input parameters and files and resubmit.",
                              true);
        step.FailJob();
        return nullptr;
    };
    const SeismicRecord* original = dataset.Read(step, number);
    if (!original)
        return nullptr;
    if (original->IsEmpty())
        return fail("Auxiliary Seismic record %1 does not contain any traces.");
    if ((*original)[0].HeaderValue(key) != value)
        return fail(mismatch);
    return original;
}

} // namespace restored_headers
