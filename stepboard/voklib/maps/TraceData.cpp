/*
 * Passes all records, or a part of them, through one routine that puts the ranges and
 * TraceBodyValue before the records.
 */
#include "voklib/maps/TraceData.h"

#include <algorithm>

void TraceData::WriteRange(MapStream& stream, int first, int last, Area area)
{
    const int count = static_cast<int>(Records.size());
    first = std::clamp(first, 0, count);
    // Clamping to `first` keeps the part from having a negative length: of 10 records, 8 to 3
    // becomes 8 to 8, which is empty.
    last = std::clamp(last, first, count);
    std::vector<TraceAttributePoint> part(Records.begin() + first, Records.begin() + last);
    ReadOrWriteRecords(stream, part, area);
}

void TraceData::ReadOrWriteRecords(MapStream& stream, std::vector<TraceAttributePoint>& records, Area& area)
{
    ReadOrWriteRanges(stream, records, 3, area);
    stream.Fields(TraceBodyValue);
    stream.Records(records, [&](TraceAttributePoint& record) {
        stream.Fields(record.TraceValue1, record.TraceValue2, record.TraceValue3);
    });
}
