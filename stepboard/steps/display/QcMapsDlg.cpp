// The dialogs of the QC statistics map and of the two QC plots, which differ only in their plot group.
#include "steps/display/DisplayPanels.h"
#include "steps/display/MapPanels.h"
#include "steps/display/SbRealTimeAmpSpecPlot.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

namespace {

Form SignalToNoiseHeaders(SbDisplayStep& step)
{
    const char* const tip = "Select trace header to be displayed as color scale bar. ";
    return Group{"Trace header containing attribute for display",
                 DisplayPanels::HeaderCombo("SNAvgPowHeader", "S/N ratio average power header",
                                            step.SNAvgPowHeader, step)
                     .Tip(tip),
                 DisplayPanels::HeaderCombo("SNAvgRMSHeader", "S/N ratio average RMS header",
                                            step.SNAvgRMSHeader, step)
                     .Tip(tip),
                 DisplayPanels::HeaderCombo("SNAvgAbsHeader", "S/N ratio average absolute header",
                                            step.SNAvgAbsHeader, step)
                     .Tip(tip)};
}

/// The three statistics exclude one another; with none of them on, none is plotted.
Form PlotStatistics(SbDisplayStep& step, bool movingWindow)
{
    return Group{
        "Plot statistics", FlagRadio("PlotAverage", "Plot average S/N ratio", step.PlotAverage),
        FlagRadio("PlotMedian", "Plot median S/N ratio", step.PlotMedian),
        FlagRadio("PlotMode", "Plot mode S/N ratio", step.PlotMode),
        movingWindow
            ? Number("NumberOfTracesWindow", "Number of records in moving widow", step.NumberOfTracesWindow)
                  .Tip("<html><head/><body><p>Define number of records in moving window where the "
                       "statistical measurement is going to be computed.</p></body></html>")
            : Form()}
        .Named("PlotStatisticsBox");
}

/// The map's keys are fixed: field file across, channel down, in acquisition terms.
void FixAxes(SbDisplayStep& step)
{
    step.HorizontalAxisKey = 1;
    step.VerticalAxisKey = 2;
    step.ItsReferenceSystem = 0;
}

Form QcMapUi(SbDisplayStep& step, const Form& plot)
{
    return Column{Row{Column{HorizontalRangeChecks(step), SignalToNoiseHeaders(step),
                             ColorScaleGroup(step, "Attribute color scale")},
                      Column{DisplayTabGroup(step), MapScaleGroup(step, true), TitleAndLabel(step), plot}},
                  MapFileGroup(step)};
}

} // namespace

} // namespace Ui

/// Ok also fixes the map's axes.
class QcMapDlg : public DisplayStepDialog
{
public:
    QcMapDlg(SbDisplayStep& step, const Ui::Form& form) : DisplayStepDialog(step, form, {}) {}

private:
    void AfterStoring() override
    {
        DisplayStepDialog::AfterStoring();
        Ui::FixAxes(m_step);
    }
};

void SbRealTimeQCStat::EditParameters() { QcMapDlg(*this, Ui::QcMapUi(*this, Ui::Form())).exec(); }

void SbRealTimeQCStatLinePlot::EditParameters()
{
    QcMapDlg(*this, Ui::QcMapUi(*this, Ui::PlotStatistics(*this, true))).exec();
}

void SbRealTimeAmpSpecPlot::EditParameters()
{
    QcMapDlg(*this, Ui::QcMapUi(*this, Ui::PlotStatistics(*this, false))).exec();
}
