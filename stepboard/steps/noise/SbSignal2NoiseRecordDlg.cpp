/*
 * Builds the parameter form of the signal-to-noise record step from controls tied to the step's
 * own fields, and runs it as a dialog. The parts work together through control names: "Table" has
 * its row count as value, and "groupBox_3" and "groupBox_4" hold the sources of the signal and
 * noise windows. The same names serve the row buttons, the cell locks and the check of values, so
 * a renamed control must be renamed in all of them. Locks are set once when the dialog is built
 * and again when a source button is clicked. After storing, a changed source also links or unlinks
 * its card port.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/noise/RecordEditForms.h"
#include "steps/noise/SbSignal2NoiseRecord.h"

#include <QTableWidget>

namespace Ui {

namespace {

using Step = SbSignal2NoiseRecord;

bool FromCard(const Controls& controls, const char* group)
{
    return controls.Value<Step::WindowSource>(group) == Step::WindowSource::Card;
}

// Times that come from a card, and the windows after the first, which a card leaves unused, are locked.
void LockWindowCells(Controls& controls)
{
    // These numbers follow the column order in WindowTable: 0 is the row number, 1 to 4 are
    // signal, 5 to 8 noise, 9 the minimum ratio and 10 the output header. A column added or moved
    // there must be matched here.
    enum { FirstSignal = 1, FirstNoise = 5, Columns = 11 };
    auto& table = controls.Widget<QTableWidget>("Table");
    const bool signalCard = FromCard(controls, "groupBox_3");
    const bool noiseCard = FromCard(controls, "groupBox_4");
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = FirstSignal; column < Columns; ++column) {
            QWidget* const cell = table.cellWidget(row, column);
            const bool signal = column >= FirstSignal && column < FirstNoise;
            const bool noise = column >= FirstNoise && column < FirstNoise + 4;
            // With a signal card and a noise table, row 0 has columns 1 to 4 locked and 5 to 10
            // open, while row 1 is locked from 1 to 10. A cell without a widget gives null and is
            // passed over.
            if (cell)
                cell->setEnabled(!(row > 0 && (signalCard || noiseCard)) && !(signal && signalCard) &&
                                 !(noise && noiseCard));
        }
    }
}

Form WindowTable(Step& step)
{
    // Each number column edits one vector of the step, and a row added by the user starts with 0.0
    // in it.
    const auto column = [](Words heading, std::vector<float>& values, int decimals) {
        return NumberColumn(heading, values).Decimals(decimals).NewRows(0.0);
    };
    // Makes a click handler that changes the row count through the table's value. The count is
    // captured by value because the handler outlives this call; the lower bound keeps a delete on
    // an empty table at max(0 - 1, 0) = 0 rows.
    const auto addRows = [](int count) {
        return [count](Controls& controls) {
            controls.SetValue("Table", std::max(controls.Value<int>("Table") + count, 0));
        };
    };
    // A card uses the first window only, so rows can be added just while both sources are the
    // table. Deleting has no such condition.
    const Condition bothFromTable =
        AllOf({Is("groupBox_3", Step::WindowSource::Table), Is("groupBox_4", Step::WindowSource::Table)});
    return Column{
        Table{"Table", RowNumbers("\n Ratio"), column("Signal \n start time (ms)", step.SignalWindowStart, 2),
              column("Signal \n end time (ms)", step.SignalWindowEnd, 2),
              column("Signal \n start offset", step.SignalOffsetStart, 2),
              column("Signal \n end offset", step.SignalOffsetEnd, 2),
              column("Noise \n start time (ms)", step.NoiseWindowStart, 2),
              column("Noise \n end time (ms)", step.NoiseWindowEnd, 2),
              column("Noise \n start offset", step.NoiseOffsetStart, 2),
              column("Noise \n end offset", step.NoiseOffsetEnd, 2),
              column("S/N \n minimum", step.SNRatioMinimum, 6),
              ComboColumn("S/N \n output header", step.OutputHeader, HeaderKeys()).NewRows(Code(0))}
            .CountedIn(step.NumberOfWindows),
        Row{Button("AddWindow", "Add window").OnClick(addRows(1)).EnabledBy(bothFromTable),
            Button("DeleteWindow", "Delete window").OnClick(addRows(-1)), Stretch()},
    };
}

Form WindowSources(Step& step)
{
    using enum Step::WindowSource;
    // A plain number local to this form; both buttons that carry it are disabled, so a user cannot
    // pick it here.
    constexpr int Polygon = 2;
    return Row{
        RadioGroup{"Signal definition method", step.SignalWindowType,
                   Radio("ManualSignalDefinition", "Enter signal rectangle", Table)
                       .Otherwise()
                       .OnClick(LockWindowCells),
                   Radio("ImportSignalDefinition", "Import signal rectangle", Card).OnClick(LockWindowCells),
                   Radio("ImportSignalPolygon", "Import signal polygon", Polygon).Disabled(),
                   Button("ViewWindow", "View window").Disabled()}
            .Named("groupBox_3"),
        RadioGroup{"Noise definition method", step.NoiseWindowType,
                   Radio("ManualNoiseDefinition", "Enter noise rectangle", Table)
                       .Otherwise()
                       .OnClick(LockWindowCells),
                   Radio("ImportNoiseDefinition", "Import noise rectangle", Card).OnClick(LockWindowCells),
                   Radio("ImportNoisePolygon", "Import noise polygon", Polygon).Disabled(),
                   Button("ExportWindow", "Export window").Disabled()}
            .Named("groupBox_4"),
    };
}

// None of these groups takes part in the window locking or in CheckValues.
Form Choices(Step& step)
{
    using enum Step::Amplitude;
    using enum Step::Calculation;
    using enum Step::EditCriteria;
    return Row{
        Column{RadioGroup{"Amplitude definition", step.AmplitudeType,
                          Radio("UseAveragePower", "Average power", AveragePower).Otherwise(),
                          Radio("UseAverageRms", "Average RMS", AverageRms),
                          Radio("UseAverageAbsolute", "Average absolute value", AverageAbsolute)}
                   .Named("applyMode"),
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

Form SbSignal2NoiseRecordUi(SbSignal2NoiseRecord& step)
{
    return Column{WindowTable(step), WindowSources(step), Choices(step),
                  RecordReport(step, {step.FileName, step.AppendToReport, step.SendReportViaFtp,
                                      step.DisplayReportWindow})};
}

} // namespace Ui

class SbSignal2NoiseRecordDlg : public StepDialog
{
public:
    explicit SbSignal2NoiseRecordDlg(SbSignal2NoiseRecord& step)
        : StepDialog(step, Ui::SbSignal2NoiseRecordUi(step)), m_step(step)
    {
        // No source button has been clicked yet, so the locks that fit the stored sources are set
        // here. The base class has built the controls by now.
        Ui::LockWindowCells(*this);
    }

private:
    // With a window card only the first window is used: its times come from the card.
    bool CheckValues() override
    {
        using enum SbSignal2NoiseRecord::WindowSource;
        // A table of three rows is cut to one as soon as either source is a card; a table of one
        // row or none stays as it is.
        if ((Value<SbSignal2NoiseRecord::WindowSource>("groupBox_3") == Card ||
             Value<SbSignal2NoiseRecord::WindowSource>("groupBox_4") == Card) &&
            Value<int>("Table") > 1)
            SetValue("Table", 1);
        // Surplus rows are corrected rather than refused, so this check never keeps the dialog
        // open.
        return true;
    }

    // A card is linked when the user chooses it as a window's source, and unlinked when another; Ok alone
    // keeps the links.
    void AfterStoring() override
    {
        using enum SbSignal2NoiseRecord::WindowSource;
        // Going from table to card sets InUse, and from card to table clears it. If the source was
        // a card before and still is, a port that was unlinked elsewhere stays unlinked.
        if (m_step.SignalWindowType != m_signalShown)
            m_step.SignalPort.InUse = m_step.SignalWindowType == Card;
        if (m_step.NoiseWindowType != m_noiseShown)
            m_step.NoisePort.InUse = m_step.NoiseWindowType == Card;
    }

    SbSignal2NoiseRecord& m_step;
    // The sources as they were when the dialog was built, kept for comparison in AfterStoring.
    // They read m_step, so they must be declared after it: members are initialized in the order of
    // declaration.
    const SbSignal2NoiseRecord::WindowSource m_signalShown = m_step.SignalWindowType;
    const SbSignal2NoiseRecord::WindowSource m_noiseShown = m_step.NoiseWindowType;
};

void SbSignal2NoiseRecord::EditParameters()
{
    // Filled in before the form is built, so that the dialog shows the default path. Without a
    // project the name stays empty.
    if (FileName.isEmpty() && Project())
        FileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbSignal2NoiseRecordDlg(*this).exec();
}
