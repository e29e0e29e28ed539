// The shot and receiver positions of one or more UKOOA P1/90 navigation files. Load reads the first file;
// Open and ReadRecords add each further one; SortRecords then readies the lookups.
#pragma once

#include "base/Undefined.h"
#include "voklib/cards/KajCardData.h"

#include <vector>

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
    void ReadSource(ColumnReader& reader);
    void ReadReceivers(ColumnReader& reader);
    /// Once a file, naming the line: what a record leaves blank, which is read as 0.
    void WarnOfBlanks(const ColumnReader& reader, const QString& what);

    std::vector<UkooaRecord> m_sources;
    std::vector<UkooaRecord> m_receivers;
    /// What the receivers that follow take over.
    UkooaRecord m_shot;
    int m_headerValue = UndefinedInt;
    bool m_warnedOfBlanks = false;
};
