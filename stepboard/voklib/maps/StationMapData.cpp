/*
 * Moves the shared settings between the map and its stream, in one order for loading and saving.
 * The setters work out whether there is an image and a header list, and those flags travel in the
 * file with the values they describe. Names have to be set before keys.
 */
#include "voklib/maps/StationMapData.h"

#include "voklib/maps/ImageConfigurationFormat.h"
#include "voklib/maps/MapStream.h"

#include <QFile>

#include <vector>

void StationMapData::SetImageFile(const QString& path)
{
    ImagePath = path;
    HasImage = QFile::exists(path) && QFile::exists(ImageConfigurationFormat(path).FileName());
}

void StationMapData::SetHeaderNames(const QStringList& names)
{
    HeaderNames = names;
    HasHeaderList = !names.isEmpty();
}

void StationMapData::SetHeaderKeys(const QList<int>& keys)
{
    if (!HasHeaderList)
        return;
    HeaderKeys = keys;
    // An empty list of keys turns the header list off although the names stay; later keys are then
    // ignored until names are set again.
    HasHeaderList = !keys.isEmpty();
}

void StationMapData::ReadOrWriteSettings(MapStream& stream, std::size_t recordTotal)
{
    // This has to come before the rectangles are written below. On loading, HasImage still has its
    // value from before the read.
    if (HasImage && !stream.IsReading())
        TakeImageConfiguration();

    stream.Fields(PointHeaderValue);
    stream.IntegerRanges({&FirstKindLine, &FirstKindLocation, &SecondKindLine, &SecondKindLocation});
    stream.Fields(Easting, Northing, PointRangeA, Value);
    ReadOrWriteOptionalRange(stream, OptionalRange);
    stream.Fields(HasImage, ImagePath, ImageGeographicRect, ImageRect);
    ReadOrWriteHeaderList(stream);
    stream.BeginRecords("Loading map locations...", recordTotal);
}

void StationMapData::TakeImageConfiguration()
{
    ImageConfigurationFormat configuration(ImagePath);
    // A failed read leaves both rectangles as they were.
    if (configuration.Read()) {
        ImageGeographicRect = configuration.Extent;
        ImageRect = QRectF(); // A configuration holds no pixel rectangle.
    }
    configuration.WarnOfError(Console());
}

void StationMapData::ReadOrWriteHeaderList(MapStream& stream)
{
    stream.Fields(HasHeaderList, HeaderIndex);

    std::vector<QString> names(HeaderNames.begin(), HeaderNames.end());
    stream.Count(names, 2 * MapStream::IntegerBytes);
    // One count serves both lists: a name without a key gets key 0.
    std::vector<int> keys(HeaderKeys.begin(), HeaderKeys.end());
    // Surplus keys are dropped: with three names and five keys, the first three are saved.
    keys.resize(names.size());

    for (QString& name : names)
        stream.Fields(name);
    for (int& key : keys)
        stream.Fields(key);

    if (stream.IsReading()) {
        HeaderNames = QStringList(names.begin(), names.end());
        HeaderKeys = QList<int>(keys.begin(), keys.end());
    }
}
