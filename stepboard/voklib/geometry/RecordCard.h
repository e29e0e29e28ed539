// A survey card with its records. One table of fields tells how they are read, written and shown.
#pragma once

#include "base/Undefined.h"
#include "numerics/CheckedConversion.h"
#include "voklib/cards/RecordTableModel.h"
#include "voklib/geometry/SurveyCard.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

/// The usual cell of an integer field.
inline constexpr CellFormat IntegerCell = CellFormat().EmptyAt(UndefinedInt);

template <class Record>
struct RecordField
{
    const char* Name; ///< In the layout.
    std::variant<QString Record::*, int Record::*, float Record::*, double Record::*> Member;
    std::optional<RangeField> Range;
    CellFormat Shown = IntegerCell;
    int WrittenDecimals = 0;
    bool Required = false; ///< A record that a step reads must give it; a record cut short lacks it.
    /// Where it is left blank, a step that reads it is told that it reads as 0; other fields that are not
    /// required may be left blank without a word.
    bool WarnsBlank = false;
};

/// Lookups see the records as they were loaded. The model has a copy of them, made only for a card that is
/// shown or changed.
template <class Record>
class RecordCard : public SurveyCard
{
public:
    /// In the order of the table's columns.
    using Fields = std::vector<RecordField<Record>>;

    /// As they would be saved now.
    const std::vector<Record>& Records() const { return m_model ? m_model->Records() : m_loaded; }

    RecordTableModel<Record>* RecordModel() override
    {
        if (!m_model) {
            std::vector<TableColumn<Record>> columns;
            for (const RecordField<Record>& field : m_fields)
                std::visit([&](auto member) { columns.emplace_back(member, field.Shown); }, field.Member);
            m_model = std::make_unique<RecordTableModel<Record>>(std::move(columns), Record{RecordLetter()});
            m_model->SetRecords(m_loaded);
        }
        return m_model.get();
    }

    void ClearRows() override { SetRecords({}); }

    /// Walks through the records.
    ValueRange FieldRange(RangeField wanted) const override
    {
        const auto field = std::ranges::find(m_fields, wanted, &RecordField<Record>::Range);
        if (field == m_fields.end())
            return {0, 0};
        ValueRange range;
        for (const Record& record : Records()) {
            if (const std::optional<double> value = DefinedNumber(record, *field))
                range.Widen(*value);
        }
        return range;
    }

protected:
    RecordCard(VokConsole* console, const QString& fileName, SurveyColumnLayout layout, Family family,
               SurveyFileKind fileKind, Fields fields)
        : SurveyCard(console, fileName, std::move(layout), family, fileKind), m_fields(std::move(fields))
    {}

    const std::vector<Record>& LoadedRecords() const { return m_loaded; }
    /// Sorts the records that were just read, and readies the lookups.
    virtual void Arrange(std::vector<Record>& records) = 0;
    /// Of a record just read, a value that no step could take, said as "the point easting 1e+12 lies
    /// beyond ..."; empty where there is none.
    virtual QString UnheldValueOf(const Record&) const { return {}; }

private:
    void SetRecords(std::vector<Record> records)
    {
        m_loaded = std::move(records);
        Arrange(m_loaded);
        if (m_model)
            m_model->SetRecords(m_loaded);
    }

    bool ReadContents(ColumnReader& reader) override
    {
        std::vector<ColumnField> columns;
        for (const RecordField<Record>& field : m_fields)
            columns.push_back(ColumnsOf(field.Name));

        std::vector<Record> records;
        Record record;
        QString misfit;
        QString unheld;
        QString blank;
        bool firstRecord = true;
        ReadRecordLines(reader, [&] {
            if (misfit.isEmpty() && StrictColumns())
                misfit = ForeignLetterOf(reader);
            if (misfit.isEmpty() && StrictColumns())
                misfit = MisfitOf(reader, columns);
            // A file of another layout misfits from its first record on.
            if (std::exchange(firstRecord, false) && !StrictColumns())
                WarnOfLayoutMisfit(MisfitOf(reader, columns));
            for (std::size_t i = 0; i < m_fields.size(); ++i)
                std::visit([&](auto member) { ReadValue(reader, columns[i], record.*member); },
                           m_fields[i].Member);
            if (unheld.isEmpty() && ChecksValues())
                unheld = RefusedValueOf(reader, columns);
            if (blank.isEmpty() && ChecksValues())
                blank = BlankValueOf(reader, columns);
            if (unheld.isEmpty()) {
                if (const QString problem = UnheldValueOf(record); !problem.isEmpty())
                    unheld = QString("%1, line %2: %3")
                                 .arg(Printable(FileName()))
                                 .arg(reader.LineNumber())
                                 .arg(problem);
            }
            records.push_back(record);
        });
        if (reader.Refuses())
            return false;
        if (!misfit.isEmpty())
            return RefuseMisfit(misfit);
        if (!unheld.isEmpty())
            return Console()->Fail(unheld + "  The file will not be loaded.", true);
        if (!blank.isEmpty())
            Console()->Warning(blank);
        if (records.empty() && StrictColumns() && FirstSkippedLine() > 0)
            return RefuseMisfit(
                QString("line %1 is no \"%2\" record").arg(FirstSkippedLine()).arg(RecordLetter()));
        SetRecords(std::move(records));
        return true;
    }

