// The base of the map data files. A map is a header, which all kinds share, and a body of ranges and
// records. A new object is an empty map, to be filled and saved, or loaded.
#pragma once

#include "base/VokConsole.h"
#include "voklib/cards/ValueRange.h"
#include "voklib/seismic/VokData.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>

class MapStream;

class MapData : public VokData
{
public:
    /// What a range of reals holds until a value widens it.
    static constexpr ValueRange EmptyRealRange{1e9, -1e9};

    /// A part of the map: smallest and largest horizontal value, smallest and largest vertical value.
    using Area = std::array<double, 4>;

    int MapType = 1;
    int Version;
    int MapKind = 0;    ///< The kind of display; the fold map is 4.
    int Dimension = 0;  ///< 2 or 3, after the survey.
    int MapOption1 = 0; ///< The reference system.
    int MapFlag = 0;    ///< 1 for a map in eastings and northings.
    int MapOption2 = 0; ///< The scale type.
    int MapOption3 = 0; ///< A setting of the display that nothing here reads; not in the file.
    int GridWidth = 0;  ///< Pixels.
    int GridHeight = 0;
    QString ProjectName;
    QString Title;
    /// The trace-header keys that the display uses; 0 for none.
    int HeaderKey1 = 0;
    int HeaderKey2 = 0;
    int HeaderKey3 = 0;
    /// The RMS and absolute-amplitude keys of the signal-to-noise maps, whose HeaderKey3 is the power
    /// key; not in the file.
    int HeaderKey4 = 0;
    int HeaderKey5 = 0;
    /// The label of the mapped attribute; not in the file.
    QString Label;

    /// Of the mapped value.
    ValueRange Value = EmptyRealRange;

    /// Whether the last `Load` succeeded.
    bool Valid = false;

    /// The label of a trace-header key on a map; empty for a key that no map shows.
    static QString HeaderName(int keyCode);

    const QString& FileName() const { return m_fileName; }
    /// Where the next Save writes.
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    /// Every failure is reported to the console. A map that fails to load holds no records, and a save
    /// that fails leaves the old file.
    bool Load();
    bool Save();
    /// Reads the header alone, of a map of any kind.
    bool ReadGridHeader();
    /// Writes the header and the records from `first` up to, not including, `last` to `fileName` with
    /// ".baf" appended. Only a trace attribute map has records there.
    bool WriteRangeFile(const QString& fileName, int first, int last, const Area& area);

    /// Saves the map's picture as JPEG: beside the map's own file, or under the name given.
    bool WriteImage(const QImage& image) const;
    bool WriteImage(const QImage& image, const QString& fileName) const;

protected:
    MapData(VokConsole* console, const QString& fileName, int version);

    VokConsole* Console() const { return m_console; }

    virtual void ReadOrWriteBody(MapStream& stream) = 0;
    virtual void WriteRange(MapStream& stream, int first, int last, Area area);
    virtual void ClearRecords() = 0;

    /// Files of version 1 lack the optional range.
    void ReadOrWriteOptionalRange(MapStream& stream, ValueRange& range) const;

private:
    using Body = std::function<void(MapStream&)>;

    void ReadOrWriteHeader(MapStream& stream);
    bool ReadFile(const QString& openError, const Body& body);
    bool WriteFile(const QString& path, const Body& body);

    VokConsole* m_console;
    QString m_fileName;
};
