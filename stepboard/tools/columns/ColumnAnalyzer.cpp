/*
 * Runs the column dialog from the stored format to the saved one. The layout is read before the
 * form is built, because the boxes start from it; then the boxes are connected, and last the
 * sample is loaded. A changed column goes into the layout first and from there to the markers and
 * the value range. Saving completes a copy of that layout from the remaining controls and writes
 * it.
 */
#include "tools/columns/ColumnAnalyzer.h"

#include "tools/columns/ColumnAnalyzerUi.h"
#include "tools/columns/SampleView.h"
#include "widgets/SpinBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

SurveyColumnLayout LoadLayout(const AnalyzerDescription& description, const QString& samplePath)
{
    SurveyColumnLayout layout = description.Defaults;
    // Without a file there is no format to look up, and the defaults stand.
    if (!samplePath.isEmpty())
        description.ReadFormat(samplePath, layout);
    return layout;
}

} // namespace

// Delegating lets one reading of the format serve both the form and m_layout. The base class is
// built before the members, so the form could not take its values from m_layout.
ColumnAnalyzer::ColumnAnalyzer(const AnalyzerDescription& description, const QString& samplePath,
                               QWidget* parent)
    : ColumnAnalyzer(description, samplePath, LoadLayout(description, samplePath), parent)
{}

ColumnAnalyzer::ColumnAnalyzer(const AnalyzerDescription& description, const QString& samplePath,
                               const SurveyColumnLayout& layout, QWidget* parent)
    : FormDialog(description.Window, Ui::ColumnAnalyzerUi(description, layout), parent),
      m_description(description), m_fields(description.Left), m_samplePath(samplePath), m_layout(layout)
{
    // The list must be complete before any field is connected. The signal handlers keep references
    // to its elements, and a later insertion could move them and leave those references dangling.
    m_fields.insert(m_fields.end(), description.Right.begin(), description.Right.end());
    for (const AnalyzerField& field : m_fields)
        ConnectField(field);
    if (!samplePath.isEmpty())
        LoadSample();
}

void ColumnAnalyzer::LoadSample()
{
    QFile file(m_samplePath);
    if (!file.exists()) {
        Prompt().Show(nullptr,
                      {.Icon = PromptBox::Kind::Warning,
                       .Title = m_description.WarningTitle,
                       .Text = QString("Cannot read SPS file %1.\nFile does not exist").arg(m_samplePath),
                       .Buttons = {Answer::Ok, Answer::Cancel, Answer::Help}});
        m_live = m_description.LiveWithoutFile;
    } else if (file.open(QIODevice::ReadOnly)) {
        const BusyCursor busy;
        // The sample has to be in place before AnalyzeSample(), which takes the ranges from it.
        m_sample = ColumnSample(file.readAll());
        m_live = true;
        AnalyzeSample();
        Widget<SampleView>("Text").setPlainText(m_sample.Text());
    }
}

void ColumnAnalyzer::ConnectField(const AnalyzerField& field)
{
    const auto markOnPress = [&](const LineEdit* edit) {
        connect(edit, &LineEdit::selected, &m_receiver, [this, &field] { MoveMarkers(field); });
    };
    // The side is captured by value because it is gone when the signal arrives; the field lives on
    // in m_fields.
    const auto follow = [&](const SpinBox& box, Side side) {
        connect(&box, qOverload<int>(&QSpinBox::valueChanged), &m_receiver,
                [this, &field, side](int column) { ChangeColumn(field, side, column); });
        markOnPress(box.TextField());
    };
    follow(Widget<SpinBox>(field.StartBox()), Side::Start);
    follow(Widget<SpinBox>(field.EndBox()), Side::End);
    markOnPress(&Widget<LineEdit>(field.MinimumBox()));
    markOnPress(&Widget<LineEdit>(field.MaximumBox()));
}

void ColumnAnalyzer::ChangeColumn(const AnalyzerField& field, Side side, int column)
{
    // Stored ahead of the check below, so that a column changed without a live sample still
    // reaches the saved format.
    SurveyColumnLayout::Field& stored = *m_layout.Find(field.FormatName);
    (side == Side::Start ? stored.StartColumn : stored.EndColumn) = column;
    if (!m_live || !field.Values)
        return;

    // The column just changed wins. With a field at 10 to 20, a start of 25 makes it 25 to 25, and
    // an end of 5 makes it 5 to 5.
    if (stored.StartColumn > stored.EndColumn) {
        stored.StartColumn = stored.EndColumn = column;
        auto& otherBox = Widget<SpinBox>(side == Side::Start ? field.EndBox() : field.StartBox());
        // Without the blocker, setValue() would call ChangeColumn() again for the other side and
        // repeat the analysis.
        const QSignalBlocker alreadyStored(otherBox);
        otherBox.setValue(column);
    }
    MoveMarkers(field);
    AnalyzeField(field, true);
}

