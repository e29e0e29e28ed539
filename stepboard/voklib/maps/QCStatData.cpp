/*
 * Stores a chosen number of leading values from each record.
 */
#include "voklib/maps/QCStatData.h"

#include <span>

void QCStatData::ReadOrWriteBody(MapStream& stream)
{
    // Five reals make 40 bytes a record; after a load the other six values are 0.
    constexpr int StoredValues = 5;
    ReadOrWriteRanges(stream, Records, StoredValues, AreaValues);
    stream.Fields(TraceBodyValue);
    ReadOrWriteRecords(stream, StoredValues);
}

void QCStatData::ReadOrWriteRecords(MapStream& stream, int storedValues)
{
    stream.Records(Records, [&](StatRecord& record) {
        for (double& value : std::span(record.StatValues).first(storedValues))
            stream.Fields(value);
    });
}
