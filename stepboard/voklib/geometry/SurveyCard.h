// The base of the SPS and VSP cards, whose files have one record a line in the columns of a survey
// layout. This is all that an editor needs to know of them; RecordCard adds the records.
#pragma once

#include "base/Once.h"
#include "voklib/cards/KajCardData.h"
#include "voklib/cards/KajTableModel.h"
#include "voklib/cards/SurveyColumnLayout.h"
#include "voklib/geometry/SurveyFileKind.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SurveyCard : public KajCardData
{
public:
    const SurveyColumnLayout& SurveyLayout() const { return m_surveyLayout; }
    SurveyFileKind FileKind() const { return m_fileKind; }
    QString RecordLetter() const { return RecordLetterOf(m_fileKind); }

    /// The table of the records, which is made when first asked for. Its rows are what the card saves.
    virtual KajTableModel* RecordModel() = 0;

    void InsertRecord(int row) override;
    void RemoveRecord(int row) { RecordModel()->removeRows(row, 1); }
    void FillColumn(double start, double step, int repeat) override;

protected:
    /// An SPS file gets the fields whose load flag is on, left-aligned. A VSP file gets all, its numbers
    /// right-aligned.
    enum class Family { Sps, Vsp };

    struct Placement
    {
        ColumnField Columns;
        ColumnWriter::Alignment Alignment;
    };

    SurveyCard(VokConsole* console, const QString& fileName, SurveyColumnLayout layout, Family family,
               SurveyFileKind fileKind);

    /// A field that the layout lacks has no columns.
    ColumnField ColumnsOf(const QString& fieldName) const;
    /// Whether the layout has the field and its load flag is on.
    bool Loads(const QString& fieldName) const
    {
        const SurveyColumnLayout::Field* field = m_surveyLayout.Find(fieldName);
        return field && field->Load;
    }
    /// Nothing for a field that is not written.
    std::optional<Placement> PlacementOf(const QString& fieldName) const;

    /// A VSP file whose number fields hold other texts, or that holds no record of its kind, does not fit its
    /// columns and is refused by a job: it is another kind of file, or described by another layout.
    bool StrictColumns() const { return m_family == Family::Vsp && LoadedFor() == CardAccess::Read; }
    /// An SPS file that a step reads refuses a record that lacks a field it must give, or holds a number
    /// beyond its field, and warns of the first elevation left blank, and of a line that is no record.
    bool ChecksValues() const { return m_family == Family::Sps && LoadedFor() == CardAccess::Read; }
    /// Fails with the problem, the file and the step that names such a file.
    bool RefuseMisfit(const QString& problem) const;
    /// Of an SPS file whose first record does not fit its columns: says so, with the columns that were
    /// read and where another layout is given. Nothing where `problem` is empty.
    void WarnOfLayoutMisfit(const QString& problem) const;
    /// Where the line's letter is that of another kind of record, says so.
    QString ForeignLetterOf(const ColumnReader& reader) const;
    const std::vector<std::string>& SkippedLines() const { return m_skippedLines; }
    /// The number of the first line that was not read as a record, or 0.
    int FirstSkippedLine() const { return m_firstSkippedLine; }

    /// Calls `readRecord` on each line that is a record, and keeps the other lines for writing.
    void ReadRecordLines(ColumnReader& reader, const std::function<void()>& readRecord);
    /// Those other lines, which go to the head of the file.
    void WriteSkippedLines(ColumnWriter& writer) const;
    /// Says, once, that these fields hold values which are not saved.
    void WarnOfUnwritten(const QStringList& fieldNames) const;

    void AppendBlankRecord() { InsertRecord(RecordModel()->rowCount()); }

    static void ReadValue(ColumnReader& reader, ColumnField columns, QString& value);
    static void ReadValue(ColumnReader& reader, ColumnField columns, int& value)
    {
        value = reader.Integer(columns);
    }
    static void ReadValue(ColumnReader& reader, ColumnField columns, double& value)
    {
        value = reader.Real(columns);
    }
    static void ReadValue(ColumnReader& reader, ColumnField columns, float& value)
    {
        value = reader.Float(columns);
    }

private:
    bool IsWritten(const SurveyColumnLayout::Field& field) const;

    SurveyColumnLayout m_surveyLayout;
    Family m_family;
    SurveyFileKind m_fileKind;
    std::vector<std::string> m_skippedLines;
    int m_firstSkippedLine = 0;
    Once m_unwrittenWarning;
};
