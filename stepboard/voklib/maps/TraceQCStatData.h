// The line plot of the signal-to-noise statistics: all values of every trace, and three running series.
#pragma once

#include "voklib/maps/QCStatData.h"

#include <vector>

struct SeriesSample
{
    double SeriesA = 0;
    double SeriesB = 0;
    double SeriesC = 0;

    bool operator==(const SeriesSample&) const = default;
};

class TraceQCStatData : public QCStatData
{
public:
    static constexpr ValueRange EmptyStatRange{99999999999999.9, -999999999.9};

    ValueRange StatRange1 = EmptyStatRange;
    ValueRange StatRange2 = EmptyStatRange;
    ValueRange StatRange3 = EmptyStatRange;
    ValueRange StatRange4 = EmptyStatRange;
    ValueRange StatRange5 = EmptyStatRange;
    ValueRange StatRange6 = EmptyStatRange;
    ValueRange StatRange7{EmptyStatRange.Minimum, -EmptyStatRange.Minimum};

    std::vector<SeriesSample> Series;
    /// The traces that a running curve spans; not in the file.
    int TracesWindow = 0;

    TraceQCStatData(VokConsole* console, const QString& fileName) : QCStatData(console, fileName, 1) {}

private:
    void ReadOrWriteBody(MapStream& stream) override;
    void ClearRecords() override;
};
