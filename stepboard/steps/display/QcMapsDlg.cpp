// The dialogs of the QC statistics map and of the two QC plots. They share their range, header, scale,
// tab and output groups, and place them differently.
#include "steps/display/DisplayPanels.h"
#include "steps/display/MapPanels.h"
#include "steps/display/SbRealTimeAmpSpecPlot.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

namespace {

// Each combo writes its own header member, and the three share one tip. The power label is passed
// in because the statistics map and the line plots word it differently.
Form SignalToNoiseHeaders(SbDisplayStep& step, const char* powerLabel)
{
    const char* const tip = "Select trace header to be displayed as color scale bar. ";
    return Group{"Trace header containing attribute for display",
                 DisplayPanels::HeaderCombo("SNAvgPowHeader", powerLabel, step.SNAvgPowHeader, step).Tip(tip),
                 DisplayPanels::HeaderCombo("SNAvgRMSHeader", "S/N ratio average RMS header",
                                            step.SNAvgRMSHeader, step)
                     .Tip(tip),
                 DisplayPanels::HeaderCombo("SNAvgAbsHeader", "S/N ratio average absolute header",
                                            step.SNAvgAbsHeader, step)
                     .Tip(tip)}
        .Named("groupBox_5");
}

/// Fitting one side of the view sizes the map by itself: only given dimensions take the pixel sizes.
Form QcMapScale(SbDisplayStep& step, bool sizeTips)
{
    // Each radio stores the number given with it, not its place in the list: fitting the
    // horizontal comes third and stores 3, fitting the vertical comes last and stores 2. These are
    // the codes that the ItsScaleType row of the settings table describes, so the radios may be
    // reordered but not renumbered.
    return Group{
        "Map scale",
        Radios{step.ItsScaleType,
               Radio("ScaleToFitView", "Scale to fit view", 0).Tip("Automatically scale map to fit in view"),
               Radio("ScaleToFitDimensions", "Scale to fit dimesions", 1)
                   .Tip("Scale map to fit in user provided dimensions"),
               Radio("ScaleToFitHorizontal", "Scale to fit horizontal", 3)
                   .Tip("Automaticcally scale map to fit horizontal dimension of view.  Map can grow in "
                        "vertical dimension."),
               Radio("ScaleToFitVertical", "Scale to fit vertical", 2)
                   .Tip("Automaticcally scale map to fit vertical dimension of view.  Map can grow in "
                        "horizontal dimension."),
               Column{Spin("SceneHeight", "Height (pixels)", step.VerticalPixels)
                          .LabelNamed("HeightTxt")
                          .Tip(sizeTips ? "Define height of the display." : ""),
                      Spin("SceneWidth", "Width (pixels)", step.HorizontalPixels)
                          .LabelNamed("WidthTxt")
                          .Tip(sizeTips ? "Define width of the display." : "")}
                   .DisabledBy(AnyOf({"ScaleToFitView", "ScaleToFitVertical", "ScaleToFitHorizontal"}))}}
        .Named("groupBox_7");
}

// Title and attribute label are separate groups here, unlike in TitleAndLabel, because the layouts
// place them apart: the plots have the title in the left column and the label in the right.
Form MapTitle(SbDisplayStep& step)
{
    return Group{"Map title", Text("MapTitle", "", step.Title).Tip("Insert map title.")}.Named("groupBox_4");
}

Form AttributeLabel(SbDisplayStep& step)
{
    return Group{
        "Attribute label",
        Text("AttributeLabel", "", step.AttributeLabel).Tip("Insert attribute name do be displayed.")}
        .Named("groupBox_6");
}

Form QcColorScale(SbDisplayStep& step)
{
    return ColorScaleGroup(step, "Attribute color scale", false, DisplayPanels::SelectScaleTip)
        .Named("groupBox_3");
}

Form QcDisplayTab(SbDisplayStep& step)
{
    return DisplayTabGroup(step, DisplayPanels::AddTabTip, DisplayPanels::TabNameTip);
}

/// The three statistics exclude one another. `average` shows the average chosen when none is.
Form PlotStatistics(SbDisplayStep& step, const NumberBinding& average, bool movingWindow)
{
    // The statistics are three bool members, not one code, so each radio has a flag of its own.
    // `average` comes as a binding so that a caller can compute what it shows. Without a moving
    // window an empty Form fills the second place of the row.
    return Group{
        "Plot statistics", FlagRadio("PlotAverage", "Plot average S/N ratio", average),
        FlagRadio("PlotMedian", "Plot median S/N ratio", step.PlotMedian),
        Row{FlagRadio("PlotMode", "Plot mode S/N ratio", step.PlotMode),
            movingWindow
                ? Number("NumberOfTracesWindow", "Number of records in moving widow",
                         step.NumberOfTracesWindow)
                      .Tip("<html><head/><body><p>Define number of records in moving window where the "
                           "statistical measurement is going to be computed.</p></body></html>")
                : Form()}}
        .Named("PlotStatisticsBox");
}

Form SbRealTimeQCStatUi(SbRealTimeQCStat& step)
{
    // The map has no statistics group, so title and label both go in the right column.
    return Column{
        Row{Column{HorizontalRangeChecks(step).Named("groupBox_2"),
                   SignalToNoiseHeaders(step, "S/N ratio average power header"), QcColorScale(step)},
            Column{QcDisplayTab(step), QcMapScale(step, true), MapTitle(step), AttributeLabel(step)}},
        MapFileGroup(step).Named("groupBox"), DisplayPanels::OkHelpCancel(true)};
}

// Both plots share this layout; the caller builds `statistics`, since that group is where they
// differ.
Form LinePlotUi(SbDisplayStep& step, const Form& statistics)
{
    return Column{
        Row{Column{HorizontalRangeChecks(step).Named("groupBox_2"),
                   SignalToNoiseHeaders(step, "S/N ratio header"), MapTitle(step), QcColorScale(step)},
            Column{QcDisplayTab(step), QcMapScale(step, false), statistics, AttributeLabel(step)}},
        MapFileGroup(step).Named("groupBox"), DisplayPanels::OkHelpCancel()};
}

Form SbRealTimeQCStatLinePlotUi(SbRealTimeQCStatLinePlot& step)
{
    // Binds straight to the stored flag, so with all three flags off no statistic shows as chosen.
    return LinePlotUi(step, PlotStatistics(step, step.PlotAverage, true));
}

Form SbRealTimeAmpSpecPlotUi(SbRealTimeAmpSpecPlot& step)
{
    // With all three flags off the getter gives !(false || false), so the average shows as chosen;
    // with PlotMedian on and PlotAverage off it gives false. Reading changes no flag. Both lambdas
    // refer to the step, which must therefore outlive the dialog.
    const NumberBinding average{[&step] { return step.PlotAverage || !(step.PlotMedian || step.PlotMode); },
                                [&step](bool on) { step.PlotAverage = on; }};
    return LinePlotUi(step, PlotStatistics(step, average, false));
}

} // namespace

} // namespace Ui

