// The parameters that say which header keys a dataset's index carries.
#pragma once

#include "voklib/seismic/TraceHeaderKeyMap.h"

class ParameterTable;

/// The import step has its own names for three of the flags, and another key for one of them.
enum class IndexFlagNames { SeismicFile, Import };

/// The flag that keeps `key` in the index, as the step of `names` calls it; empty for a key that no flag
/// keeps.
QString IndexFlagName(TraceHeaderKey key, IndexFlagNames names);

/// A true flag adds its key to `keys`; a false one removes nothing.
void DescribeIndexFlags(ParameterTable& table, TraceHeaderKeyMap& keys, IndexFlagNames names);
