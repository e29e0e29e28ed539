// The card of the first arrivals of a vertical seismic profile. A row has its depth in the well both as
// ReceiverDepth and as VspDepth.
#pragma once

#include "voklib/cards/PickTimeCard.h"

class SeismicTrace;

class VspFirstArrivalTimes : public PickTimeCard
{
public:
    /// Beyond the layout's columns, the card writes the depth once more, with two decimals, and then the pick
    /// flag, which a reader takes from there before the layout's flag columns.
    static constexpr ColumnField WrittenDepthColumns{126, 6};
    static constexpr ColumnField WrittenFlagColumns{140, 2};
    static constexpr int WrittenDepthDecimals = 2;

    VspFirstArrivalTimes(VokConsole* console, QString fileName,
                         CardColumnLayout layout = CardColumnLayout().SetVspFirstArrivalDefaults());

    /// The time of the pick with the trace's keys 1 and 2 and the nearest key 3, if that is the trace's to
    /// the one decimal that the file holds. The keys are the card's. Nothing is interpolated.
    std::optional<float> PickTimeAtTrace(const SeismicTrace& trace) const;
    /// The same pick, with the line of the file that gives it; null where there is none.
    const SeismicPick* PickAtTrace(const SeismicTrace& trace) const;

    ValueRange XAxisLimits() const override;

private:
    bool ReadContents(ColumnReader& reader) override;
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;
    void WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const override;
    bool FitsColumns(const ColumnReader& reader) const override;

    KeyOrder RecordOrder(RecordFlag) const override { return SeismicPick::LessByKeys; }
    KeyOrder LookupOrder(RecordFlag) const override { return SeismicPick::LessByThreeKeys; }
    KeyOrder MatchOrder() const override { return SeismicPick::LessByThreeKeys; }
    KeyValues IdentityOf(const SeismicPick& pick) const override { return KeyOrder::KeysOf(pick); }
    void SortPicks() override;
};
