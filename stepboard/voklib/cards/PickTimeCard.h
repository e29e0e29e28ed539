// The base of the first-break and the VSP first-arrival card: a flat list of picks, one for each trace, with
// its source and receiver. The file has no functions; the card makes one of each record of the data, by the
// sort keys that it is given. The description in the file's name followed by ".fmt" may move the columns.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/cards/PickTimeFormat.h"

#include <list>
#include <mutex>
#include <set>
#include <utility>

class PickTimeCard : public KajCardData
{
public:
    /// Lines and locations.
    using Stations = std::set<std::pair<int, double>>;

    Stations SourcePositions() const;
    Stations ReceiverPositions() const;

    /// The picks of the record, found and ordered by the sort keys of its dataset, whatever the card's are.
    /// The first call with new keys sorts the picks; the others search.
    std::vector<SeismicPick> PicksAtTrace(const SeismicRecord& record) const override;

    /// Gives every row the key values of its fields, and sorts the rows.
    void ChangeSortKeys(const DataSortKeys& sortKeys) override;
    /// Whether every value line of the file, as it was read, gives the fields by which the traces of data
    /// in this order find their picks. A blank one reads as 0, and would give its pick to another trace or
    /// to none: the first such line is reported, with the file and the field, and the card refused.
    bool GivesEveryKey(const DataSortKeys& sortKeys) const;
    /// For a job's picks. AddPick passes over the whole card for each.
    void AddPicks(std::vector<SeismicPick> picks) override;
    bool DeletePick(const SeismicPick& pick) override;
    /// The two picks must have the same keys 1 to 3.
    bool ReplacePick(const SeismicPick& oldPick, SeismicPick newPick) override;
    /// A row of undefined values, in the function of the row that it displaces.
    void InsertRecord(int row) override;
    void AppendBlankRow() { InsertRecord(static_cast<int>(m_rows.size())); }
    void BuildFunctionIndex() override;

    /// Eastings and northings are those of the stations whose line is the primary key, else 0 to 0.
    ValueRange FieldRange(RangeField field) const override;

protected:
    /// A row, as FirstRow, with its key values under some sort keys.
    using KeyedRow = CardFunctionEntry;

    /// `kind` needs only its type, its axes and the fields that follow the receiver's elevation.
    PickTimeCard(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout);

    /// Sorted by LookupOrder. It lasts until the card is changed.
    std::span<const KeyedRow> RowsUnder(const DataSortKeys& sortKeys) const;
    /// The part of `rows` that is the probe's record.
    std::span<const KeyedRow> RecordOf(std::span<const KeyedRow> rows, const KeyValues& probe,
                                       RecordFlag flag) const;
    std::vector<SeismicPick> CopiesOf(std::span<const KeyedRow> rows, const DataSortKeys& sortKeys) const;

    /// The keys that tell records apart, and those that also order the picks of a record.
    virtual KeyOrder RecordOrder(RecordFlag flag) const = 0;
    virtual KeyOrder LookupOrder(RecordFlag flag) const = 0;
    /// The keys by which DeletePick and ReplacePick find their row.
    virtual KeyOrder MatchOrder() const = 0;
    /// Three numbers. A pick that is added replaces the first row that has the same.
    virtual KeyValues IdentityOf(const SeismicPick& pick) const = 0;
    virtual void SortPicks() = 0;

    /// Moves the columns as the description says. One that cannot be read is passed over, with a warning.
    void ApplyFormat(PickTimeFormat format);
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;
    /// Whether the value line fits the card's columns; a line that does not is refused with its reason.
    virtual bool FitsColumns(const ColumnReader&) const { return true; }

private:
    bool ReadFunctions(ColumnReader& reader) override;
    /// Nothing where a value line in their place does not fit.
    std::optional<int> ReadCountLines(ColumnReader& reader);
    void WriteContents(ColumnWriter& writer) const override;

    void PlacePick(SeismicPick pick) override { Merge({&pick, 1}); }
    void Merge(std::span<SeismicPick> picks);
    bool RemovePick(const SeismicPick& pick);

    /// Of each field that some value line leaves blank, the first such line.
    struct BlankField
    {
        PickField Field;
        CardField Role;
        int Line = 0;
    };
    std::vector<BlankField> m_blankFields;

    mutable std::mutex m_ordersMutex;
    /// What RowsUnder has worked out. A list, so that an entry stays in place while others are added.
    mutable std::list<std::pair<DataSortKeys, std::vector<KeyedRow>>> m_orders;
};
