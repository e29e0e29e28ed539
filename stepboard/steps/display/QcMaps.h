// What the QC statistics map and the two QC plots share: three signal-to-noise headers placed by field
// file and channel over a horizontal range, typed in or taken from SPS files.
#pragma once

class ParameterTable;
class SbRealTimeAttribute;

namespace QcMaps {

/// Headers 43 to 45 by field file and channel; the horizontal range typed in, and not yet given.
void SetDefaults(SbRealTimeAttribute& step);

/// From "SNAvgPowHeader" to "SetHorizontalFromFile", as the three steps write them.
void DescribeCommon(ParameterTable& table, SbRealTimeAttribute& step);

/// "MapFileName", "AddDisplayTab" and "UniqueTabName", which close their lists.
void DescribeOutput(ParameterTable& table, SbRealTimeAttribute& step);

} // namespace QcMaps
