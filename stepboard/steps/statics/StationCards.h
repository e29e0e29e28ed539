// The static cards that the statics steps write at the end of a job.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "steps/kit/SurfaceConsistentModel.h"
#include "voklib/cards/StaticCard.h"

#include <span>
#include <vector>

/// The card then holds just these rows, and is saved. A port without a card is no failure; a card that
/// cannot be saved fails the job.
bool SaveStationStatics(SbProcessingStep& step, OutputCard<StaticCard>& card,
                        std::span<const StationStatic> rows);
/// The same, in EndOfData, without the save: the card then holds just these rows, and one that could not
/// be written fails the job, before any output is put in place. FinalizeJob saves it.
bool PrepareStationStatics(SbProcessingStep& step, OutputCard<StaticCard>& card,
                           std::span<const StationStatic> rows);

/// A row for every station, with the static of its term: 0 where the term has no trace.
std::vector<StationStatic> TermStatics(const StationMap& stations, const SurfaceConsistentModel& model,
                                       TermKind kind);
