/*
 * Parts the lines of a survey file into records, which a callback reads, and other lines, which
 * are kept and go back to the head of the file on saving. The layout tells them apart by the
 * letter in the point ID columns if that field is read, and otherwise by the number of the first
 * record line. Layout and family together settle which fields are written, where and how aligned.
 * The remaining functions word the warnings and refusals for files that do not fit their columns.
 */
#include "voklib/geometry/SurveyCard.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

constexpr int LinesPerProgressReport = 500;
/// The largest first line that a description can sensibly give.
constexpr int LastFirstLine = 99999;

// The kinds of survey file differ here only in the message for a file that cannot be opened.
CardKind KindOf(SurveyFileKind fileKind)
{
    return {.OpenError = fileKind == SurveyFileKind::Relations ? "cannot open observer SPS file %1: %2"
                                                               : "cannot open SPS file %1: %2",
            .SortKeyLines = CardKind::KeyLines::None,
            .FunctionKeys = 0,
            .IsSurveyFile = true,
            .Index = CardKind::Grouping::None,
            .Picks = CardKind::PickEditing::Refused,
            .AddsFunctions = false};
}

} // namespace

SurveyCard::SurveyCard(VokConsole* console, const QString& fileName, SurveyColumnLayout layout, Family family,
                       SurveyFileKind fileKind)
    : KajCardData(console, fileName, KindOf(fileKind)), m_surveyLayout(std::move(layout)), m_family(family),
      m_fileKind(fileKind)
{}

void SurveyCard::InsertRecord(int row)
{
    KajTableModel* model = RecordModel();
    // For a VSP card of five rows, row 9 becomes 5 and appends, and row -1 becomes 0. An SPS card
    // passes the row on as it is.
    model->insertRows(m_family == Family::Vsp ? std::clamp(row, 0, model->rowCount()) : row, 1);
}

void SurveyCard::FillColumn(double start, double step, int repeat)
{
    RecordModel()->FillColumn(CurrentColumn, start, step, repeat);
}

ColumnField SurveyCard::ColumnsOf(const QString& fieldName) const
{
    const SurveyColumnLayout::Field* field = m_surveyLayout.Find(fieldName);
    return field ? field->Columns() : ColumnField();
}

// A VSP field is written whether or not it is loaded, except for a point ID that is not loaded and
// whose columns another field uses.
bool SurveyCard::IsWritten(const SurveyColumnLayout::Field& field) const
{
    if (m_family == Family::Sps)
        return field.Load;
    if (field.Name != SurveyColumnLayout::PointIdName || field.Load)
        return true;

    // Where the records carry no letter, its columns may belong to another field.
    return std::ranges::none_of(m_surveyLayout.Fields, [&](const SurveyColumnLayout::Field& other) {
        // A letter in column 1 clashes with a field in 1-8 but not with one in 2-9. The field must
        // be the layout's own entry, since it is told apart by address: a copy would clash with
        // its original.
        return &other != &field && other.StartColumn <= field.EndColumn &&
               field.StartColumn <= other.EndColumn;
    });
}

std::optional<SurveyCard::Placement> SurveyCard::PlacementOf(const QString& fieldName) const
{
    using enum ColumnWriter::Alignment;

    const SurveyColumnLayout::Field* field = m_surveyLayout.Find(fieldName);
    if (!field || !IsWritten(*field))
        return std::nullopt;
    // These two hold names even in a VSP file, and so are not aligned as numbers.
    const bool isName = fieldName == SurveyColumnLayout::PointIdName || fieldName == "Line name";
    return Placement{field->Columns(), m_family == Family::Sps || isName ? Left : Right};
}

