// The one pass over a SEG-Y file that gives its index the rows and the dataset its ranges. The file is
// read in large blocks, by as many threads as are worth it; the result does not depend on their number.
#pragma once

#include "voklib/seismic/TraceHeaderKeyMap.h"
#include "voklib/seismic/TraceHeadersList.h"

class SegyData;

/// Fills `rows`, which has one for each trace and a column for each of `keys`. The dataset's ranges and
/// its maximum absolute amplitude change only if all traces could be read. Progress goes to the console,
/// from the calling thread; a failure does not.
bool ScanSegyHeaders(SegyData& dataset, const TraceHeaderKeyMap& keys, TraceHeadersList& rows);
