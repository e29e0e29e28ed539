// Reading the three formats of an exclusion zone file.
#include "voklib/geometry/ExclusionZone.h"

#include <string_view>
#include <utility>

namespace {

using ZoneShape = ExclusionZone::ZoneShape;

constexpr std::string_view Blanks = " \t\r\v\f";
constexpr std::size_t MesaZoneLineWords = 8;
// Polygons keep this value in Extra1, since no width line is read for them; for lines and circles
// ReadPikesaZone overwrites it.
constexpr double PikesaDefaultWidth = 2;

// The words are views into the caller's text and last no longer than it does. Trimming before each
// cut puts a non-blank character first, so no word is empty and the loop moves forward on every
// pass.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    for (line = Trimmed(line); !line.empty();) {
        words.push_back(line.substr(0, line.find_first_of(Blanks)));
        line = Trimmed(line.substr(words.back().size()));
    }
    return words;
}

/// The number in a line such as "Radius = 12.5 m", or at the head of a line without an equals sign.
std::string_view KeyLineValue(std::string_view line)
{
    // Without an equals sign find gives npos, and npos + 1 wraps to 0, so the whole line is taken.
    const std::string_view value = Trimmed(line.substr(line.find('=') + 1));
    const std::size_t length = value.find_first_not_of("+-.0123456789eE");
    // For "Radius = 12.5 m" the value is "12.5 m", the first foreign character is at 4, and "12.5"
    // is returned. Text that starts with another character comes back whole, so an empty result
    // means that nothing follows the equals sign.
    return length == 0 ? value : value.substr(0, length);
}

ZoneShape ShapeOfPikesaCode(int code)
{
    // The file numbers the shapes in the opposite order to ZoneShape: its 1 is stored as 2, its 2
    // as 1 and its 3 as 0.
    switch (code) {
    case 1: return ZoneShape::Polygon;
    case 2: return ZoneShape::Line;
    case 3: return ZoneShape::Circle;
    default: return ZoneShape{code};
    }
}

} // namespace

bool ExclusionZone::ReadContents(ColumnReader& reader)
{
    if (reader.AtEnd())
        return Console()->Fail(QString("exclusion zone file %1 is empty.").arg(Printable(FileName())));

    // Cleared before each read; otherwise an incomplete line in an earlier load would make this
    // one fail too.
    m_metIncompleteLine = false;
    switch (Format{m_layout.FormatType}) {
    // An incomplete line does not stop the reading. It sets the flag, which is tested after the
    // reader has finished and turns the result into false.
    case Format::Kaj: return KajCardData::ReadContents(reader) && !m_metIncompleteLine;
    case Format::Mesa: return LoadMesaFormat(reader) && !m_metIncompleteLine;
    case Format::Pikesa: return LoadPikesaFormat(reader) && !m_metIncompleteLine;
    }
    return Console()->Fail(QString("exclusion zone file %1 is given the unknown format %2.")
                               .arg(Printable(FileName()), QString::number(m_layout.FormatType)));
}

// Makes the part that all rows of a zone share. The position stays as BlankRow left it until a
// point is read.
SeismicPick ExclusionZone::ZoneRow(int number, int shape, double width) const
{
    SeismicPick row = BlankRow();
    row.Key1 = row.ExtraInt1 = number;
    row.ExtraInt2 = shape;
    row.Extra1 = width;
    return row;
}

int ExclusionZone::ReadFunctionLine(ColumnReader& reader, SeismicPick& zone)
{
    if (reader.IsBlank(m_layout[CardField::ValueCount]))
        ReportIncompleteLine(reader);
    zone = ZoneRow(reader.Integer(m_layout[CardField::ZoneNumber]),
                   reader.Integer(m_layout[CardField::Shape]), reader.Float(m_layout[CardField::LineWidth]));
    return reader.Integer(m_layout[CardField::ValueCount]);
}

// The row comes by value, so setting the point here leaves the zone's own row unchanged for the
// next point. The coordinates are split at blanks, not taken from layout columns, and further
// words are ignored.
void ExclusionZone::ReadValueLine(ColumnReader& reader, SeismicPick row)
{
    const std::vector<std::string_view> words = Words(reader.Line());
    if (words.size() < 2)
        return ReportIncompleteLine(reader);
    row.SourceEasting = reader.Real(words[0]);
    row.SourceNorthing = reader.Real(words[1]);
    m_rows.push_back(row);
}

