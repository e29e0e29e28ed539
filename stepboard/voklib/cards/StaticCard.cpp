#include "voklib/cards/StaticCard.h"

#include <algorithm>
#include <array>

namespace {

constexpr int TraceStaticDecimals = 3;
/// A station is written whole in 9 columns.
constexpr double FarthestStation = 1e9;

struct StaticTexts
{
    AuxiliaryType Stations;
    const char* Header;
    const char* KindWord;  ///< In messages.
    const char* KindTitle; ///< Sought in the header.
};

constexpr std::array<StaticTexts, 5> Texts{{
    {AuxiliaryType::CmpStatics, "2 KAJ 3.0 CMP Statics File", "cmp", "CMP"},
    {AuxiliaryType::FieldFileStatics, "10 KAJ 3.0 Field File Statics File", "file file", "Field File"},
    {AuxiliaryType::ReceiverStatics, "2 KAJ 3.0 Receiver Statics File", "receiver", "Receiver"},
    {AuxiliaryType::SourceStatics, "2 KAJ 3.0 Source Statics File", "source", "Source"},
    {AuxiliaryType::TraceStatics, "18 KAJ 3.0 Trace Statics File", "trace", "Trace"},
}};

CardKind AsStatics(CardKind kind, AuxiliaryType stations)
{
    const StaticTexts& texts = *std::ranges::find(Texts, stations, &StaticTexts::Stations);
    const bool perTrace = stations == AuxiliaryType::TraceStatics;
    kind.Type = perTrace ? stations : AuxiliaryType::Statics;
    kind.HeaderText = texts.Header;
    kind.HeaderWord = texts.KindTitle;
    // The card fills the places that are left.
    kind.OpenError = QString("cannot open %1 statics file %2: %3").arg(texts.KindWord);
    kind.WrongKindError =
        QString("%1 is not a %2 statics file.  The file will not be loaded.").arg("%1", texts.KindWord);
    kind.WrittenLayout =
        perTrace ? CardColumnLayout().SetTraceStaticsDefaults() : CardColumnLayout().SetStaticsDefaults();
    kind.YAxis = {CardColumn::Static, "Static (ms)", CardAxis::Limits::TensAboutZero};
    if (!perTrace) {
        LineField& station = kind.ValueLine.front();
        station.Name = "station";
        station.Below = FarthestStation;
        // Only the first of two rows of a station would hold.
        station.Distinct = true;
        kind.ValueLine[1].Name = "static";
    }
    return kind;
}

CardKind TraceListKind()
{
    return {
        .SortKeyLines = CardKind::KeyLines::None,
        .FunctionKeys = 0,
        .ValueLine = {{CardField::Line, &SeismicPick::TraceIndex},
                      {CardField::Value, &SeismicPick::Static, TraceStaticDecimals}},
        .Key1 = &SeismicPick::TraceIndex,
        .SortedKeys = 1,
        .Index = CardKind::Grouping::AllRows,
        .Picks = CardKind::PickEditing::AddedOnly,
        .PickKeys = 1,
        .CopiesPrimaryKey = false,
        .CopiesSecondaryKey = false,
        .XAxis = {CardColumn::Trace, "Trace ID", CardAxis::Limits::RoundedOut},
    };
}

} // namespace

StaticCard::StaticCard(VokConsole* console, QString fileName, CardColumnLayout layout, AuxiliaryType stations)
    : StationListCard(console, std::move(fileName),
                      AsStatics(StationKind(DefaultSortKeys(stations)), stations), std::move(layout))
{}

void StaticCard::AddStaticRecords(std::span<const StationStatic> records)
{
    std::vector<SeismicPick> rows;
    rows.reserve(records.size());
    for (const StationStatic& each : records) {
        rows.push_back(
            RowOf({each.Line, each.Location, each.Static, {each.Easting, each.Northing}, each.Elevation}));
        rows.back().StaticCount = each.BinIndex;
    }
    AddPicks(std::move(rows));
}

void FieldFileStaticCard::BuildFunctionIndex()
{
    StaticCard::BuildFunctionIndex();
    m_byFieldFile.clear();
    for (const SeismicPick& row : m_rows)
        m_byFieldFile.emplace_back(row.FieldFile, PlaceOf(&row));
    std::ranges::sort(m_byFieldFile);
}

float FieldFileStaticCard::StaticForSecondKey(int fieldFile) const
{
    const auto found = std::ranges::lower_bound(m_byFieldFile, std::pair(fieldFile, 0));
    const bool listed = found != m_byFieldFile.end() && found->first == fieldFile;
    return listed ? static_cast<float>(m_rows[found->second].Static) : 0;
}

void FieldFileStaticCard::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    SeismicPick nowhere = row;
    nowhere.SetPosition({});
    StaticCard::WriteValueLine(writer, nowhere);
}

UniqueTraceIdStaticCard::UniqueTraceIdStaticCard(VokConsole* console, QString fileName,
                                                 CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), AsStatics(TraceListKind(), AuxiliaryType::TraceStatics),
                  std::move(layout))
{}

void UniqueTraceIdStaticCard::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    KajCardData::ReadValueLine(reader, row);
    m_rows.back().TraceNumber = m_rows.back().TraceIndex;
}

float UniqueTraceIdStaticCard::StaticForKey(int traceIndex) const
{
    const auto rows = RowsWithKeys({static_cast<double>(traceIndex)}, SeismicPick::LessByKey1);
    return rows.empty() ? 0 : static_cast<float>(rows.front().Static);
}

void UniqueTraceIdStaticCard::AddTraceStatic(int traceIndex, double staticTime)
{
    AddPick(SeismicPick::FromTraceStatic(traceIndex, staticTime, SortKeys(), CardType()));
}
