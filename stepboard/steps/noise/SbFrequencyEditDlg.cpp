#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/noise/RecordEditForms.h"
#include "steps/noise/SbFrequencyEdit.h"

#include <QTableWidget>

namespace Ui {

namespace {

using Step = SbFrequencyEdit;

bool FromCard(const Controls& controls)
{
    return controls.Value<Step::WindowSource>("groupBox_3") == Step::WindowSource::Card;
}

// A card gives the times and offsets, and only the first window is used.
void LockWindowCells(Controls& controls)
{
    enum { FirstTime = 1, FirstLimit = 5, Columns = 9 };
    auto& table = controls.Widget<QTableWidget>("Table");
    const bool fromCard = FromCard(controls);
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = FirstTime; column < Columns; ++column)
            if (QWidget* const cell = table.cellWidget(row, column))
                cell->setEnabled(!fromCard || (row == 0 && column >= FirstLimit));
}

Form WindowTable(Step& step)
{
    const auto column = [](Words heading, std::vector<float>& values) {
        return NumberColumn(heading, values).Decimals(2).NewRows(0.0);
    };
    const auto header = [](Words heading, std::vector<int>& keys) {
        return ComboColumn(heading, keys, HeaderKeys()).NewRows(Code(0));
    };
    const auto addRows = [](int count) {
        return [count](Controls& controls) {
            controls.SetValue("Table", std::max(controls.Value<int>("Table") + count, 0));
        };
    };
    return Column{
        Table{"Table", RowNumbers("\n Ratio"), column("Start time (ms)", step.SignalWindowStart),
              column("End time (ms)", step.SignalWindowEnd), column("Start offset", step.SignalOffsetStart),
              column("End offset", step.SignalOffsetEnd), column("Minimum \n frequency", step.MinFrequency),
              column("Maximum \n frequency", step.MaxFrequency),
              header("Minimum frequency \n output header", step.MinOutputHeader),
              header("Maximum frequency \n output header", step.MaxOutputHeader)}
            .CountedIn(step.NumberOfWindows),
        Row{Button("AddWindow", "Add window").OnClick(addRows(1)).DisabledBy(FromCard),
            Button("DeleteWindow", "Delete window").OnClick(addRows(-1)), Stretch()},
    };
}

Form Choices(Step& step)
{
    using enum Step::WindowSource;
    using enum Step::Calculation;
    using enum Step::EditCriteria;
    constexpr int Polygon = 2;
    return Row{
        Column{RadioGroup{"Window definition method", step.SignalWindowType,
                          Radio("NoWindow", "Use full trace", WholeTrace).OnClick(LockWindowCells),
                          Radio("ImportSignalDefinition", "Import  rectangle", Card).OnClick(LockWindowCells),
                          Radio("ImportSignalPolygon", "Import  polygon", Polygon).Disabled(),
                          Radio("ManualSignalDefinition", "Enter  rectangle", Table)
                              .Otherwise()
                              .OnClick(LockWindowCells),
                          Row{Button("ViewWindow", "View window").Disabled(),
                              Button("ExportWindow", "Export window").Disabled()}}
                   .Named("groupBox_3"),
               RadioGroup{"Calculation method", step.CalculationMethod,
                          Radio("RecordBasedCalculation", "Record basis", RecordAverage).Otherwise(),
                          Radio("TraceBasedCalculation", "Trace by trace", TraceByTrace)}
                   .Named("applyMode_2")},
        Column{SpatialApplication(step.ExclusionPort, step.IsInclusive, step.IsExclusive),
               RadioGroup{"Record edit criteria", step.ItsEditCriteria,
                          Radio("AnyWindow", "Fails any window", AnyWindow),
                          Radio("AllWindows", "Fails all windows", AllWindows).Otherwise(),
                          Number("MinLiveTraceForAnalysis", "Minimum live traces per analysis window",
                                 step.MinLiveTraceForAnalysis)
                              .LabelNamed("MinLiveTraceForAnalysisText")}
                   .Named("groupBox_2")},
    };
}

} // namespace

Form SbFrequencyEditUi(SbFrequencyEdit& step)
{
    return Column{WindowTable(step), Choices(step),
                  RecordReport(step, {step.FileName, step.AppendToReport, step.SendReportViaFtp,
                                      step.DisplayReportWindow})};
}

} // namespace Ui

class SbFrequencyEditDlg : public StepDialog
{
public:
    explicit SbFrequencyEditDlg(SbFrequencyEdit& step)
        : StepDialog(step, Ui::SbFrequencyEditUi(step)), m_step(step)
    {
        Widget("DisplayReportWindow").setEnabled(false);
        Ui::LockWindowCells(*this);
    }

private:
    bool CheckValues() override
    {
        if (Ui::FromCard(*this) && Value<int>("Table") > 1)
            SetValue("Table", 1);
        return true;
    }

    void AfterStoring() override
    {
        m_step.SignalPort.InUse = m_step.SignalWindowType == SbFrequencyEdit::WindowSource::Card;
    }

    SbFrequencyEdit& m_step;
};

void SbFrequencyEdit::EditParameters()
{
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbFrequencyEditDlg(*this).exec();
}
