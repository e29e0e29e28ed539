// The map of one attribute of every trace, plotted against two of its header values.
#pragma once

#include "voklib/maps/AttributeMapData.h"

struct TraceAttributePoint
{
    double TraceValue1 = 0; ///< Horizontal.
    double TraceValue2 = 0; ///< Vertical.
    double TraceValue3 = 0; ///< The attribute.

    bool operator==(const TraceAttributePoint&) const = default;
};

/// What a data QC map keeps of its display's saving and gridding; not in the file.
struct DataQcOptions
{
    bool SaveToBaf = false;
    bool SaveToImage = false;
    bool SaveToNImage = false;
    int SaveNImage = 0;
    bool SetHorizontalLocations = false;
    bool SetVerticalLocations = false;
    int VerticalLocations = 0;
    int HorizontalLocations = 0;

    bool operator==(const DataQcOptions&) const = default;
};

class TraceData : public AttributeMapData<TraceAttributePoint>
{
public:
    DataQcOptions QcOptions;

    TraceData(VokConsole* console, const QString& fileName) : AttributeMapData(console, fileName, 1) {}

private:
    void ReadOrWriteBody(MapStream& stream) override { ReadOrWriteRecords(stream, Records, AreaValues); }
    void WriteRange(MapStream& stream, int first, int last, Area area) override;

    void ReadOrWriteRecords(MapStream& stream, std::vector<TraceAttributePoint>& records, Area& area);
};