void SurveyCard::ReadRecordLines(ColumnReader& reader, const std::function<void()>& readRecord)
{
    const QString progress =
        m_fileKind == SurveyFileKind::Relations ? "Reading observer record: %1" : "Reading point record: %1";
    Console()->InitProgress(progress.arg(QFileInfo(FileName()).fileName()), reader.LinesLeft(), false);

    const bool byLetter = m_surveyLayout.ReadPointId();
    const ColumnField letterColumns = ColumnsOf(SurveyColumnLayout::PointIdName);
    const std::string letter = RecordLetter().toStdString();

    // Cleared first, so that reading again does not add to the lines of the reading before.
    m_skippedLines.clear();
    m_firstSkippedLine = 0;
    bool foundRecord = false;
    bool warnedOfForeignLine = false;
    while (reader.NextLine()) {
        if (reader.LineNumber() % LinesPerProgressReport == 0)
            Console()->UpdateProgress(reader.LineNumber());

        const bool beforeFirstLine = !byLetter && reader.LineNumber() < m_surveyLayout.FirstLine;
        if (!beforeFirstLine && reader.IsBlankLine())
            continue;
        if (beforeFirstLine || (byLetter && letterColumns.Cut(reader.Line()) != letter)) {
            m_skippedLines.emplace_back(reader.Line());
            // Stays 0 where records are found by line number, as lines before the first record are
            // expected there.
            if (byLetter && m_firstSkippedLine == 0 && !reader.IsBlankLine())
                m_firstSkippedLine = reader.LineNumber();
            // Beside its records, an SPS file holds header lines, comments and the records of the other
            // kinds, each of which begins with its capital letter, in the letter's columns or, as header
            // lines do whatever the layout, in the first: any other line is a record that would be lost.
            const auto isCapital = [](std::string_view text) { return text >= "A" && text <= "Z"; };
            // Both texts have at most one character, and an empty one sorts below "A", so it does
            // not pass for a capital.
            const std::string_view first = letterColumns.Cut(reader.Line()).substr(0, 1);
            const std::string_view start = std::string_view(reader.Line()).substr(0, 1);
            // The exchange has to come last: it marks the warning as given, and must be reached
            // only by a line that earns it. One reading thus warns of the first such line alone.
            if (byLetter && ChecksValues() && !isCapital(first) && !isCapital(start) &&
                !reader.IsBlankLine() && !std::exchange(warnedOfForeignLine, true))
                Console()->Warning(
                    QString(
                        "%1, line %2 begins with \"%3\" in columns %4-%5, which is neither the \"%6\" of its "
                        "records nor the capital letter of another line, and is not read.")
                        .arg(Printable(FileName()))
                        .arg(reader.LineNumber())
                        .arg(Printable(reader.Text(letterColumns)))
                        .arg(letterColumns.Start)
                        .arg(qint64{letterColumns.Start} + letterColumns.Width - 1)
                        .arg(RecordLetter()));
        } else {
            // The reader still stands on this line, so the callback can take its fields from
            // there.
            readRecord();
            foundRecord = true;
        }
    }
    Console()->ClearProgress();

    // A file from which no line was kept gives no warning, nor does one held to strict columns.
    if (!foundRecord && byLetter && !m_skippedLines.empty() && !StrictColumns())
        Console()->Warning(QString("%1 holds no \"%2\" records.").arg(Printable(FileName()), RecordLetter()));
}

QString SurveyCard::ForeignLetterOf(const ColumnReader& reader) const
{
    const ColumnField letterColumns = ColumnsOf(SurveyColumnLayout::PointIdName);
    // Without columns for the letter there is nothing to judge, and the answer is empty, as it is
    // for a line of the right kind.
    if (letterColumns.Width <= 0)
        return {};
    const QString letter = reader.Text(letterColumns).trimmed();
    // In a file of receivers, "S" and "X" are reported; "R", a blank or a letter such as "H" is
    // not.
    const bool ofAnotherKind = letter != RecordLetter() && QStringList{"S", "R", "X"}.contains(letter);
    return ofAnotherKind ? QString("line %1 holds an \"%2\" record where \"%3\" records belong")
                               .arg(reader.LineNumber())
                               .arg(letter, RecordLetter())
                         : QString();
}

