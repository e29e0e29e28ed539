// The one pass over a SEG-Y file that gives its index the rows and the dataset its ranges. The file is
// read in large blocks, by as many threads as are worth it; the result does not depend on their number.
#pragma once

#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <functional>
#include <span>

class SegyData;

/// Takes the rows from `first` on (counted from 0), a column for each key, row after row; false stops the
/// scan. It is called from several threads at once, for blocks in no particular order.
using ScannedRows = std::function<bool(int first, std::span<const double> values)>;

/// Gives `take` the row of every trace of the file. The dataset's ranges and its maximum absolute
/// amplitude change only if all traces could be read and taken. Progress goes to the console, from the
/// calling thread; a failure does not.
bool ScanSegyHeaders(SegyData& dataset, const TraceHeaderKeyMap& keys, const ScannedRows& take);
