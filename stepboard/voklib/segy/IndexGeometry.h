// Header values of an index's rows that follow from other values. A value that the rows lack counts as 0
// and is not stored; the dataset's range of every value that is stored follows it.
#pragma once

#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/TraceHeadersList.h"

#include <functional>
#include <span>
#include <vector>

/// A change of every row that depends on the row alone and on the dataset as it was before, so that it
/// can be made a block of rows at a time, with the ranges of the keys that it may change.
struct RowChange
{
    std::function<void(std::span<double> row)> Change;
    std::vector<TraceHeaderKey> Refreshed;
};

/// Each CMP halfway between its source and its receiver.
RowChange CmpsAtMidpoints(const TraceHeaderKeyMap& keys);

/// With zero-offset geometry, puts sources and receivers on their CMPs. Otherwise rotates all three onto
/// the dataset's grid, whose spacings must not be 0, and numbers them by it. It keeps what it needs of the
/// dataset as it is now.
RowChange DerivedStations(const TraceHeaderKeyMap& keys, const DatasetDescription& dataset);

/// Applies the change to the rows in memory and refreshes the dataset's ranges.
void ChangeRows(const RowChange& change, const TraceHeaderKeyMap& keys, TraceHeadersList& rows,
                DatasetDescription& dataset);