void ColumnAnalyzer::MoveMarkers(const AnalyzerField& field)
{
    const SurveyColumnLayout::Field& stored = *m_layout.Find(field.FormatName);
    if (m_live)
        Widget<SampleView>("Text").MoveMarkers(stored.StartColumn, stored.EndColumn);
}

void ColumnAnalyzer::AnalyzeSample()
{
    for (const AnalyzerField& field : m_fields) {
        // AnalyzeField() dereferences Values, so fields without a preview must be kept from it,
        // here as in ChangeColumn().
        if (field.Values)
            AnalyzeField(field, false);
    }
}

void ColumnAnalyzer::AnalyzeField(const AnalyzerField& field, bool afterChange)
{
    const FieldPreview& preview = *field.Values;
    const ValueRange range =
        m_sample.RangeOf(m_layout.Find(field.FormatName)->Columns(), preview.Parse, CountedLines());

    // With OneDecimalAtFirst, 1234.56 shows as 1234.6 after loading, but as 1234.56 once the user
    // has changed the field's columns.
    const bool general = !preview.Decimals || (afterChange && preview.FinerAfterChange);
    // A bound still equal to that of a fresh ValueRange leaves its box empty, so the starting
    // value is not shown as if it came from the file.
    const auto text = [&](double value, double initial) {
        return value == initial ? QString()
               : general        ? QString::number(value)
                                : QString::number(value, 'f', *preview.Decimals);
    };
    SetText(field.MinimumBox(), text(range.Minimum, ValueRange().Minimum));
    SetText(field.MaximumBox(), text(range.Maximum, ValueRange().Maximum));
}

ColumnSample::Selection ColumnAnalyzer::CountedLines() const
{
    const std::optional<RecordIdentification>& box = m_description.Identification;
    if (!box)
        return {.FirstLine = 2};

    // The letter's own columns act only once they are saved.
    return {.FirstLine = Value<int>(box->FirstLineBox()),
            .Letter = IsOn(box->LetterBox()) ? std::optional(box->Letter.toStdString()) : std::nullopt,
            .LetterColumns = m_layout.Find(SurveyColumnLayout::PointIdName)->Columns(),
            .NoNumber = 0};
}

SurveyColumnLayout ColumnAnalyzer::ReadLayoutFromForm()
{
    Store(); // Takes in a column that is still being typed.
    // The columns are already up to date through ChangeColumn(). The load flags and the
    // identification controls are not followed as they change, so they are read here, into a copy
    // that leaves m_layout alone.
    SurveyColumnLayout layout = m_layout;
    for (const AnalyzerField& field : m_fields) {
        // A field without a load box keeps the flag that its layout came with.
        if (!field.LoadBox.isEmpty())
            layout.Find(field.FormatName)->Load = IsOn(field.LoadBox);
    }
    if (const std::optional<RecordIdentification>& box = m_description.Identification) {
        layout.FirstLine = Value<int>(box->FirstLineBox());
        SurveyColumnLayout::Field& letter = *layout.Find(SurveyColumnLayout::PointIdName);
        letter.StartColumn = Value<int>(box->StartBox());
        letter.EndColumn = Value<int>(box->EndBox());
        letter.Load = IsOn(box->LetterBox());
    }
    return layout;
}

// Both buttons end here and write the same layout; just the name of the described file differs.
// Even the default format needs a sample path. After a refusal the dialog is not accepted.
void ColumnAnalyzer::SaveFormat(const QString& describedFile)
{
    if (m_samplePath.isEmpty())
        Refuse("No file selected.\n Select a file to analyze.", m_description.WarningTitle);
    else if (const FileResult result = m_description.WriteFormat(describedFile, ReadLayoutFromForm()))
        accept();
    else
        Refuse(result.Reason, m_description.WarningTitle);
}

void ColumnAnalyzer::on_Save_clicked() { SaveFormat(m_samplePath); }

void ColumnAnalyzer::on_Default_clicked()
{
    // A folder that cannot be made shows as a failure to write.
    QDir().mkpath(QFileInfo(m_description.DefaultFormatName).path());
    SaveFormat(m_description.DefaultFormatName);
}
