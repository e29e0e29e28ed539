/*
 * Builds the form of the column dialog from an analyzer's description and the layout it starts
 * with. The optional identification group comes first, then two blocks of fields, the sample text
 * and the buttons. The object names come from the description, and ColumnAnalyzer finds the
 * controls again by the same names. The handlers are members of ColumnAnalyzer, so the form
 * belongs in that dialog.
 */
#include "tools/columns/ColumnAnalyzerUi.h"

#include "tools/columns/ColumnAnalyzer.h"
#include "tools/columns/SampleView.h"
#include "widgets/SpinBox.h"

namespace Ui {
namespace {

constexpr int LastFirstLine = 99999;

Form ColumnBox(const QString& name, const QString& label, int column, ColumnLimits limits)
{
    // Everything is captured by value, so the function that makes the box does not depend on how
    // long the arguments live.
    return Custom(name, label, [=] {
        auto* const box = new SpinBox;
        // The range has to precede the value. A spin box starts with 0 to 99 and would cut a
        // column of 120 down to 99. A stored column outside the limits is cut in the box alone;
        // the layout keeps it.
        box->setRange(limits.Lowest, limits.Highest);
        box->setValue(column);
        // Else the "2" of a typed end column 25 would drag the start column down to 2.
        box->setKeyboardTracking(false);
        return box;
    });
}

Form RangeBox(const QString& name)
{
    return Custom(name, {}, [] {
        auto* const box = new LineEdit;
        // Measured in the box's own font, so the width follows the font in use.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(" 10000000.00"));
        return box;
    });
}

Form FieldBlock(const std::vector<AnalyzerField>& fields, const QStringList& headings,
                const SurveyColumnLayout& layout)
{
    std::vector<Form> titles;
    for (const QString& heading : headings)
        titles.push_back(Heading(heading));

    std::vector<Form> rows;
    for (const AnalyzerField& field : fields) {
        // Each field's FormatName must exist in the layout, since the result of Find() is used
        // unchecked.
        const SurveyColumnLayout::Field& stored = *layout.Find(field.FormatName);
        rows.push_back(
            Row{ColumnBox(field.StartBox(), field.Label, stored.StartColumn, field.Limits),
                ColumnBox(field.EndBox(), {}, stored.EndColumn, field.Limits),
                field.LoadBox.isEmpty() ? Form() : Check(field.LoadBox, "", Initially(stored.Load)),
                RangeBox(field.MinimumBox()), RangeBox(field.MaximumBox())});
    }
    return Grid{Row{Gap(), titles}, rows};
}

Form IdentificationBox(const RecordIdentification& box, const SurveyColumnLayout& layout)
{
    const SurveyColumnLayout::Field& letter = *layout.Find(SurveyColumnLayout::PointIdName);
    // These columns have no change handler, unlike the check box and the first line below, because
    // the analysis takes the letter's columns from the stored layout and not from these boxes.
    const auto letterColumn = [&](const QString& name, const char* label, int column) {
        return Spin(name, label, Initially(column))
            .Range(UpTo128.Lowest, UpTo128.Highest)
            .EnabledBy(box.LetterBox());
    };
    const QString byLetter = QString("Read lines with %1 record ID \"%2\"").arg(box.RecordName, box.Letter);

    // The check box switches between the two ways to pick records: when on, it opens the letter's
    // columns and closes the first-line box; when off, the reverse.
    return Group{box.Title,
                 Grid{Row{Gap(), Heading("Start"), Heading("End")},
                      Row{letterColumn(box.StartBox(), "Record identification", letter.StartColumn),
                          letterColumn(box.EndBox(), "", letter.EndColumn), Stretch(),
                          Check(box.LetterBox(), byLetter, Initially(letter.Load))
                              .OnChange(&ColumnAnalyzer::AnalyzeSample),
                          Stretch(),
                          Spin(box.FirstLineBox(), "First line to read", Initially(layout.FirstLine))
                              .Range(1, LastFirstLine)
                              .OnChange(&ColumnAnalyzer::AnalyzeSample)
                              .DisabledBy(box.LetterBox())}}};
}

} // namespace

Form ColumnAnalyzerUi(const AnalyzerDescription& description, const SurveyColumnLayout& layout)
{
    const auto& identification = description.Identification;
    const Form setDefault =
        Button("Default", "Set as the default").OnClick(&ColumnAnalyzer::on_Default_clicked);
    // An empty Form stands in for a part that this kind of analyzer lacks: the identification
    // group, or the default button where there is no default format name. The ruler is copied into
    // the function that makes the view. The name "Text" is the one under which ColumnAnalyzer
    // looks up the SampleView to fill it and move its markers.
    return Column{identification ? IdentificationBox(*identification, layout) : Form(),
                  Group{"", Row{FieldBlock(description.Left, description.Headings, layout), Stretch(),
                                FieldBlock(description.Right, description.Headings, layout)}},
                  Custom("Text", "", [ruler = description.Ruler] { return new SampleView(ruler); }),
                  Buttons{description.DefaultFormatName.isEmpty() ? Form() : setDefault,
                          Button("Save", description.SaveText).OnClick(&ColumnAnalyzer::on_Save_clicked),
                          Button("Help", "Help"), Button("Close", "Close")}};
}

} // namespace Ui