    /// Of a record that a step reads: a field that it must give and that is blank (as in a record cut short),
    /// or a number beyond what its field holds, said with the file and the line.
    QString RefusedValueOf(const ColumnReader& reader, const std::vector<ColumnField>& columns) const
    {
        const auto where = [&](std::size_t i) { return FieldPlace(reader, columns, i); };
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (!ReadsNumber(columns, i))
                continue;
            if (reader.IsBlank(columns[i])) {
                if (m_fields[i].Required) {
                    const qint64 last = qint64{columns[i].Start} + columns[i].Width - 1;
                    const auto length = static_cast<qint64>(reader.Line().size());
                    return where(i) + QString(" is blank%1, and a record must give it.")
                                          .arg(length < last ? QString(": the line ends in column %1, before "
                                                                       "column %2")
                                                                   .arg(length)
                                                                   .arg(last)
                                                             : QString());
                }
                continue;
            }
            const std::optional<double> value = ParseReal(columns[i].Cut(reader.Line()));
            const bool held = !value || (std::holds_alternative<int Record::*>(m_fields[i].Member)
                                             ? numerics::fits_integer<int>(*value)
                                             : std::abs(*value) <= std::numeric_limits<float>::max());
            if (!held)
                return where(i) + QString(" reads \"%1\", which is beyond what the field holds.")
                                      .arg(reader.Text(columns[i]).trimmed());
        }
        return {};
    }

    /// Of a record that a step reads: the first field that warns where it is blank and is, which reads as
    /// 0, said with the file and the line.
    QString BlankValueOf(const ColumnReader& reader, const std::vector<ColumnField>& columns) const
    {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (ReadsNumber(columns, i) && m_fields[i].WarnsBlank && reader.IsBlank(columns[i]))
                return FieldPlace(reader, columns, i) + " is blank.  Such fields are read as 0.";
        }
        return {};
    }

    /// Whether field `i` is a number that the card loads from columns of the line.
    bool ReadsNumber(const std::vector<ColumnField>& columns, std::size_t i) const
    {
        return !std::holds_alternative<QString Record::*>(m_fields[i].Member) && columns[i].Width > 0 &&
               this->Loads(m_fields[i].Name);
    }

    /// "FILE, line N: the FIELD in columns A-B", of field `i` of the line.
    QString FieldPlace(const ColumnReader& reader, const std::vector<ColumnField>& columns,
                       std::size_t i) const
    {
        return QString("%1, line %2: the %3 in columns %4-%5")
            .arg(Printable(FileName()))
            .arg(reader.LineNumber())
            .arg(QString(m_fields[i].Name).toLower())
            .arg(columns[i].Start)
            .arg(qint64{columns[i].Start} + columns[i].Width - 1);
    }

    /// Where a number field of the line holds a text that is no number, or a field that a record must give
    /// is blank, says which, at which line.
    QString MisfitOf(const ColumnReader& reader, const std::vector<ColumnField>& columns) const
    {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].Required && columns[i].Width > 0 && reader.IsBlank(columns[i]))
                return QString("line %1 lacks the %2, which columns %3-%4 hold")
                    .arg(reader.LineNumber())
                    .arg(QString(m_fields[i].Name).toLower())
                    .arg(columns[i].Start)
                    .arg(qint64{columns[i].Start} + columns[i].Width - 1);
        }
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (std::holds_alternative<QString Record::*>(m_fields[i].Member) || columns[i].Width <= 0 ||
                reader.IsBlank(columns[i]) || ParseReal(columns[i].Cut(reader.Line())))
                continue;
            return QString("line %1: the %2 in columns %3-%4 reads \"%5\", which is no number")
                .arg(reader.LineNumber())
                .arg(QString(m_fields[i].Name).toLower())
                .arg(columns[i].Start)
                .arg(qint64{columns[i].Start} + columns[i].Width - 1)
                .arg(reader.Text(columns[i]).trimmed());
        }
        return {};
    }

    void WriteContents(ColumnWriter& writer) const override
    {
        std::vector<std::pair<const RecordField<Record>*, Placement>> written;
        QStringList unwritten;
        for (const RecordField<Record>& field : m_fields) {
            if (const std::optional<Placement> placement = PlacementOf(field.Name))
                written.emplace_back(&field, *placement);
            else if (std::ranges::any_of(Records(),
                                         [&](const Record& record) { return HoldsData(record, field); }))
                unwritten << field.Name;
        }
        WarnOfUnwritten(unwritten);

        WriteSkippedLines(writer);
        for (const Record& record : Records()) {
            for (const auto& [field, placement] : written)
                WriteField(writer.Align(placement.Alignment), placement.Columns, record, *field);
            writer.EndLine();
        }
    }

    static void WriteField(ColumnWriter& writer, ColumnField columns, const Record& record,
                           const RecordField<Record>& field)
    {
        if (const QString* text = Text(record, field))
            writer.Text(columns, *text);
        else if (const std::optional<double> value = DefinedNumber(record, field))
            writer.Precise(columns, *value, field.WrittenDecimals);
        else
            writer.Undefined(columns, *field.Shown.Undefined, field.WrittenDecimals);
    }

    static bool HoldsData(const Record& record, const RecordField<Record>& field)
    {
        const QString* text = Text(record, field);
        return text ? !text->trimmed().isEmpty() : DefinedNumber(record, field).value_or(0) != 0;
    }

    /// Null for a numeric field.
    static const QString* Text(const Record& record, const RecordField<Record>& field)
    {
        const auto member = std::get_if<QString Record::*>(&field.Member);
        return member ? &(record.**member) : nullptr;
    }

    /// Nothing for a text field.
    static std::optional<double> DefinedNumber(const Record& record, const RecordField<Record>& field)
    {
        const auto number = [&]<class Value>(Value Record::*member) -> std::optional<double> {
            if constexpr (std::same_as<Value, QString>)
                return std::nullopt;
            else
                return record.*member;
        };
        const std::optional<double> value = std::visit(number, field.Member);
        return value == field.Shown.Undefined ? std::nullopt : value;
    }

    Fields m_fields;
    std::vector<Record> m_loaded;
    std::unique_ptr<RecordTableModel<Record>> m_model;
};
