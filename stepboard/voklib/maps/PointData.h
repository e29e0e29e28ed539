// The map of an attribute at the source and receiver stations.
#pragma once

#include "voklib/maps/StationMapData.h"

#include <vector>

/// Five values that the display keeps for one part of a source's spread.
struct SpreadEntry
{
    int SpreadValue1 = 0;
    int SpreadValue2 = 0;
    int SpreadValue3 = 0;
    int SpreadValue4 = 0;
    int SpreadValue5 = 0;

    bool operator==(const SpreadEntry&) const = default;
};

struct PointRecord
{
    int PointValue1 = 0;             ///< 0 for a source, 1 for a receiver.
    int PointValue2 = 0;             ///< Line.
    int PointValue3 = 0;             ///< Location.
    double PointDouble1 = 0;         ///< Easting.
    double PointDouble2 = 0;         ///< Northing.
    double PointDouble3 = 0;         ///< Elevation.
    double PointDouble4 = 0;         ///< The mapped attribute.
    std::vector<SpreadEntry> Spread; ///< Stored for the first kind of point only.
    bool PointFlag = false;          ///< Whether a trace has reached the station.

    bool operator==(const PointRecord&) const = default;
};

/// A station of a map of stations.
using MapStationRecord = PointRecord;

class PointData : public StationMapData
{
public:
    std::vector<PointRecord> FirstKindPoints;
    std::vector<PointRecord> SecondKindPoints;

    PointData(VokConsole* console, const QString& fileName) : StationMapData(console, fileName) {}

private:
    void ReadOrWriteBody(MapStream& stream) override;
    void ClearRecords() override { FirstKindPoints = SecondKindPoints = {}; }
};
