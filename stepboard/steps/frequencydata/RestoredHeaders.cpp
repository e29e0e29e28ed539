/*
 * Gives steps that rebuild traces from slices the original traces, read from a dataset linked to a
 * port. A step calls Open first, then Read for the input record in hand, and once it has matched
 * the traces of a line it hands the matches to Covers. The three share no state but the step and
 * the LinkedDataset that the caller keeps. On false or null the caller has to stop.
 */
#include "steps/frequencydata/RestoredHeaders.h"

#include "steps/kit/DatasetAgreement.h"

#include <QStringList>

#include <algorithm>
#include <ranges>

namespace restored_headers {

// The original traces are longer, and may start elsewhere, than the slices say: only the sample interval
// of the sampling has to agree.
bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const SeismicData& output,
          LinkedDataset& dataset)
{
    const auto fits = [&](const SegyData& original) {
        DatasetDescription compared = original.Description();
        // With the output's start and dimension copied in, these two cannot cause an objection.
        // The description is a local copy, so the dataset keeps its own values.
        compared.StartValue = output.StartValue;
        compared.Dimension = output.Dimension;
        // Where records change on the secondary key, the third key orders the traces inside them,
        // so three levels have to agree; otherwise two are enough.
        const int levels = output.SortKeys.Flag == RecordFlag::OnSecondary ? 3 : 2;
        const QString objection =
            LinkedDatasetObjection(compared, output, NamedOnPort(original.DataFileName(), port.Label),
                                   {.SortLevels = levels, .RecordLength = false, .KeyRanges = true});
        if (objection.isEmpty())
            return true;
        step.Console()->Error(objection, true);
        return step.FailJob();
    };
    if (!dataset.Open(step, port,
                      {.Records = LinkedRecords::AsSelected, .Check = fits, .KeepsSourceHeaders = true}))
        return false;
    // Open can succeed and still leave no dataset. The error is told first, and the result is then
    // whatever IsLinked answers.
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
    // The text needs a %1 for the record number, as mismatch does too. The lambda returns a typed
    // null, so that a check can end with a plain return of fail().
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
    // Only the first trace is looked at, so the test for an empty record has to come before. The
    // compare is exact: an original record on 121 is refused when the slices are on 120.
    if (const double held = (*original)[0].HeaderValue(key); held != value) {
        step.Console()->Error(PortMismatch{.Words = mismatch.arg(number) +
                                                    " Please check input parameters and files and resubmit.",
                                           .Named = dataset.Named(),
                                           .Record = number,
                                           .Differences = {{TraceHeaderKeyName(key), QString::number(held),
                                                            QString::number(value), "the slices'"}}}
                                  .Told(),
                              true);
        step.FailJob();
        return nullptr;
    }
    return original;
}

namespace {

// The grid's values at the places that `restored` leaves out, as runs "101-120, 125".
QString Missing(const SliceGrid& grid, const std::vector<bool>& restored)
{
    QStringList runs;
    const auto value = [&](std::size_t place) {
        return QString::number(static_cast<double>(grid.ValueAt(static_cast<int>(place))));
    };
    // Both branches move place on: by one over a restored place, or past the whole run. A run
    // joins neighbouring places, not values, so on a grid of step 2 a gap at 101, 103 and 105
    // reads "101-105".
    for (std::size_t place = 0; place < restored.size();) {
        if (restored[place]) {
            ++place;
            continue;
        }
        std::size_t last = place;
        while (last + 1 < restored.size() && !restored[last + 1])
            ++last;
        runs << (last == place ? value(place) : value(place) + '-' + value(last));
        place = last + 1;
    }
    return runs.join(", ");
}

} // namespace

bool Covers(SbProcessingStep& step, const LinkedDataset& dataset, const SeismicRecord& original,
            const SliceGrid& grid, const std::vector<bool>& restored, double line, TraceHeaderKey recordKey)
{
    const auto found = [](bool restoredHere) { return restoredHere; };
    // An empty vector counts as all found and returns here, before none_of, which would hold for
    // it as well.
    if (std::ranges::all_of(restored, found))
        return true;
    const QString key = TraceHeaderKeyName(grid.Key);
    const QString where = QString("%1 %2 of the dataset linked to its \"%3\" port")
                              .arg(TraceHeaderKeyName(recordKey))
                              .arg(line)
                              .arg(dataset.Label());
    if (std::ranges::none_of(restored, found)) {
        // minmax needs at least one trace; a record that Read returned has one, since Read fails
        // on an empty record.
        const auto [least, most] =
            std::ranges::minmax(original | std::views::transform([&](const SeismicTrace& trace) {
                                    return trace.HeaderValueDouble(grid.Key);
                                }));
        return step.Refuse(PortMismatch{.Words = QString("%1 shares no %2 with the slices").arg(where, key),
                                        .Named = dataset.Named(),
                                        .Record = step.Input().RecordNumber,
                                        .Differences = {{key, QString("%1 to %2").arg(least).arg(most),
                                                         QString("%1 to %2")
                                                             .arg(static_cast<double>(grid.First))
                                                             .arg(static_cast<double>(grid.Last())),
                                                         "the slices'"}}}
                               .Told());
    }
    step.Console()->Warning(QString("%1: %2 lacks %3 %4 of the slices; their traces are left out.")
                                .arg(step.GetName(), where, key, Missing(grid, restored)),
                            false);
    return true;
}

} // namespace restored_headers
