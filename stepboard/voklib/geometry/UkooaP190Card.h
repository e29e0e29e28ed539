// The shot and receiver positions of one or more UKOOA P1/90 navigation files. Load reads the first file;
// Open and ReadRecords add each further one; SortRecords then readies the lookups.
#pragma once

#include "base/Undefined.h"
#include "voklib/cards/FixedColumns.h"
#include "voklib/cards/KajCardData.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

/// The columns that the card reads, which its help page lists.
namespace ukooa_columns {

// Start and width, in the columns of the published P1/90 layout. The standard has latitude and longitude
// where the fallback coordinates are read; a file with grid coordinates there and none in the easting and
// northing columns still gives its positions.
constexpr ColumnField LineColumns{2, 12};
constexpr ColumnField PointColumns{20, 6};
constexpr ColumnField FallbackEastingColumns{27, 9};
constexpr ColumnField FallbackNorthingColumns{36, 9};
constexpr ColumnField EastingColumns{47, 9};
constexpr ColumnField NorthingColumns{56, 9};
constexpr ColumnField WaterDepthColumns{65, 6};
constexpr ColumnField HeaderValueColumns{34, 4};

struct GroupColumns
{
    ColumnField Number;
    ColumnField Easting;
    ColumnField Northing;
    ColumnField Depth;
};

// I4 group, F9.1 easting, F9.1 northing, F4.1 depth, three times from column 2; column 80 holds the
// streamer number, which the lookups do not use.
constexpr std::array<GroupColumns, 3> GroupsOfALine{{
    {{2, 4}, {6, 9}, {15, 9}, {24, 4}},
    {{28, 4}, {32, 9}, {41, 9}, {50, 4}},
    {{54, 4}, {58, 9}, {67, 9}, {76, 4}},
}};

} // namespace ukooa_columns

struct UkooaRecord
{
    int Line = 0; ///< Of the shot, also in a receiver record.
    int Point = 0;
    int LastSourceLine = 0; ///< Of the last source record read, which may be in an earlier file.
    int Group = 0;          ///< The receiver group; in a source record, the point again.
    double Easting = 0;
    double Northing = 0;
    float Depth = 0;    ///< Of the water at a source, and of a receiver itself.
    int ShotNumber = 0; ///< The source records counted from 1, across all files.

    bool operator==(const UkooaRecord&) const = default;
};

class UkooaP190Card : public KajCardData
{
public:
    UkooaP190Card(VokConsole* console, const QString& fileName);

    /// Makes this the card's file, and says whether it can be read.
    bool Open(const QString& fileName);
    /// Appends the records of the card's file.
    bool ReadRecords();
    /// By line, point and group.
    void SortRecords();

    const std::vector<UkooaRecord>& SourceRecords() const { return m_sources; }
    const std::vector<UkooaRecord>& ReceiverRecords() const { return m_receivers; }
    /// From the "H1100" record: the number of receiver groups in a shot.
    int HeaderValue() const { return m_headerValue; }

    /// Null when there is none.
    const UkooaRecord* FindSource(int line, int point) const;
    const UkooaRecord* FindReceiver(int line, int point, int group) const;

    void ClearRows() override;

private:
    bool ReadContents(ColumnReader& reader) override;
    /// `shotMessage` has places for the line and the point.
    bool AppendRecords(ColumnReader& reader, const QString& shotMessage);
    bool ReadSource(ColumnReader& reader);
    bool ReadReceivers(ColumnReader& reader);
    /// Once a file, naming the line: what a record leaves blank, which is read as 0.
    void WarnOfBlanks(const ColumnReader& reader, const QString& what);
    /// The line's name as its number; one that is no number is read as 0, which is said once a file.
    int LineNumberOf(ColumnReader& reader);
    /// False, with the job's error naming the file and the line, where the record ends inside the field.
    bool CheckWhole(const ColumnReader& reader, ColumnField field, const char* what);
    /// The same for a depth, which is held as a coordinate is.
    bool TakeDepth(ColumnReader& reader, ColumnField field, const char* what, float& value);
    /// False, with the job's error naming the file and the line, where the record ends inside the field or
    /// its value is beyond what a trace header word holds at a hundredth of a metre.
    bool TakeCoordinate(ColumnReader& reader, ColumnField field, const char* what, double& value);
    /// Once a file: a shot given again with other coordinates, of which the first is kept.
    void CheckRepeatedShot(const ColumnReader& reader);

    std::vector<UkooaRecord> m_sources;
    std::vector<UkooaRecord> m_receivers;
    /// What the receivers that follow take over.
    UkooaRecord m_shot;
    int m_headerValue = UndefinedInt;
    bool m_warnedOfBlanks = false;
    bool m_warnedOfLineNames = false;
    bool m_warnedOfRepeats = false;
    /// The first place of each shot of the file being read, and its line in the file.
    std::map<std::pair<int, int>, std::tuple<double, double, int>> m_shotsOfFile;
};
