// The map of one attribute of every trace, plotted against two of its header values.
#pragma once

#include "voklib/maps/AttributeMapData.h"

struct TraceRecord
{
    double TraceValue1 = 0; ///< Horizontal.
    double TraceValue2 = 0; ///< Vertical.
    double TraceValue3 = 0; ///< The attribute.

    bool operator==(const TraceRecord&) const = default;
};

class TraceData : public AttributeMapData<TraceRecord>
{
public:
    TraceData(VokConsole* console, const QString& fileName) : AttributeMapData(console, fileName, 1) {}

private:
    void ReadOrWriteBody(MapStream& stream) override { ReadOrWriteRecords(stream, Records, AreaValues); }
    void WriteRange(MapStream& stream, int first, int last, Area area) override;

    void ReadOrWriteRecords(MapStream& stream, std::vector<TraceRecord>& records, Area& area);
};
