/*
 * Moves a bin map's body between memory and file in one fixed field order, which serves both
 * loading and saving.
 */
#include "voklib/maps/BinData.h"

#include "voklib/maps/MapStream.h"

void BinData::ReadOrWriteBody(MapStream& stream)
{
    stream.Fields(BinValue1, BinValue2, BinValue3);
    // Each record takes 6 * 8 + 2 * 4 = 56 bytes, since its four floats are stored as doubles.
    stream.Count(Records, 6 * MapStream::RealBytes + 2 * MapStream::IntegerBytes);
    stream.Fields(BinValue4, BinValue5);
    stream.IntegerRanges({&BinRangeA, &BinRangeB});
    stream.Fields(Value, XExtent, YExtent, BinRangeC, BinRangeD);
    ReadOrWriteOptionalRange(stream, OptionalRange);

    stream.BeginRecords("Loading bin attributes...", Records.size());
    stream.Records(Records, [&](BinRecord& bin) {
        stream.Fields(bin.BinKey1, bin.BinKey2, bin.Coordinate1, bin.Coordinate2, bin.Value1, bin.Value2,
                      bin.Fold, bin.Extra);
    });
}
