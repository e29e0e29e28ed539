#include "steps/statics/StationCards.h"

bool SaveStationStatics(SbProcessingStep& step, OutputCard<StaticCard>& card,
                        std::span<const StationStatic> rows)
{
    if (!card)
        return true;
    card->ClearRows();
    card->AddStaticRecords(rows);
    card->BuildFunctionIndex();
    return card.Save(step);
}

std::vector<StationStatic> TermStatics(const StationMap& stations, const SurfaceConsistentModel& model,
                                       TermKind kind)
{
    std::vector<StationStatic> rows;
    rows.reserve(stations.size());
    for (const auto& [number, station] : stations) {
        const SurfaceConsistentTerm* const term = model.Find(kind, station.Term);
        rows.push_back({.Line = number.first,
                        .Location = number.second,
                        .Easting = station.Easting,
                        .Northing = station.Northing,
                        .Static = term ? term->TermValue : 0.0});
    }
    return rows;
}
