#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/noise/RecordEditForms.h"
#include "steps/noise/SbDomFreqEdit.h"

#include <QTableWidget>

namespace Ui {

namespace {

using Step = SbDomFreqEdit;

bool FromTable(const Controls& controls)
{
    return controls.Value<Step::WindowSource>("groupBox_3") == Step::WindowSource::Table;
}

// Without the window table only the first window is used, and its times and offsets are not.
void LockWindowCells(Controls& controls)
{
    enum { FirstTime = 1, FirstLimit = 5, Columns = 8 };
    auto& table = controls.Widget<QTableWidget>("Table");
    const bool fromTable = FromTable(controls);
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = FirstTime; column < Columns; ++column)
            if (QWidget* const cell = table.cellWidget(row, column))
                cell->setEnabled(fromTable || (row == 0 && column >= FirstLimit));
}

Form WindowTable(Step& step)
{
    const auto column = [](Words heading, std::vector<float>& values) {
        return NumberColumn(heading, values).Decimals(2).NewRows(0.0);
    };
    const auto addRows = [](int count) {
        return [count](Controls& controls) {
            controls.SetValue("Table", std::max(controls.Value<int>("Table") + count, 0));
        };
    };
    return Column{
        Table{"Table", RowNumbers("\n Window"), column("Start time (ms)", step.SignalWindowStart),
              column("End time (ms)", step.SignalWindowEnd), column("Start offset", step.SignalOffsetStart),
              column("End offset", step.SignalOffsetEnd),
              column("Min dominant \n frequency", step.MinDomFrequency),
              column("Max dominant \n frequency", step.MaxDomFrequency),
              ComboColumn("Output header", step.OutputHeader, HeaderKeys()).NewRows(Code(0))}
            .CountedIn(step.NumberOfWindows),
        Row{Button("AddWindow", "Add window").OnClick(addRows(1)).EnabledBy(FromTable),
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
                          Radio("NoWindow", "Use all data (no window)", WholeTrace)
                              .Otherwise()
                              .OnClick(LockWindowCells),
                          Radio("ImportSignalDefinition", "Import  rectangle", Card).OnClick(LockWindowCells),
                          Radio("ImportSignalPolygon", "Import  polygon", Polygon).Disabled(),
                          Radio("ManualSignalDefinition", "Enter  rectangle", Table).OnClick(LockWindowCells),
                          Row{Button("ViewWindow", "View window").Disabled(),
                              Button("ExportWindow", "Export window").Disabled()}}
                   .Named("groupBox_3"),
               RadioGroup{"Calculation method", step.CalculationMethod,
                          Radio("RecordBasedCalculation", "Record basis", RecordBased).Otherwise(),
                          Radio("TraceBasedCalculation", "Trace by trace", TraceByTrace)}
                   .Named("applyMode_2")},
        Column{SpatialApplication(step.ExclusionPort, step.IsInclusive, step.IsExclusive),
               RadioGroup{"Record edit criteria", step.ItsEditCriteria,
                          Radio("AnyWindow", "Fails any window", AnyWindow),
                          Radio("AllWindows", "Fails all windows", AllWindows),
                          Radio("AnalysisOnly", "Analysis only", AnalysisOnly).Otherwise(),
                          Number("MinLiveTraceForAnalysis", "Minimum live traces per analysis window",
                                 step.MinLiveTraceForAnalysis)
                              .LabelNamed("MinLiveTraceForAnalysisText")}
                   .Named("groupBox_2")},
    };
}

} // namespace

Form SbDomFreqEditUi(SbDomFreqEdit& step)
{
    return Column{WindowTable(step), Choices(step),
                  RecordReport(step, {step.FileName, step.AppendToReport, step.SendReportViaFtp,
                                      step.DisplayReportWindow})};
}

} // namespace Ui

class SbDomFreqEditDlg : public StepDialog
{
public:
    explicit SbDomFreqEditDlg(SbDomFreqEdit& step) : StepDialog(step, Ui::SbDomFreqEditUi(step)), m_step(step)
    {
        Ui::LockWindowCells(*this);
    }

private:
    bool CheckValues() override
    {
        if (!Ui::FromTable(*this) && Value<int>("Table") > 1)
            SetValue("Table", 1);
        return true;
    }

    void AfterStoring() override
    {
        m_step.SignalPort.InUse = m_step.SignalWindowType == SbDomFreqEdit::WindowSource::Card;
    }

    SbDomFreqEdit& m_step;
};

void SbDomFreqEdit::EditParameters()
{
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbDomFreqEditDlg(*this).exec();
}
