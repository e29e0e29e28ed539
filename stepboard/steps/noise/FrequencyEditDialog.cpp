/*
 * Builds one dialog for the record edits by frequency from a layout and the caller's own limit
 * columns. UsesWholeTable decides from the chosen source how much of the window table counts, and
 * the cell lock, the Add button and the check on Ok all follow it. A hidden box, SourceChosen,
 * records that a source was clicked, and the source at opening is kept in the dialog. Together
 * they let Ok without a new choice leave the window count and the card link alone.
 */
#include "steps/noise/FrequencyEditDialog.h"

#include "project/KajProject.h"
#include "steps/noise/RecordEditForms.h"

#include <QTableWidget>

namespace Ui {

namespace {

using Step = FrequencyRecordEdit;
/// The row numbers, then the times and offsets: the first column of limits.
constexpr int FirstTime = 1, FirstLimit = 5;

// Reads the radio group rather than the step, so it follows a choice not yet stored. Table gives
// true and Card false in both layouts; WholeTrace gives true only where WholeTraceLocksTable is
// false.
bool UsesWholeTable(const Controls& controls, const FrequencyEditLayout& layout)
{
    const auto source = controls.Value<Step::WindowSource>("groupBox_3");
    return layout.WholeTraceLocksTable ? source == Step::WindowSource::Table
                                       : source != Step::WindowSource::Card;
}

// Where the table is not used whole only the first window counts, and its times and offsets do not.
Action LockWindowCells(const FrequencyEditLayout& layout)
{
    // The layout is captured by copy because the action also runs on later clicks, when the
    // reference passed in may be gone.
    return [layout](Controls& controls) {
        auto& table = controls.Widget<QTableWidget>("Table");
        const bool whole = UsesWholeTable(controls, layout);
        // Column 0, the row numbers, is left alone. When the table is not used whole, row 0 has
        // columns 1 to 4 off and 5 onwards on, and row 1 is off throughout.
        for (int row = 0; row < table.rowCount(); ++row)
            for (int column = FirstTime; column < table.columnCount(); ++column)
                if (QWidget* const cell = table.cellWidget(row, column))
                    cell->setEnabled(whole || (row == 0 && column >= FirstLimit));
    };
}

Form WindowTable(Step& step, const FrequencyEditLayout& layout, std::vector<Form> limits)
{
    const auto column = [](Words heading, std::vector<float>& values) {
        return LimitColumn(heading, values);
    };
    const auto addRows = [](int count) {
        return [count](Controls& controls) {
            // Deleting from an empty table keeps the count at 0 instead of -1, in line with the
            // lower bound in DescribeShared.
            controls.SetValue("Table", std::max(controls.Value<int>("Table") + count, 0));
        };
    };
    // The order here fixes FirstTime and FirstLimit: row numbers in column 0, times and offsets in
    // 1 to 4, the caller's limits from 5. A column added or moved before the limits needs those
    // constants changed too.
    std::vector<Form> columns{RowNumbers(layout.RowTitle), column("Start time (ms)", step.SignalWindowStart),
                              column("End time (ms)", step.SignalWindowEnd),
                              column("Start offset", step.SignalOffsetStart),
                              column("End offset", step.SignalOffsetEnd)};
    columns.insert(columns.end(), limits.begin(), limits.end());
    // Adding a row does not run the cell lock again. It need not, as Add is enabled only while the
    // whole table is in use and no cell is locked.
    return Column{
        Table{"Table", Row(std::move(columns))}.CountedIn(step.NumberOfWindows),
        Row{Button("AddWindow", "Add window")
                .OnClick(addRows(1))
                .EnabledBy([layout](const Controls& controls) { return UsesWholeTable(controls, layout); }),
            Button("DeleteWindow", "Delete window").OnClick(addRows(-1)), Stretch()},
    };
}

Form Choices(Step& step, const FrequencyEditLayout& layout)
{
    using enum Step::WindowSource;
    using enum Step::EditCriteria;
    using enum Step::Calculation;
    // WindowSource has no member with this value, and DescribeShared accepts only 0, 1 and 3, so
    // the button stays disabled.
    constexpr int Polygon = 2;
    // Only a click comes through here. The constructor calls LockWindowCells directly, so opening
    // the dialog does not count as choosing a source.
    const Action lock = [lock = LockWindowCells(layout)](Controls& controls) {
        controls.SetValue("SourceChosen", true);
        lock(controls);
    };
    const auto source = [&](Words name, Words text, Step::WindowSource code) {
        const Form radio = Radio(name, text, code).OnClick(lock);
        return code == layout.UnknownSource ? Radio(name, text, code).Otherwise().OnClick(lock) : radio;
    };
    const auto criteria = [&](Words name, Words text, Step::EditCriteria code) {
        // An empty column fills the place in the group's fixed list. A step that holds
        // AnalysisOnly then matches no button and shows the one for UnknownCriteria.
        if (code == AnalysisOnly && !layout.OffersAnalysisOnly)
            return Form(Column{});
        return code == layout.UnknownCriteria ? Radio(name, text, code).Otherwise()
                                              : Form(Radio(name, text, code));
    };
    return Row{
        Column{RadioGroup{"Window definition method", step.SignalWindowType,
                          source("NoWindow", layout.WholeTraceText, WholeTrace),
                          source("ImportSignalDefinition", "Import  rectangle", Card),
                          Radio("ImportSignalPolygon", "Import  polygon", Polygon).Disabled(),
                          source("ManualSignalDefinition", "Enter  rectangle", Table),
                          Row{Button("ViewWindow", "View window").Disabled(),
                              Button("ExportWindow", "Export window").Disabled()}}
                   .Named("groupBox_3"),
               RadioGroup{"Calculation method", step.CalculationMethod,
                          Radio("RecordBasedCalculation", "Record basis", RecordBased).Otherwise(),
                          Radio("TraceBasedCalculation", "Trace by trace", TraceByTrace)}
                   .Named("applyMode_2")},
        Column{SpatialApplication(step.ExclusionPort, step.IsInclusive, step.IsExclusive),
               RadioGroup{"Record edit criteria", step.ItsEditCriteria,
                          criteria("AnyWindow", "Fails any window", AnyWindow),
                          criteria("AllWindows", "Fails all windows", AllWindows),
                          criteria("AnalysisOnly", "Analysis only", AnalysisOnly),
                          Number("MinLiveTraceForAnalysis", "Minimum live traces per analysis window",
                                 step.MinLiveTraceForAnalysis)
                              .LabelNamed("MinLiveTraceForAnalysisText")}
                   .Named("groupBox_2")},
    };
}

Form FrequencyEditForm(Step& step, const FrequencyEditLayout& layout, std::vector<Form> limits)
{
    return Column{WindowTable(step, layout, std::move(limits)), Choices(step, layout),
                  Check("SourceChosen", {}, Initially(false)).Hidden(),
                  RecordReport(step, {step.FileName, step.AppendToReport, step.SendReportViaFtp,
                                      step.DisplayReportWindow})};
}

} // namespace

Form LimitColumn(Words heading, std::vector<float>& values)
{
    return NumberColumn(heading, values).Decimals(2).NewRows(0.0);
}

Form HeaderColumn(Words heading, std::vector<int>& keys)
{
    return ComboColumn(heading, keys, HeaderKeys()).NewRows(Code(0));
}

} // namespace Ui

