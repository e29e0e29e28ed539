// The file of a velocity, gamma or eta card, and its editing. Its lookups are in VelocityFunctionLookup.cpp.
#include "voklib/cards/VelocityFunction.h"

#include "base/Undefined.h"

#include <algorithm>

namespace {

enum FormatType { CardFile, Listing, Unread };

constexpr int ListingTitleLines = 2;
constexpr ColumnField ListingLine{1, 5};
constexpr ColumnField ListingLocation{8, 5};
constexpr ColumnField ListingTime{15, 5};
constexpr ColumnField ListingVelocity{21, 5};
// Far above any rock's, in metres or feet a second: a velocity beyond it is a mistyped one.
constexpr double FastestVelocity = 1e6;
/// A ratio of two velocities, none faster than FastestVelocity nor slower than 1 a second.
constexpr double HighestGamma = FastestVelocity;

QString HeaderOf(VelocityKind kind)
{
    switch (kind) {
    case VelocityKind::Interval: return "13 KAJ 3.0 Interval Velocity File";
    case VelocityKind::Average: return "13 KAJ 3.0 Average Velocity File";
    case VelocityKind::Rms: return "13 KAJ 3.0 RMS (Stacking) Velocity File";
    case VelocityKind::Eta: return "14 KAJ 3.0 Eta File";
    case VelocityKind::Gamma: return "15 KAJ 3.0 Gamma File";
    }
    return "13 KAJ 3.0 Velocity File";
}

CardKind KindOf(VelocityKind contents, int formatType)
{
    CardKind kind{
        .Type = AuxiliaryType::Velocity,
        .HeaderText = HeaderOf(contents),
        .HeaderWord = "Velocity",
        .OpenError = "cannot open velocity file %1: %2",
        .WrongKindError = "%1 is not a velocity function file.  The file will not be loaded.",
        .Writable = formatType == CardFile || formatType == Listing,
        .FunctionsHavePosition = true,
        .FunctionsAreBins = true,
        .ValueLine =
            {{.Role = CardField::Time, .Field = &SeismicPick::Time, .Name = "time", .Distinct = true},
             {.Role = CardField::Value,
              .Field = &SeismicPick::Attribute,
              .Name = "velocity",
              .Positive = IsVelocity(contents),
              .Below = IsVelocity(contents) ? FastestVelocity : 0}},
        .Key3 = &SeismicPick::Time,
        .Key4 = &SeismicPick::Attribute,
        .SortedKeys = 3,
        .Index = CardKind::Grouping::ByRecordFlagAtLeastTwoKeys,
        .Picks = CardKind::PickEditing::WrittenAtOnce,
        .YAxis = TwoWayTimeAxis,
    };
    if (contents == VelocityKind::Gamma) {
        kind.HeaderWord = "Gamma";
        kind.ValueLine.back().Name = "gamma";
        kind.ValueLine.back().Below = HighestGamma;
        kind.WrongKindError = "%1 is not a gamma function file.  The file will not be loaded.";
    } else if (contents == VelocityKind::Eta) {
        kind.HeaderWord = "Eta";
        kind.ValueLine.back().Name = "eta";
        kind.OpenError = "cannot open eta file %1: %2";
        kind.WrongKindError = "%1 is not an eta function file.  The file will not be loaded.";
    }
    kind.XAxis = {CardColumn::Attribute, kind.HeaderWord, CardAxis::Limits::RoundedOut};
    return kind;
}

bool BeginsAsCardFile(ColumnReader reader)
{
    return reader.NextLine() && reader.LineText().contains("KAJ 3.0");
}

} // namespace

VelocityFunction::VelocityFunction(VokConsole* console, QString fileName, const CardColumnLayout& layout)
    : VelocityFunction(console, std::move(fileName), layout, VelocityKind::Rms)
{}

VelocityFunction::VelocityFunction(VokConsole* console, QString fileName, const CardColumnLayout& layout,
                                   VelocityKind contents)
    : KajCardData(console, std::move(fileName), KindOf(contents, layout.FormatType), layout),
      m_contents(contents), m_conversion{.InputKind = contents, .OutputKind = contents}
{}

QStringList EtaFunction::GetColumnNames() const
{
    return DefaultColumnNames().mid(0, CardColumn::Attribute) +
           QStringList{"Eta",      "Amplitude", "Frequency", "Datum", "Correction (ms)",
                       "ExtraOne", "ExtraTwo",  "ExtraThree"};
}

QString VelocityFunction::HeaderText() const
{
    return HeaderOf(OutputKind()) + (m_conversion.OutputInDepth ? " in Depth" : "");
}

bool VelocityFunction::ReadContents(ColumnReader& reader)
{
    m_conversion = {.InputKind = m_contents, .OutputKind = m_contents};
    switch (m_layout.FormatType) {
    case CardFile: return KajCardData::ReadContents(reader);
    case Listing: return ReadListing(reader);
    case Unread: return true;
    default:
        return Console()->Fail(QString("%1 cannot be read: there is no format type %2.")
                                   .arg(Printable(FileName()), QString::number(m_layout.FormatType)),
                               true);
    }
}

