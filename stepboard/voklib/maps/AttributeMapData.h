// What the maps with one record for each trace share.
#pragma once

#include "voklib/maps/MapData.h"
#include "voklib/maps/MapStream.h"

#include <vector>

template <class Record>
class AttributeMapData : public MapData
{
public:
    bool TraceFlag = false;
    Area AreaValues{};
    int TraceBodyValue = 0;
    /// Of the data mapped; not in the file.
    int TracesPerRecord = 0;

    std::vector<Record> Records;

protected:
    using MapData::MapData;

    /// The fields with which each of these bodies begins. A record has `valuesPerRecord` reals in the file.
    void ReadOrWriteRanges(MapStream& stream, std::vector<Record>& records, int valuesPerRecord, Area& area)
    {
        stream.Fields(TraceFlag);
        stream.Count(records, valuesPerRecord * MapStream::RealBytes);
        stream.Fields(area[0], area[1], area[2], area[3], Value);
        stream.BeginRecords("Loading trace attributes...", records.size());
    }

    void ClearRecords() override { Records = {}; }
};
