/*
 * Loads and saves a map through one description of its fields for both directions. ReadFile and
 * WriteFile open the file, pass the shared header through a MapStream and then call the body they
 * are given, which for Load and Save is the derived class's ReadOrWriteBody. The header must go
 * first, because it brings in the version on which the body's layout can depend.
 */
#include "voklib/maps/MapData.h"

#include "base/FileWriting.h"
#include "voklib/maps/MapStream.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <QFile>
#include <QImageWriter>

namespace {

constexpr int BestJpegQuality = 100;

} // namespace

MapData::MapData(VokConsole* console, const QString& fileName, int version)
    : Version(version), m_console(console), m_fileName(fileName)
{}

QString MapData::HeaderName(int keyCode)
{
    using enum TraceHeaderKey;
    const TraceHeaderKey key{keyCode};
    // Keys between UserDefined12 and SourceStatic get an empty label, as do the three named here.
    const bool shown = key != None && key != TraceNumber && key != ReceiverDepth &&
                       (key <= UserDefined12 || key >= SourceStatic);
    return shown ? TraceHeaderKeyLabel(key) : QString();
}

bool MapData::Load()
{
    Valid = ReadFile("error opening map data file.", [this](MapStream& stream) { ReadOrWriteBody(stream); });
    // A failed read may leave some records filled, so they are dropped; header fields already read
    // stay.
    if (!Valid)
        ClearRecords();
    return Valid;
}

bool MapData::Save()
{
    return WriteFile(m_fileName, [this](MapStream& stream) { ReadOrWriteBody(stream); });
}

bool MapData::ReadGridHeader()
{
    // The empty body stops the read after the header; Valid and the records stay untouched.
    return ReadFile("error opening grid file.", [](MapStream&) {});
}

bool MapData::WriteRangeFile(const QString& fileName, int first, int last, const Area& area)
{
    return WriteFile(fileName + ".baf", [&](MapStream& stream) { WriteRange(stream, first, last, area); });
}

bool MapData::WriteImage(const QImage& image) const
{
    return WriteImage(image, WithSuffix(m_fileName, ".jpg"));
}

bool MapData::WriteImage(const QImage& image, const QString& fileName) const
{
    const FileResult result = ReplaceFile(fileName, [&](QIODevice& file) {
        QImageWriter writer(&file, "JPG");
        writer.setQuality(BestJpegQuality);
        return writer.write(image);
    });
    m_console->ClearProgress();
    return result ||
           m_console->Fail(QString("cannot write map image %1: %2").arg(Printable(fileName), result.Reason));
}

// By default a range file gets the header alone.
void MapData::WriteRange(MapStream&, int, int, Area) {}

void MapData::ReadOrWriteOptionalRange(MapStream& stream, ValueRange& range) const
{
    // Loading sets Version from the file, so a version 1 map that is loaded and saved again stays
    // version 1, without this range.
    if (Version > 1)
        stream.Fields(range);
}

void MapData::ReadOrWriteHeader(MapStream& stream)
{
    stream.Fields(MapType, Version, MapKind, Dimension, MapOption1, MapFlag, MapOption2, GridWidth,
                  GridHeight);
    stream.Fields(ProjectName, Title, HeaderKey1, HeaderKey2, HeaderKey3);
}

bool MapData::ReadFile(const QString& openError, const Body& body)
{
    QFile file(m_fileName);
    if (const QString odd = NotARegularFile(m_fileName); !odd.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_console->Error("failed to open disk file: " + (odd.isEmpty() ? Printable(m_fileName) : odd));
        return m_console->Fail(openError, true);
    }

    MapStream stream(file, m_console);
    ReadOrWriteHeader(stream);
    body(stream);
    // A bad stream status sticks, so this one check covers header and body. Bytes left over after
    // the body are no failure.
    return stream.IsSound() ||
           m_console->Fail(QString("map data file %1 is cut short or damaged.").arg(Printable(m_fileName)),
                           true);
}

bool MapData::WriteFile(const QString& path, const Body& body)
{
    const FileResult result = ReplaceFile(path, [&](QIODevice& file) {
        MapStream stream(file, m_console);
        ReadOrWriteHeader(stream);
        body(stream);
        return stream.IsSound();
    });
    return result ||
           m_console->Fail(QString("cannot write map data file %1: %2").arg(Printable(path), result.Reason));
}
