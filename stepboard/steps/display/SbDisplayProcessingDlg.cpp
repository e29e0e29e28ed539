/*
 * Shows a dialog which states that the output is for display only and offers nothing to edit. The
 * form takes no step, because no control is bound to a setting; EditParameters creates the dialog,
 * runs it modally and drops it.
 */
#include "steps/display/DisplayPanels.h"
#include "steps/display/SbDisplayProcessing.h"

namespace Ui {

// Help stays off: the step has nothing to explain.
Form SbDisplayProcessingUi()
{
    return Column{Heading("Processing output for display only").Named("label"),
                  Buttons{Button("Ok", "OK"), Button("Help", "Help").Disabled(), Button("Cancel", "Cancel")}};
}

} // namespace Ui

class SbDisplayProcessingDlg : public StepDialog
{
public:
    explicit SbDisplayProcessingDlg(SbDisplayProcessing& step) : StepDialog(step, Ui::SbDisplayProcessingUi())
    {
        // Giving one size three times keeps the window from being resized.
        DisplayPanels::Shape(*this, {.Name = "SbDisplayProcessingUi",
                                     .Initial = {360, 134},
                                     .Least = {360, 134},
                                     .Most = {360, 134},
                                     .SmallControls = false});
    }
};

void SbDisplayProcessing::EditParameters() { SbDisplayProcessingDlg(*this).exec(); }