namespace {

/// Ok also puts the map by field file and channel, in acquisition terms.
class QcMapDialog : public DisplayStepDialog
{
public:
    QcMapDialog(SbDisplayStep& step, const Ui::Form& form, const DisplayPanels::Look& look)
        : DisplayStepDialog(step, form, {})
    {
        // Shape comes after the base constructor, because it works on a dialog already built from
        // the form.
        DisplayPanels::Shape(*this, look);
    }

protected:
    void AfterStoring() override
    {
        // The base runs first so that the three values below have the last word over whatever it
        // puts in the step. They repeat those of QcMaps::SetDefaults; a change there needs the
        // same change here, or Ok would undo it.
        DisplayStepDialog::AfterStoring();
        m_step.HorizontalAxisKey = 1;
        m_step.VerticalAxisKey = 2;
        m_step.ItsReferenceSystem = 0;
    }
};

// The dialogs pass one size as initial, least and most, which fixes the window. The line plots get
// 100 pixels more height, 600 against 500.
constexpr QSize QcMapSize{947, 500};
constexpr QSize LinePlotSize{947, 600};

} // namespace

class SbRealTimeQCStatDlg : public QcMapDialog
{
public:
    explicit SbRealTimeQCStatDlg(SbRealTimeQCStat& step)
        : QcMapDialog(
              step, Ui::SbRealTimeQCStatUi(step),
              {.Name = "SbRealTimeQCStatUi", .Initial = QcMapSize, .Least = QcMapSize, .Most = QcMapSize})
    {}
};

class SbRealTimeQCStatLinePlotDlg : public QcMapDialog
{
public:
    explicit SbRealTimeQCStatLinePlotDlg(SbRealTimeQCStatLinePlot& step)
        : QcMapDialog(step, Ui::SbRealTimeQCStatLinePlotUi(step),
                      {.Name = "SbRealTimeQCStatLinePlotUi",
                       .Initial = LinePlotSize,
                       .Least = LinePlotSize,
                       .Most = LinePlotSize})
    {}
};

/// The average, which the window plots when no statistic is chosen, shows as chosen; the flags are stored
/// only once a statistic is chosen.
class SbRealTimeAmpSpecPlotDlg : public QcMapDialog
{
public:
    explicit SbRealTimeAmpSpecPlotDlg(SbRealTimeAmpSpecPlot& step)
        : QcMapDialog(step, Ui::SbRealTimeAmpSpecPlotUi(step),
                      {.Name = "SbRealTimeAmpSpecPlotUi",
                       .Initial = LinePlotSize,
                       .Least = LinePlotSize,
                       .Most = LinePlotSize})
    {}
};

// The dialog is a temporary that runs modally and is gone when the call returns, so the references
// that its form holds into this step stay good for its whole life. The result of exec is not
// needed, as the form's bindings do the storing.
void SbRealTimeQCStat::EditParameters() { SbRealTimeQCStatDlg(*this).exec(); }

void SbRealTimeQCStatLinePlot::EditParameters() { SbRealTimeQCStatLinePlotDlg(*this).exec(); }

void SbRealTimeAmpSpecPlot::EditParameters() { SbRealTimeAmpSpecPlotDlg(*this).exec(); }
