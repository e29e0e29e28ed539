// The base of the cards that hold one value for each station, a static or a gain, in a row's Static. A
// function is a line, and its rows are the stations in the order of their locations.
#pragma once

#include "voklib/cards/KajCardData.h"

class StationListCard : public KajCardData
{
protected:
    struct Station
    {
        int Line = 0;
        int Location = 0;
        double Value = 0;
        QPointF Position;
        double Elevation = 0;
    };

    using KajCardData::KajCardData;

    /// All but the type, the texts and the y axis. The second sort key says what a station is: a source, a
    /// receiver, a CMP or a field file.
    static CardKind StationKind(const DataSortKeys& sortKeys);

    /// There is no interpolation: nothing for a station that is not listed.
    std::optional<float> ValueAt(int line, int location) const;
    SeismicPick RowOf(const Station& station) const;
};
