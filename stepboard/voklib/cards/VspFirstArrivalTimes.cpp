#include "voklib/cards/VspFirstArrivalTimes.h"

#include <algorithm>
#include <cmath>

namespace {

/// Half the last written digit of a depth, and a little more.
constexpr double DepthTolerance = 0.06;

// The card writes the depth once more over the layout's flag, and the flag at the end of the line.
constexpr ColumnField WrittenDepth = VspFirstArrivalTimes::WrittenDepthColumns;
constexpr ColumnField WrittenFlag = VspFirstArrivalTimes::WrittenFlagColumns;

/// What a line says where it fits. A first-break file read in these columns has a pick time that runs
/// into its pick flag and field file, and an offset that runs into its time.
constexpr std::pair<CardField, const char*> NumberFields[] = {
    {CardField::SourceLine, "source line"},
    {CardField::SourceLocation, "source location"},
    {CardField::SourceEasting, "source easting"},
    {CardField::SourceNorthing, "source northing"},
    {CardField::SourceElevation, "source elevation"},
    {CardField::SourceDepth, "source depth"},
    {CardField::SourceUphole, "source uphole"},
    {CardField::ReceiverLine, "receiver line"},
    {CardField::ReceiverLocation, "receiver location"},
    {CardField::ReceiverEasting, "receiver easting"},
    {CardField::ReceiverNorthing, "receiver northing"},
    {CardField::ReceiverElevation, "receiver elevation"},
    {CardField::ReceiverDepth, "receiver depth"},
    {CardField::Offset, "offset"},
    {CardField::Time, "pick time"},
    {CardField::TraceIndex, "trace id"},
};

constexpr const char* NotThisKind =
    "%1 is described by %2 as a first-break file of the First Break Times step, "
    "not a file of VSP first arrivals.  The file will not be loaded.";

QString ColumnsText(ColumnField field)
{
    return QString("%1-%2").arg(field.Start).arg(qint64{field.Start} + field.Width - 1);
}

CardKind VspKind()
{
    return {
        .Type = AuxiliaryType::VspFirstArrival,
        .ValueLine = {{CardField::ReceiverDepth, &SeismicPick::ReceiverDepth, 1},
                      {CardField::Offset, &SeismicPick::Offset},
                      {CardField::Time, &SeismicPick::Time},
                      {CardField::TraceIndex, &SeismicPick::TraceIndex}},
        .XAxis = {CardColumn::Time, {}, CardAxis::Limits::RoundedOut},
        .YAxis = {CardColumn::ReceiverDepth, {}, CardAxis::Limits::RoundedFromZero},
    };
}

} // namespace

VspFirstArrivalTimes::VspFirstArrivalTimes(VokConsole* console, QString fileName, CardColumnLayout layout)
    : PickTimeCard(console, std::move(fileName), VspKind(), std::move(layout))
{}

bool VspFirstArrivalTimes::ReadContents(ColumnReader& reader)
{
    // A first-break file has the same header line, but other columns. An editor reads it as it can.
    VspFirstArrivalTimeFormat format(FileName());
    CardColumnLayout described = m_layout;
    if (!format.Read(described) && LoadedFor() == CardAccess::Read) {
        CardColumnLayout firstBreaks = CardColumnLayout().SetFirstBreakDefaults();
        if (FirstBreakTimeFormat(FileName()).Read(firstBreaks))
            return Console()->Fail(
                QString(NotThisKind).arg(Printable(FileName()), Printable(format.FileName())), true);
    }
    ApplyFormat(std::move(format));
    return PickTimeCard::ReadContents(reader);
}

// An editor reads what it can, so that the user can describe the file's columns.
bool VspFirstArrivalTimes::FitsColumns(const ColumnReader& reader) const
{
    if (LoadedFor() == CardAccess::Edit)
        return true;
    for (const auto& [role, name] : NumberFields) {
        const ColumnField columns = m_layout[role];
        if (reader.IsBlank(columns) || ParseReal(columns.Cut(reader.Line())))
            continue;
        return RefuseLine(reader,
                          QString("the %1 in columns %2 reads \"%3\", which is no number: the line does "
                                  "not fit the columns of a VSP first-arrival file, which the VSP First "
                                  "Arrival Times step names")
                              .arg(name, ColumnsText(columns), reader.Text(columns).trimmed()));
    }
    // A pick without its time would be read as an arrival at 0 ms; one before the shot is none.
    const ColumnField time = m_layout[CardField::Time];
    if (reader.IsBlank(time))
        return RefuseLine(reader, QString("it holds no pick time in columns %1").arg(ColumnsText(time)));
    if (const std::optional<double> value = ParseReal(time.Cut(reader.Line())); value && *value < 0)
        return RefuseLine(reader, QString("the pick time %1 ms in columns %2 lies before the shot")
                                      .arg(*value)
                                      .arg(ColumnsText(time)));
    return true;
}

void VspFirstArrivalTimes::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    row.VspDepth = reader.Real(m_layout[CardField::ReceiverDepth]);
    row.Valid =
        reader.Integer(reader.IsBlank(WrittenFlag) ? m_layout[CardField::PickFlag] : WrittenFlag) != 0;
    PickTimeCard::ReadValueLine(reader, row);
}

void VspFirstArrivalTimes::WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const
{
    PickTimeCard::WriteValueLine(writer, row);
    writer.Real(WrittenDepth, row.VspDepth, WrittenDepthDecimals).Integer(WrittenFlag, row.Valid ? 1 : 0);
}

void VspFirstArrivalTimes::SortPicks()
{
    const RecordFlag flag = SortKeys().Flag;
    if (flag == RecordFlag::OnLastTrace)
        std::ranges::stable_sort(m_rows, {}, &SeismicPick::Offset);
    else if (flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary)
        SortRows({RecordLevelCount(flag) + 1});
}

std::optional<float> VspFirstArrivalTimes::PickTimeAtTrace(const SeismicTrace& trace) const
{
    const SeismicPick* pick = PickAtTrace(trace);
    return pick ? std::optional(static_cast<float>(pick->Time)) : std::nullopt;
}

const SeismicPick* VspFirstArrivalTimes::PickAtTrace(const SeismicTrace& trace) const
{
    const SeismicPick probe(trace, SortKeys(), CardType());
    const auto record = RecordOf(RowsUnder(SortKeys()), KeyOrder::KeysOf(probe), SortKeys().Flag);
    const auto first = std::ranges::lower_bound(record, probe.Key3 - DepthTolerance, {}, &KeyedRow::Key3);
    const auto last =
        std::ranges::upper_bound(first, record.end(), probe.Key3 + DepthTolerance, {}, &KeyedRow::Key3);

    const auto distance = [&](const KeyedRow& row) { return std::abs(row.Key3 - probe.Key3); };
    const auto nearest = std::ranges::min_element(first, last, {}, distance);
    if (nearest == last || !(distance(*nearest) <= DepthTolerance))
        return nullptr;
    return &m_rows[nearest->FirstRow];
}

ValueRange VspFirstArrivalTimes::XAxisLimits() const
{
    const double latest = PickTimeCard::XAxisLimits().Maximum;
    return {0, latest > 0 ? latest : 1};
}
