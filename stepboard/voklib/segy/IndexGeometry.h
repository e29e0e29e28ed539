// Header values of an index's rows that follow from other values. A value that the rows lack counts as 0
// and is not stored; the dataset's range of every value that is stored follows it.
#pragma once

#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/TraceHeadersList.h"

/// Each CMP halfway between its source and its receiver.
void PlaceCmpsAtMidpoints(const TraceHeaderKeyMap& keys, TraceHeadersList& rows, DatasetDescription& dataset);

/// With zero-offset geometry, puts sources and receivers on their CMPs. Otherwise rotates all three onto
/// the dataset's grid, whose spacings must not be 0, and numbers them by it.
void DeriveStations(const TraceHeaderKeyMap& keys, TraceHeadersList& rows, DatasetDescription& dataset);
