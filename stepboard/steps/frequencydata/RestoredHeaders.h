// The dataset port of the steps that turn slices back into traces: the original traces, whose headers and
// positions the rebuilt traces take.
#pragma once

#include "steps/kit/FrequencySlices.h"
#include "steps/kit/LinkedDataset.h"

#include <vector>

namespace restored_headers {

/// Opens the port's dataset once a job and checks that it has a record for each record of `output`: the
/// same sample interval, sort order and range limits on the levels down to the traces'.
bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const SeismicData& output,
          LinkedDataset& dataset);

/// The original record of the input record in hand, checked to lie on the record's `key` value. Null, with
/// the job failed, when it does not read, is empty or lies elsewhere.
const SeismicRecord* Read(SbProcessingStep& step, LinkedDataset& dataset, TraceHeaderKey key, double value,
                          const QString& mismatch);

/// After the traces of a line were matched with its original traces, `restored` holding whether each of the
/// grid's places found one: warns, naming them, of the places that the original line lacks, whose traces
/// are left out, and refuses the line, with the job failed, where it shares none with the slices. The
/// records are told by `recordKey`, which holds `line`; `original` is the line's record of `dataset`.
bool Covers(SbProcessingStep& step, const LinkedDataset& dataset, const SeismicRecord& original,
            const SliceGrid& grid, const std::vector<bool>& restored, double line,
            TraceHeaderKey recordKey = TraceHeaderKey::CmpLine);

} // namespace restored_headers
