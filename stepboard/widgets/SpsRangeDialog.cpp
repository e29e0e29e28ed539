/*
 * Reads survey files while the dialog is being built, and shows for each field the smallest and
 * the largest value found over all of them. Two static tables describe the lines of the dialog,
 * one for source and receiver points and one for relation records. The form builds a page from
 * each and hides one; the constructor then fills the fields of the other by name. A click on a
 * line's button emits the two numbers that its fields hold.
 */
#include "widgets/SpsRangeDialog.h"

#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"
#include "widgets/FileTypeSelector.h"

#include <QAbstractButton>
#include <QFile>

#include <memory>
#include <vector>

namespace {

// One line of the dialog: its button, the names by which its two number fields are built and later
// found, and the card fields that supply the range. Both pages belong to one form, so a name may
// not occur twice over the two tables; hence Code_Min in one and Code_Min_2 in the other.
struct RangeRow
{
    enum class Notation { Whole, General };

    const char* ButtonName;
    const char* Title;
    QString MinimumName;
    QString MaximumName;
    std::vector<RangeField> Fields; ///< The row shows what these span together. With none it stays empty.
    Notation Shown = Notation::Whole;

    QString Text(double value) const
    {
        // Whole numbers are written in full: 1234567 stays as it is, where the general notation,
        // with its six digits, would turn it into 1.23457e+06.
        return Shown == Notation::Whole ? QString::number(value, 'f', 0) : QString::number(value);
    }
};

const std::vector<RangeRow>& PointRows()
{
    using enum RangeField;
    using enum RangeRow::Notation;
    static const std::vector<RangeRow> rows{
        {"LineNumber", "Line number", "Line_Min", "Line_Max", {Line}},
        {"LocationNumber", "Location number", "Loc_Min", "Loc_Max", {Location}},
        {"PointIndex", "Point index", "Index_Min", "Index_Max", {PointIndex}},
        {"PointCode", "Point code", "Code_Min", "Code_Max"},
        {"PointEasting", "Point easting", "Easting_Min", "Easting_Max", {Easting}, General},
        {"PointNorthing", "Point northing", "Northing_Min", "Northing_Max", {Northing}, General},
        {"PointElevation", "Point elevation", "Elev_Min", "Elev_Max", {Elevation}, General},
        {"PointStatic", "Point static", "Static_Min", "Static_Max", {StaticTime}, General},
        {"PointDepth", "Point depth", "Depth_Min", "Depth_Max", {PointDepth}, General},
        {"PointDatum", "Point datum", "Datum_Min", "Datum_Max", {SeismicDatum}, General},
        {"PointUphole", "Point uphole", "Uphole_Min", "Uphole_Max", {UpholeTime}, General},
        {"WaterDepth", "Water depth", "WaterDepth_Min", "WaterDepth_Max", {WaterDepth}, General},
        {"Date", "Recording date", "Date_Min", "Date_Max", {DayOfYear}},
        {"Time", "Recording time", "Time_Min", "Time_Max", {TimeOfDay}, General},
    };
    return rows;
}

const std::vector<RangeRow>& RelationRows()
{
    using enum RangeField;
    // The channel and receiver rows each join two fields, the start and the end of a span. Records
    // with channels 1 to 48 and 49 to 96 have starts from 1 to 49 and ends from 48 to 96, so the
    // row shows 1 and 96.
    static const std::vector<RangeRow> rows{
        {"TapeNumber", "Tape number", "Tape_Min", "Tape_Max"},
        {"RecordNumber", "Record number", "Record_Min", "Record_Max", {RecordNumber}},
        {"RecordIncrement", "Record increment", "RecordIncrement_Min", "RecordIncrement_Max"},
        {"SourceCode", "Source code", "Code_Min_2", "Code_Max_2"},
        {"SourceLine", "Source line", "SourceLine_Min", "SourceLine_Max", {SourceLine}},
        {"SourceLocation", "Source location", "SourceLocation_Min", "SourceLocation_Max", {SourceLocation}},
        {"SourceIndex", "Source index", "SourceIndex_Min", "SourceIndex_Max"},
        {"ChannelNumber", "Channel number", "Channel_Min", "Channel_Max", {FromChannel, ToChannel}},
        {"ChannelIncrement", "Channel increment", "ChannelIncrement_Min", "ChannelIncrement_Max"},
        {"ReceiverLine", "Receiver line", "ReceiverLine_Min", "ReceiverLine_Max", {ReceiverLine}},
        {"ReceiverLocation", "Receiver location", "Receiver_Min", "Receiver_Max", {FromReceiver, ToReceiver}},
        {"ReceiverIncrement", "Receiver increment", "ReceiverIncrement_Min", "ReceiverIncrement_Max"},
    };
    return rows;
}

// Decides the table, the visible page and the kind of card alike, which keeps them in step. A type
// that is neither points nor relations shows the relation page with empty fields.
bool HoldsPoints(int fileType)
{
    return fileType == FileTypeSelector::SourceRecords || fileType == FileTypeSelector::ReceiverRecords;
}

/// Not loaded yet. Null for a type that is not read.
std::unique_ptr<SurveyCard> MakeCard(VokConsole* console, const QString& file, int fileType)
{
    // The layout begins with the SPS defaults, which the format reader is given to work on, and
    // goes to the card last. Whatever WarnOfError() reports, the card is still made.
    SurveyColumnLayout layout;
    if (fileType == FileTypeSelector::RelationRecords) {
        SpsFormat format(file, SurveyFileKind::Relations);
        format.ReadRelationFormat(layout.SetSpsRelationDefaults());
        format.WarnOfError(console);
        return std::make_unique<SpsObserverCard>(console, file, layout);
    }
    if (!HoldsPoints(fileType))
        return nullptr;

    const SurveyFileKind kind =
        fileType == FileTypeSelector::SourceRecords ? SurveyFileKind::Sources : SurveyFileKind::Receivers;
    SpsFormat format(file, kind);
    format.ReadPointFormat(layout.SetSpsPointDefaults());
    format.WarnOfError(console);
    return std::make_unique<SpsPointCard>(console, kind, file, layout);
}

/// The range of each row over all the files.
std::vector<ValueRange> ReadFiles(VokConsole* console, const QStringList& files, int fileType,
                                  const std::vector<RangeRow>& rows)
{
    // One range for each table row, in the same order, since the constructor matches the two by
    // index.
    std::vector<ValueRange> ranges(rows.size());
    for (const QString& file : files) {
        // The temporary QFile only tests whether the file opens; the card is given the name. A
        // file that fails here or in Load() adds nothing, and the other files still count.
        const auto card = QFile(file).open(QIODevice::ReadOnly) ? MakeCard(console, file, fileType) : nullptr;
        if (!card || !card->Load())
            continue;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (const RangeField field : rows[row].Fields) {
                // The ends of an empty range are no values, and so stay out.
                const ValueRange range = card->FieldRange(field);
                ranges[row].Widen(range.Minimum);
                ranges[row].Widen(range.Maximum);
            }
        }
    }
    return ranges;
}

} // namespace

