// The map of the signal-to-noise statistics of every trace.
#pragma once

#include "voklib/maps/AttributeMapData.h"

#include <array>

struct StatRecord
{
    /// The horizontal and the vertical value; power, RMS and absolute amplitude; then six more that only
    /// the line plot has.
    std::array<double, 11> StatValues{};

    bool operator==(const StatRecord&) const = default;
};

class QCStatData : public AttributeMapData<StatRecord>
{
public:
    /// Which curves a plot draws over the records; not in the file.
    bool PlotAverage = false;
    bool PlotMode = false;
    bool PlotMedian = false;

    QCStatData(VokConsole* console, const QString& fileName) : QCStatData(console, fileName, 2) {}

protected:
    QCStatData(VokConsole* console, const QString& fileName, int version)
        : AttributeMapData(console, fileName, version)
    {}

    /// The first `storedValues` values of each record.
    void ReadOrWriteRecords(MapStream& stream, int storedValues);

private:
    void ReadOrWriteBody(MapStream& stream) override;
};
