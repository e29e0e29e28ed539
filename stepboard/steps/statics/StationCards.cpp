/*
 * Puts station statics into a linked card, and makes those rows from a solved model. Saving and
 * preparing fill the card through the same helper, so the check before the end of the job sees a
 * card filled just as the save will fill it.
 */
#include "steps/statics/StationCards.h"

namespace {

void HoldJust(StaticCard& card, std::span<const StationStatic> rows)
{
    // Rows left from an earlier fill must go first, and the index comes last so that it covers the
    // rows just added.
    card.ClearRows();
    card.AddStaticRecords(rows);
    card.BuildFunctionIndex();
}

} // namespace

bool SaveStationStatics(SbProcessingStep& step, OutputCard<StaticCard>& card,
                        std::span<const StationStatic> rows)
{
    if (!card)
        return true;
    HoldJust(*card, rows);
    return card.Save(step);
}

bool PrepareStationStatics(SbProcessingStep& step, OutputCard<StaticCard>& card,
                           std::span<const StationStatic> rows)
{
    if (!card)
        return true;
    HoldJust(*card, rows);
    return card.CanSave(step);
}

std::vector<StationStatic> TermStatics(const StationMap& stations, const SurfaceConsistentModel& model,
                                       TermKind kind)
{
    std::vector<StationStatic> rows;
    rows.reserve(stations.size());
    for (const auto& [number, station] : stations) {
        // Find gives null for a term the model does not hold; the station still gets its row.
        const SurfaceConsistentTerm* const term = model.Find(kind, station.Term);
        rows.push_back({.Line = number.first,
                        .Location = number.second,
                        .Easting = station.Easting,
                        .Northing = station.Northing,
                        .Static = term ? term->TermValue : 0.0});
    }
    return rows;
}
