/*
 * Sets up a station list card that holds gain factors for either sources or receivers, and
 * converts between its rows and the callers' gains and correction records. The stations chosen at
 * construction fix the header keys, the file header and the messages; lookups and additions then
 * go through the base class.
 */
#include "voklib/cards/GainCorrection.h"

CardKind AsGainCorrection(CardKind kind, const QString& header, const QString& word)
{
    kind.HeaderText = header;
    kind.HeaderWord = word;
    kind.OpenError = "cannot open " + word + " gain correction file %1: %2";
    // One arg call takes both values, so the inserted "%1" survives as a placeholder for a later
    // value; in chained calls the second would replace it with the word.
    kind.WrongKindError =
        QString("%1 is not a %2 gain correction file.  The file will not be loaded.").arg("%1", word);
    kind.CopiesPrimaryKey = kind.CopiesSecondaryKey = false;
    return kind;
}

CardKind GainCorrection::KindOf(Stations stations)
{
    using enum TraceHeaderKey;
    const bool sources = stations == Stations::Sources;
    CardKind kind =
        StationKind({sources ? SourceLine : ReceiverLine, sources ? SourceLocation : ReceiverLocation, Gain,
                     None, RecordFlag::OnPrimary});
    kind.Type = AuxiliaryType::GainCorrection;
    kind.YAxis = {CardColumn::Static, "Gain", CardAxis::Limits::RoundedAboutZero};
    return sources ? AsGainCorrection(std::move(kind), "34 KAJ 3.0 Source Gains File", "source")
                   : AsGainCorrection(std::move(kind), "33 KAJ 3.0 Receiver Gains File", "receiver");
}

GainCorrection::GainCorrection(VokConsole* console, QString fileName, Stations stations,
                               CardColumnLayout layout)
    : StationListCard(console, std::move(fileName), KindOf(stations), std::move(layout))
{}

GainCorrection::StationGain GainCorrection::GainAtStation(int line, int location) const
{
    const std::optional<float> factor = ValueAt(line, location);
    // A station without a value gives 0 and false, so the flag tells it from a stored factor of 0.
    return {factor.value_or(0), factor.has_value()};
}

void GainCorrection::AddCorrections(std::span<const CorrectionRecord> corrections)
{
    std::vector<SeismicPick> rows;
    rows.reserve(corrections.size());
    for (const CorrectionRecord& each : corrections)
        rows.push_back(
            RowOf({each.Line, each.Location, each.Factor, {each.Easting, each.Northing}, each.Elevation}));
    AddPicks(std::move(rows));
}