namespace {

// Changes the step itself, and returns it so that the call fits in the base initializer, before
// the form is built from FileName. Without a project an empty name stays empty.
FrequencyRecordEdit& WithDefaultReport(FrequencyRecordEdit& step, const char* name)
{
    if (step.FileName.isEmpty() && step.Project())
        step.FileName = step.Project()->GetReportDirectory() + "/" + name;
    return step;
}

} // namespace

FrequencyEditDialog::FrequencyEditDialog(FrequencyRecordEdit& step, const Ui::FrequencyEditLayout& layout,
                                         std::vector<Ui::Form> limits)
    : StepDialog(WithDefaultReport(step, layout.DefaultReport),
                 Ui::FrequencyEditForm(step, layout, std::move(limits))),
      m_step(step), m_layout(layout), m_sourceShown(step.SignalWindowType)
{
    // The lock otherwise runs only on clicks, so the state at opening has to be set once the
    // widgets exist.
    Ui::LockWindowCells(layout)(*this);
    Widget("DisplayReportWindow").setEnabled(layout.ShowsReportWindow);
}

// A source that uses one window, chosen here, leaves one; Ok alone keeps the count that the flow gave.
bool FrequencyEditDialog::CheckValues()
{
    // Three windows become one after a click on Card; a count of 0 stays 0. Values are only
    // adjusted here, never rejected.
    if (IsOn("SourceChosen") && !Ui::UsesWholeTable(*this, m_layout) && Value<int>("Table") > 1)
        SetValue("Table", 1);
    return true;
}

// The card is linked when the user chooses it as the source, and unlinked when another; Ok alone keeps the
// link.
void FrequencyEditDialog::AfterStoring()
{
    // Compares with the source at opening, so going from Card to Table and back before Ok leaves
    // the link as it was.
    if (m_step.SignalWindowType != m_sourceShown)
        m_step.SignalPort.InUse = m_step.SignalWindowType == FrequencyRecordEdit::WindowSource::Card;
}
