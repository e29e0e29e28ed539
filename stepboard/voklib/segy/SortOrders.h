// The sort keys behind the common sort orders.
#pragma once

#include "base/VokConsole.h"
#include "voklib/seismic/DatasetDescription.h"

#include <optional>

/// Nothing, after an error, if the dataset has the wrong dimension for the order or only one value of a
/// key that it sorts by. An order that has no keys of its own gives the dataset's.
std::optional<DataSortKeys> SortKeysOf(SortOrder order, const DatasetDescription& dataset,
                                       VokConsole* console);
