// The dataset port of the steps that turn slices back into traces: the original traces, whose headers and
// positions the rebuilt traces take.
#pragma once

#include "steps/kit/LinkedDataset.h"

namespace restored_headers {

/// Opens the port's dataset once a job and checks that it has a record for each record of `output`: the
/// same sample interval, sort order and range limits on the levels down to the traces'.
bool Open(SbProcessingStep& step, const AuxiliaryPort& port, const SeismicData& output,
          LinkedDataset& dataset);

/// The original record of the input record in hand, checked to lie on the record's `key` value. Null, with
/// the job failed, when it does not read, is empty or lies elsewhere.
const SeismicRecord* Read(SbProcessingStep& step, LinkedDataset& dataset, TraceHeaderKey key, double value,
                          const QString& mismatch);

} // namespace restored_headers
