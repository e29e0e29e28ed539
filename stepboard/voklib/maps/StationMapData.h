// What the maps of sources and receivers share: the survey's ranges, a background image and the list
// of trace-header keys that the display offers.
#pragma once

#include "voklib/maps/MapData.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <array>

class StationMapData : public MapData
{
public:
    int PointHeaderValue = 0;

    /// The first kind of station are the sources, the second the receivers.
    ValueRange FirstKindLine;
    ValueRange FirstKindLocation;
    ValueRange SecondKindLine;
    ValueRange SecondKindLocation;
    ValueRange Easting = EmptyRealRange;
    ValueRange Northing = EmptyRealRange;
    ValueRange PointRangeA = EmptyRealRange; ///< Elevations.
    ValueRange OptionalRange = EmptyRealRange;
    // Not in the file: the survey's receiver group interval, and three value ranges for the display.
    float GroupInterval = 0;
    std::array<ValueRange, 3> ValueRanges{{{1e14, -999999999.9}, {1e14, -999999999.9}, {1e14, -999999999.9}}};

    /// With `HasImage`, saving takes the two rectangles from the image's configuration, if it can be read.
    bool HasImage = false;
    QString ImagePath;
    QRectF ImageGeographicRect;
    QRectF ImageRect;

    bool HasHeaderList = false;
    int HeaderIndex = 0;
    QStringList HeaderNames;
    QList<int> HeaderKeys;

    /// The map has an image when both the image and its configuration exist.
    void SetImageFile(const QString& path);
    void SetImageRect(const QRectF& rect) { ImageRect = rect; }
    void SetGeographicRect(const QRectF& rect) { ImageGeographicRect = rect; }

    void SetHeaderNames(const QStringList& names);
    /// Without effect before there are names.
    void SetHeaderKeys(const QList<int>& keys);

protected:
    StationMapData(VokConsole* console, const QString& fileName) : MapData(console, fileName, 2) {}

    /// Everything between the record counts and the records, whose progress display it starts.
    void ReadOrWriteSettings(MapStream& stream, std::size_t recordTotal);

private:
    void TakeImageConfiguration();
    void ReadOrWriteHeaderList(MapStream& stream);
};