namespace Ui {
namespace {

Form RangePage(const std::vector<RangeRow>& rows)
{
    constexpr int buttonWidth = 200;
    std::vector<Form> lines;
    for (const RangeRow& row : rows) {
        // The handler keeps a reference to the row and uses it long after this function has
        // returned. That works because the tables are static and constant; rows built for one call
        // would leave it dangling.
        const auto pick = [&row](Controls& controls) {
            // The numbers are read at the click, as the fields are filled only after the form
            // exists. The cast throws if the form is used in anything but an SpsRangeDialog.
            Q_EMIT dynamic_cast<SpsRangeDialog&>(controls).minMaxPair(controls.Value<float>(row.MinimumName),
                                                                      controls.Value<float>(row.MaximumName));
        };
        lines.push_back(Row{Button(row.ButtonName, row.Title).Tool().OnClick(pick).Width(buttonWidth),
                            Number(row.MinimumName, ""), Number(row.MaximumName, "")});
    }
    return Grid{Row{Gap(), Heading("Min"), Heading("Max")}, lines};
}

} // namespace

Form SpsRangeDialogUi(bool showsPoints)
{
    const Form points = RangePage(PointRows()).Named("page");
    const Form relations = RangePage(RelationRows()).Named("page_2");
    // The hidden page keeps its controls, so EastingMin() and its like also work on relation
    // files, where their fields are empty and give 0.
    return Column{Label("Click on a label to select a minimum-maximum pair").Named("timeLabel_2"),
                  showsPoints ? points : points.Hidden(), showsPoints ? relations.Hidden() : relations,
                  Buttons{Button("Help", "Help"), Button("Close", "Close")}};
}

} // namespace Ui

SpsRangeDialog::SpsRangeDialog(VokConsole* console, const QStringList& files, int fileType, QWidget* parent)
    : FormDialog({.Name = "SpsRangeDialogUi", .Title = "SPS  Min/Max"},
                 Ui::SpsRangeDialogUi(HoldsPoints(fileType)), parent)
{
    // There is nothing to cancel, so here Close accepts.
    const auto* const close = &Widget<QAbstractButton>("Close");
    // Drops the button's connections to this dialog, so that a click runs accept() alone. It has
    // to come before the connect below, which it would otherwise undo as well.
    close->disconnect(this);
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);

    const std::vector<RangeRow>& rows = HoldsPoints(fileType) ? PointRows() : RelationRows();
    const auto ranges = ReadFiles(console ? console : VokConsole::Silent(), files, fileType, rows);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Both fields stay blank when no file had a value for the row.
        if (ranges[row].IsEmpty())
            continue;
        SetText(rows[row].MinimumName, rows[row].Text(ranges[row].Minimum));
        SetText(rows[row].MaximumName, rows[row].Text(ranges[row].Maximum));
    }
}
