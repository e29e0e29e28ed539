// The form and the checks of the dialogs of the f-x median filters, which have the same parameters.
#pragma once

#include "steps/kit/StepDialog.h"

namespace Ui {

// A template, so that any step with members of these names can use it without a common base.
// FxMedianDialog reads the same controls back by their names, so a name changed here must change
// in CheckValues too. UseWindow is the name of a radio button, and the aperture group is enabled
// by that button.
template <class Step>
Form FxMedianForm(Step& step)
{
    return Column{
        Group{"Parameters",
              Number("PanesHeight", "Overlapping panes' height (ms)", step.PanesHeight)
                  .LabelNamed("PanesHeightTxt"),
              Number("FilterWidth", "Filter width in traces", step.FilterWidth).LabelNamed("FilterWidthTxt")}
            .Named("parametersGroup"),
        RadioGroup{"Data selection", step.UseWindow, Radio("UseAllData", "All data", 0).Otherwise(),
                   Radio("UseWindow", "Specified extent", 1)}
            .Named("dataSelectionGroup"),
        Group{"Processing aperture",
              Number("WindowStart", "Start time (ms.)", step.WindowStart).LabelNamed("WindowStartTxt"),
              Number("WindowEnd", "End time (ms.)", step.WindowEnd).LabelNamed("WindowEndTxt"),
              Number("TaperLength", "Taper length (ms.)", step.TaperLength).LabelNamed("TaperLengthTxt")}
            .Named("processingApertureGroup")
            .EnabledBy("UseWindow"),
    };
}

} // namespace Ui

/// The dialog of an f-x median filter.
class FxMedianDialog : public StepDialog
{
public:
    using StepDialog::StepDialog;

protected:
    // The width is checked first, whatever the data selection. The aperture's values count just
    // when UseWindow is on, so leftovers in its disabled fields don't block the dialog.
    bool CheckValues() override
    {
        const int width = Value<int>("FilterWidth");
        if (!NoneApplies({{width < 1 || width > 50, "The specified Filter width is invalid.\n"}}))
            return false;
        if (!IsOn("UseWindow"))
            return true;
        const double taper = Value("TaperLength");
        const double start = Value("WindowStart");
        // The taper must be strictly shorter than the window: 400 to 800 ms refuses a taper of
        // 400. With a taper of 0 the same test refuses an end at or before the start, since 0 >= 0
        // holds.
        return NoneApplies({
            {taper < 0, "The specified Window Taper length is invalid.\n"},
            {start < 0, "The specified window start times is invalid.\n"},
            {taper >= Value("WindowEnd") - start,
             "The window length specified by the start and end times is invalid (Less than the taper "
             "length).\n"},
        });
    }
};
