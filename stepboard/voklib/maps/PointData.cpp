/*
 * Stores two lists of points in one body: the total, both counts, the settings, then the points of
 * each list. Both lists are thus sized before the first point is read.
 */
#include "voklib/maps/PointData.h"

#include "voklib/maps/MapStream.h"

namespace {

// 12 + 32 + 1 = 45 bytes, the least a point can take; a spread comes on top.
constexpr int PointBytes = 3 * MapStream::IntegerBytes + 4 * MapStream::RealBytes + MapStream::FlagBytes;

void ReadOrWritePoint(MapStream& stream, PointRecord& point, bool withSpread)
{
    stream.Fields(point.PointValue1, point.PointValue2, point.PointValue3);
    stream.Fields(point.PointDouble1, point.PointDouble2, point.PointDouble3, point.PointDouble4);
    if (withSpread) {
        // Reading sizes the spread here and the loop then fills it; a refused count leaves it
        // empty.
        stream.Count(point.Spread, 5 * MapStream::IntegerBytes);
        for (SpreadEntry& entry : point.Spread) {
            stream.Fields(entry.SpreadValue1, entry.SpreadValue2, entry.SpreadValue3, entry.SpreadValue4,
                          entry.SpreadValue5);
        }
    }
    stream.Fields(point.PointFlag);
}

} // namespace

void PointData::ReadOrWriteBody(MapStream& stream)
{
    int recordTotal = static_cast<int>(FirstKindPoints.size() + SecondKindPoints.size());
    stream.Fields(recordTotal);
    stream.Count(FirstKindPoints, PointBytes);
    stream.Count(SecondKindPoints, PointBytes);
    ReadOrWriteSettings(stream, FirstKindPoints.size() + SecondKindPoints.size());

    stream.Records(FirstKindPoints, [&](PointRecord& point) { ReadOrWritePoint(stream, point, true); });
    // The stream's progress count carries on from the first list.
    stream.Records(SecondKindPoints, [&](PointRecord& point) { ReadOrWritePoint(stream, point, false); });
}
