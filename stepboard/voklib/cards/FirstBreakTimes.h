// The card of first-break picks, and estimates of the pick time at traces that have none. Keys within half
// a unit are the same. Under the record flags beyond "On Tertiary Sort Key" the picks have no order, and
// every record gets all of them.
#pragma once

#include "voklib/cards/Outline.h"
#include "voklib/cards/PickTimeCard.h"

class FirstBreakTimes : public PickTimeCard
{
public:
    FirstBreakTimes(VokConsole* console, QString fileName,
                    CardColumnLayout layout = CardColumnLayout().SetFirstBreakDefaults());

    /// Replaces the rows, and sorts them by the card's keys. AddPicks would keep one pick for each trace.
    void CopyFrom(std::vector<SeismicPick> picks);

    std::vector<SeismicPick> PicksForGather(const SeismicRecord& record) const
    {
        return PicksAtTrace(record);
    }
    /// The picks of the record before or after that lie within half a group interval of one of the record's
    /// traces. Interpolated gives those of the record before, with the mean of the two records' times.
    std::vector<SeismicPick> NeighbourPicksAtTrace(const SeismicRecord& record,
                                                   NeighbourMode mode) const override;
    /// Under the row's own sort keys.
    std::vector<SeismicPick> RowsOfRecord(const SeismicPick& row) const;
    std::vector<SeismicPick> RowsByTraceNumber() const;

    // Estimates. Functions are the records under the card's own sort keys.

    /// Linear in offset; nothing more than half a per cent beyond the function's first or last pick.
    std::optional<float> PickTimeInFunction(int function, double offset) const;
    OutlineWindow WindowAtOffset(int function, double offset) const;
    /// A row for each trace that the function covers.
    std::vector<SeismicPick> PicksFromFunction(const SeismicRecord& record, int function) const;
    /// A row for each trace that has an estimate: from the functions on either side in a dataset of
    /// dimension 2, else from those with the nearest midpoints.
    std::vector<SeismicPick> EstimatePicksForGather(const SeismicRecord& record) const;

private:
    bool ReadContents(ColumnReader& reader) override;
    /// Warns, naming the file and the lines, of a trace that two lines pick.
    void WarnOfTracesPickedTwice() const;
    bool FitsColumns(const ColumnReader& reader) const override;
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;
    void WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const override;

    KeyOrder RecordOrder(RecordFlag flag) const override;
    KeyOrder LookupOrder(RecordFlag flag) const override;
    KeyOrder MatchOrder() const override;
    /// The trace: field input numbers the traces of each record afresh.
    KeyValues IdentityOf(const SeismicPick& pick) const override;
    void SortPicks() override { SortRows(LookupOrder(SortKeys().Flag)); }

    /// The midpoint.
    QPointF MapPosition(const SeismicPick& row) const override;
    std::optional<float> PickTimeBetweenFunctions(const SeismicPick& probe) const;
    std::optional<float> PickTimeFromNearest(const SeismicPick& probe) const;
    /// A row for each trace for which `timeOf(row)` gives a time.
    std::vector<SeismicPick> TimedRows(const SeismicRecord& record, auto timeOf) const;
};
