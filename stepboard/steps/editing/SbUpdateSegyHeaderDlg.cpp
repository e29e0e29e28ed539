/*
 * Lets the user pick the text file whose lines SbUpdateSegyHeader makes the text header. The path
 * field is read-only, so the name comes from the browse button, which is tied to it by the name
 * "FileName".
 */
#include "project/KajProject.h"
#include "steps/editing/SbUpdateSegyHeader.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbUpdateSegyHeaderUi(SbUpdateSegyHeader& step)
{
    // A step may have no project, so the pointer is tested before its folder is asked for.
    const QString start = step.Project() ? step.Project()->GetSeismicDirectory() : QString();
    return Column{
        Label("EBCDIC header text file").Named("Title"),
        Row{Text("FileName", "", step.FileName).ReadOnly(),
            BrowseToSave("FileBrowse", "File Browse...", "FileName",
                         {.Caption = "Select a text file",
                          .Start = start,
                          .Filter = " (*.txt, *.*)",
                          .ConfirmsOverwrite = false})},
    };
}
} // namespace Ui

class SbUpdateSegyHeaderDlg : public StepDialog
{
public:
    explicit SbUpdateSegyHeaderDlg(SbUpdateSegyHeader& step)
        : StepDialog(step, Ui::SbUpdateSegyHeaderUi(step))
    {}
};

void SbUpdateSegyHeader::EditParameters() { SbUpdateSegyHeaderDlg(*this).exec(); }