// A zone line is: width, shape, type, number of points, three numbers without use, and 1 for a zone in force.
bool ExclusionZone::LoadMesaFormat(ColumnReader& reader)
{
    if (!SkipToCountLine(reader))
        return ReportShortFile();
    const int announced = ReadFunctionCount(reader);

    // Two counts are kept: zoneLines includes zones not in force and is compared with the
    // announced number, while number rises for zones in force alone. With three zone lines, the
    // second not in force, the kept zones are 1 and 2 and zoneLines is 3.
    int zoneLines = 0;
    int number = 0;
    while (reader.NextLine()) {
        const std::vector<std::string_view> words = Words(reader.Line());
        // This also passes over the point lines of a zone that is not in force, because its points
        // are never handed to ReadCountedLines.
        if (words.size() != MesaZoneLineWords)
            continue;
        ++zoneLines;
        if (ParseReal(words.back()) != 1)
            continue;
        const SeismicPick zone = ZoneRow(++number, reader.Integer(words[1]), reader.Float(words[0]));
        if (ReadCountedLines(reader, reader.Integer(words[3]), zone) != CountedLines::Whole)
            return ReportShortFile();
    }
    CheckZoneCount(zoneLines, announced);
    return true;
}

bool ExclusionZone::LoadPikesaFormat(ColumnReader& reader)
{
    if (!SkipToCountLine(reader))
        return ReportShortFile();
    const int announced = reader.Integer(KeyLineValue(reader.Line()));

    int number = 0;
    while (reader.NextLine()) {
        // The number rises only when the line starts with "Object", since && leaves the second
        // operand alone otherwise. Other lines between zones are passed over.
        if (Trimmed(reader.Line()).starts_with("Object") && !ReadPikesaZone(reader, ++number))
            return ReportShortFile();
    }
    CheckZoneCount(number, announced);
    return true;
}

// "Object", type and shape; a key line with the number of points; the points; and for a line or a circle,
// a key line with the width or the radius. False when the file ends within the zone.
bool ExclusionZone::ReadPikesaZone(ColumnReader& reader, int number)
{
    const std::vector<std::string_view> words = Words(reader.Line());
    if (words.size() < 3) {
        ReportIncompleteLine(reader);
        // False would be reported as a short file, so the flag alone makes the load fail here.
        return true;
    }

    const ZoneShape shape = ShapeOfPikesaCode(reader.Integer(words[2]));
    const SeismicPick zone = ZoneRow(number, static_cast<int>(shape), PikesaDefaultWidth);
    // Marks where this zone's rows begin, for closing the polygon and for setting the width
    // afterwards.
    const std::size_t firstRow = m_rows.size();
    if (!NextDataLine(reader) ||
        ReadCountedLines(reader, reader.Integer(KeyLineValue(reader.Line())), zone) != CountedLines::Whole)
        return false;

    // Closes the polygon by repeating its first point, so four corners give five rows. The size
    // test keeps a zone without points from reading past the end of m_rows.
    if (shape == ZoneShape::Polygon && m_rows.size() > firstRow)
        m_rows.push_back(SeismicPick(m_rows[firstRow]));
    if (shape != ZoneShape::Line && shape != ZoneShape::Circle)
        return true;

    if (!NextDataLine(reader))
        return false;
    const std::string_view widthText = KeyLineValue(reader.Line());
    if (widthText.empty())
        ReportIncompleteLine(reader);
    const float width = reader.Float(widthText);
    // The width stands after the points in the file, so the rows already stored for this zone are
    // changed here; earlier zones lie before firstRow.
    for (SeismicPick& row : std::span(m_rows).subspan(firstRow))
        row.Extra1 = width;
    return true;
}

bool ExclusionZone::SkipToCountLine(ColumnReader& reader) const
{
    // The line number is tested first, so no line beyond the comment lines is consumed before
    // NextDataLine looks for the count.
    while (reader.LineNumber() < m_layout.CommentLines && reader.NextLine()) {
    }
    return NextDataLine(reader);
}

// Nothing marks a file as MESA or PIKESA, so this is the only sign of a cut file or one of another kind.
void ExclusionZone::CheckZoneCount(int found, int announced) const
{
    // Both cases warn without failing the load, and more zones than announced pass without a
    // message.
    if (found == 0)
        Console()->Warning(
            QString("%1 holds no exclusion zones in the chosen format.").arg(Printable(FileName())));
    else if (found < announced)
        Console()->Warning(
            QString("%1 holds only %2 of its %3 zones.")
                .arg(Printable(FileName()), QString::number(found), QString::number(announced)));
}

void ExclusionZone::ReportIncompleteLine(const ColumnReader& reader)
{
    // The exchange sets the flag and returns its former value, so one load shows one message, with
    // the place of the first incomplete line.
    if (!std::exchange(m_metIncompleteLine, true)) {
        Console()->Error(reader.Where() + "a value is missing.  The file will not be loaded.", true);
    }
}
