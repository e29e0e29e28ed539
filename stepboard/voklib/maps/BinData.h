// The map of a survey's bins with their fold: a ".bsf" file.
#pragma once

#include "voklib/maps/MapData.h"

#include <vector>

struct BinRecord
{
    float BinKey1 = 0;      ///< CMP line.
    float BinKey2 = 0;      ///< CMP location.
    double Coordinate1 = 0; ///< Easting of the bin's centre.
    double Coordinate2 = 0; ///< Its northing.
    float Value1 = 0;       ///< Offset.
    float Value2 = 0;       ///< Azimuth, degrees.
    int Fold = 0;
    int Extra = 0;

    bool operator==(const BinRecord&) const = default;
};

class BinData : public MapData
{
public:
    /// Carried for the display.
    int BinValue1 = 0;
    int BinValue2 = 0;
    int BinValue3 = 0;
    int BinValue4 = 0;
    int BinValue5 = 0;

    ValueRange BinRangeA;                ///< First and last line.
    ValueRange BinRangeB;                ///< First and last location.
    ValueRange XExtent = EmptyRealRange; ///< The edges of the map.
    ValueRange YExtent = EmptyRealRange;
    ValueRange BinRangeC = EmptyRealRange; ///< Eastings.
    ValueRange BinRangeD = EmptyRealRange; ///< Northings.
    ValueRange OptionalRange = EmptyRealRange;

    std::vector<BinRecord> Records;

    BinData(VokConsole* console, const QString& fileName) : MapData(console, fileName, 2) {}

private:
    void ReadOrWriteBody(MapStream& stream) override;
    void ClearRecords() override { Records = {}; }
};