bool VelocityFunction::ReadHeader(ColumnReader& reader)
{
    if (!KajCardData::ReadHeader(reader))
        return false;

    const auto says = [header = reader.LineText()](const char* words) {
        return header.contains(words, Qt::CaseInsensitive);
    };
    const VelocityKind kind = says("Interval Velocity")  ? VelocityKind::Interval
                              : says("Average Velocity") ? VelocityKind::Average
                                                         : VelocityKind::Rms;
    SetInputKindAndDepth(kind, says("Depth"));
    return true;
}

bool VelocityFunction::ReadListing(ColumnReader& reader)
{
    // That is what saving has made of a listing, while its step still names the old format.
    if (BeginsAsCardFile(reader)) {
        const CardColumnLayout cardFile = CardColumnLayout().SetVelocityDefaults(CardFile);
        m_layout.CommentLines = cardFile.CommentLines;
        m_layout.SortKeyLines = cardFile.SortKeyLines;
        return KajCardData::ReadContents(reader);
    }

    // A listing's fields follow one another.
    ReadAsCard(reader, ColumnReader::RunOn::Ignored);
    for (int line = 0; line < ListingTitleLines; ++line)
        reader.NextLine();
    std::size_t functionStart = 0;
    while (NextDataLine(reader)) {
        SeismicPick& row = m_rows.emplace_back(SortKeys(), CardType());
        row.FileLine = reader.LineNumber();
        row.Key1 = row.CmpLine = reader.Integer(ListingLine);
        row.Key2 = row.CmpLocation = reader.Integer(ListingLocation);
        row.Key3 = row.Time = reader.Real(ListingTime);
        row.Key4 = row.Attribute = reader.Real(ListingVelocity);
        row.SetPosition({UndefinedDouble, UndefinedDouble});
        if (reader.Refuses())
            return false;
        // A function's lines follow one another.
        if (const SeismicPick& before = m_rows[m_rows.size() > 1 ? m_rows.size() - 2 : 0];
            before.Key1 != row.Key1 || before.Key2 != row.Key2)
            functionStart = m_rows.size() - 1;
        if (!HasValuesInBounds(reader, std::span(m_rows).subspan(functionStart)))
            return false;
    }
    return true;
}

void VelocityFunction::SetInputKindAndDepth(VelocityKind kind, bool inDepth)
{
    if (IsVelocity(m_contents))
        m_conversion.SetInputKind(kind, inDepth);
}

void VelocityFunction::SetOutputKind(VelocityKind kind)
{
    if (IsVelocity(m_contents))
        m_conversion.OutputKind = kind;
}

VelocityConversion VelocityFunction::ConversionTo(VelocityKind kind, bool inDepth) const
{
    VelocityConversion conversion = m_conversion;
    if (IsVelocity(m_contents))
        conversion.SetOutputKindAndDepth(kind, inDepth);
    return conversion;
}

TimeCurve VelocityFunction::ConvertCurrentFunction(VelocityKind kind, bool inDepth,
                                                   float minimumVelocity) const
{
    VelocityConversion conversion = ConversionTo(kind, inDepth);
    conversion.MinimumVelocity = std::max(minimumVelocity, 0.0F);
    return conversion.ConvertToVectors(CurrentRows());
}

void VelocityFunction::ConvertFunctionsInPlace()
{
    // Merged picks make a function shorter, never longer, so no row is overwritten before it is read.
    std::size_t kept = 0;
    for (const CardFunctionEntry& function : GroupRows(Kind().FunctionKeys)) {
        const auto rows = std::span(m_rows).subspan(function.FirstRow, function.RowCount);
        auto source = rows.begin();
        for (const CurvePoint& point : m_conversion.ConvertToVectors(rows)) {
            SeismicPick& row = m_rows[kept++] = *source++;
            row.Key3 = row.Time = point.Time;
            row.Key4 = row.Attribute = point.Value;
        }
    }
    m_rows.resize(kept);
    m_conversion.SetInputKind(OutputKind(), m_conversion.OutputInDepth);
    BuildFunctionIndex();
}

void VelocityFunction::CopyFunctionsFrom(std::vector<SeismicPick> rows)
{
    DataSortKeys keys = DefaultSortKeys(CardType());
    if (!rows.empty() && rows.front().SortKeys.Primary != TraceHeaderKey::None) {
        keys.Primary = rows.front().SortKeys.Primary;
        keys.Secondary = rows.front().SortKeys.Secondary;
    }
    for (SeismicPick& row : rows)
        row.SortKeys = keys;
    ClearRows();
    AddPicks(std::move(rows));
}

bool VelocityFunction::DeletePick(const SeismicPick& pick)
{
    return !FindPick(pick, PickKeyCount()) || KajCardData::DeletePick(pick);
}