bool SurveyCard::RefuseMisfit(const QString& problem) const
{
    // Each text names the kind of file and begins the clause that "step names" completes in the
    // message.
    const char* kind =
        m_fileKind == SurveyFileKind::Sources     ? "VSP surface points, which the VSP Surface Locations"
        : m_fileKind == SurveyFileKind::Receivers ? "VSP downhole points, which the VSP Downhole Locations"
                                                  : "VSP observer notes, which the VSP Observer Notes";
    return Console()->Fail(
        QString("%1, %2: the file does not fit the columns of a file of %3 step names.  The "
                "file will not be loaded.")
            .arg(Printable(FileName()), problem, kind),
        true);
}

void SurveyCard::WarnOfLayoutMisfit(const QString& problem) const
{
    // Callers can pass on a problem text without testing it. This only warns, and the reading goes
    // on, unlike RefuseMisfit.
    if (problem.isEmpty() || m_family != Family::Sps)
        return;
    const QString file = Printable(FileName());
    const QString description = file + ".fmt";
    const bool relations = m_fileKind == SurveyFileKind::Relations;
    const QString revisionZero = relations ? "source line in columns 14-29, source point in 30-37"
                                           : "line in columns 2-17, point in 18-25";
    // A description that gives only some fields leaves the others in revision 0's columns; one that does
    // not read refuses the file before it is read.
    if (QFileInfo::exists(FileName() + ".fmt")) {
        Console()->Warning(
            QString("%1, %2.  The columns are those that its format description, %3, gives, and those of "
                    "SPS revision 0 (%4) where it gives none.  Such fields are read as 0.")
                .arg(file, problem, description, revisionZero));
        return;
    }
    Console()->Warning(
        QString("%1, %2.  Without a format description beside it, %3, the file is read in the columns of SPS "
                "revision 0 (%4); a file of SPS 2.1 (%5) needs one, which the SPS Analyzer writes and "
                "Docs/%6 describes.  Such fields are read as 0.")
            .arg(file, problem, description, revisionZero,
                 relations ? "source line in columns 18-27, source point in 28-37"
                           : "line in columns 2-11, point in 12-21",
                 relations ? "spsrelationrecord.html" : "spspointrecord.html"));
}

// Has to run before the records are written, as it fills the lines that stand ahead of them.
void SurveyCard::WriteSkippedLines(ColumnWriter& writer) const
{
    for (const std::string& line : m_skippedLines)
        writer.Bytes(line);
    // Records known by their letter are found on any line and need no padding.
    if (m_surveyLayout.ReadPointId())
        return;

    // In a new or short file, blank lines keep the records from standing where they would be skipped.
    if (m_surveyLayout.FirstLine > LastFirstLine)
        return writer.Fail(
            QString("the format has the records begin at line %1").arg(m_surveyLayout.FirstLine));
    for (auto line = std::ssize(m_skippedLines) + 1; line < m_surveyLayout.FirstLine; ++line)
        writer.EndLine();
}

void SurveyCard::WarnOfUnwritten(const QStringList& fieldNames) const
{
    // The once-only test stands last, so that a call with nothing to report does not use up the
    // warning.
    if (m_family == Family::Sps && !fieldNames.isEmpty() && m_unwrittenWarning.First()) {
        Console()->Warning(QString("%1 is written without these fields, which its format does not load: %2.")
                               .arg(Printable(SaveName()), fieldNames.join(", ")));
    }
}

void SurveyCard::ReadValue(ColumnReader& reader, ColumnField columns, QString& value)
{
    // Most records repeat the text of the one before, and can then share it.
    reader.CheckField(columns);
    const std::string_view text = columns.Cut(reader.Line());
    // The comparison is with what `value` still holds, so sharing works only if the caller passes
    // in the text of the previous record; any other content is simply replaced.
    if (value != QLatin1String(text.data(), static_cast<int>(text.size())))
        value = reader.Text(columns);
}
