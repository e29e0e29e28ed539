#include "voklib/maps/TraceQCStatData.h"

// The file has the second and third range, and the second and third series, in each other's place.
void TraceQCStatData::ReadOrWriteBody(MapStream& stream)
{
    constexpr int StoredValues = StatRecord{}.StatValues.size();
    ReadOrWriteRanges(stream, Records, StoredValues, AreaValues);
    stream.Fields(StatRange1, StatRange3, StatRange2, StatRange4, StatRange5, StatRange6, StatRange7);
    stream.Fields(TraceBodyValue);
    stream.Count(Series, 3 * MapStream::RealBytes);

    ReadOrWriteRecords(stream, StoredValues);
    for (SeriesSample& sample : Series)
        stream.Fields(sample.SeriesA, sample.SeriesC, sample.SeriesB);
}

void TraceQCStatData::ClearRecords()
{
    QCStatData::ClearRecords();
    Series = {};
}
