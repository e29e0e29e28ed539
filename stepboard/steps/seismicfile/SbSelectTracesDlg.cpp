/*
 * Lays out the dialog that edits the range table of SbSelectTraces and runs it. The form function
 * supplies the table and the buttons, and the dialog class passes that form to HeaderRangeDialog
 * together with its file texts and a maker for the card that reads a trace select file.
 */
#include "steps/kit/HeaderRangeDialog.h"
#include "steps/seismicfile/SbSelectTraces.h"

namespace Ui {

Form SbSelectTracesUi(SbSelectTraces& step)
{
    return Column{
        HeaderRangeTable(step),
        Buttons{RowButton(step, "Load", "Import", &HeaderRangeDialog::on_Load_clicked),
                Button("Save", "Export"),
                RowButton(step, "AddRow", "Add Row", &HeaderRangeDialog::on_AddRow_clicked),
                RowButton(step, "DeleteRow", "Delete Row", &HeaderRangeDialog::on_DeleteRow_clicked),
                Stretch(), Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")},
    };
}

} // namespace Ui

class SbSelectTracesDlg : public HeaderRangeDialog
{
public:
    explicit SbSelectTracesDlg(SbSelectTraces& step)
        : HeaderRangeDialog(
              step,
              {.Caption = "Select trace select file name",
               .Filter = "Trace select files (*.*)",
               .Unreadable = "cannot read trace select file %1: %2",
               .MakeCard = [](VokConsole* console, const QString& path) -> std::unique_ptr<EditCard> {
                   return std::make_unique<TraceSelectCard>(console, path);
               }},
              Ui::SbSelectTracesUi(step))
    {}
};

// The dialog holds a reference to this step and lives only until exec() returns, so nothing may
// keep a pointer to it.
void SbSelectTraces::EditParameters() { SbSelectTracesDlg(*this).exec(); }
