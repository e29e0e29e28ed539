/*
 * Runs the dialog for the kill step: the shared header range dialog, given its own file texts, its
 * own kind of edit card and one extra check box for SetToZero.
 */
#include "steps/editing/SbKillTraces.h"
#include "steps/kit/HeaderRangeDialog.h"

class SbKillTracesDlg : public HeaderRangeDialog
{
public:
    explicit SbKillTracesDlg(SbKillTraces& step)
        : HeaderRangeDialog(
              step,
              {.Caption = "Select trace edit file name",
               .Filter = "Trace edit files (*.*)",
               .Unreadable = "cannot read trace edit file %1: %2",
               .MakeCard = [](VokConsole* console, const QString& path) -> std::unique_ptr<EditCard> {
                   // The lambda names its return type because make_unique yields a pointer to
                   // TraceKillCard, which must convert to one to EditCard.
                   return std::make_unique<TraceKillCard>(console, path);
               }},
              Ui::HeaderRangeDialogUi(
                  step, Ui::Check("SetToZero", "Set dead trace amplitudes to zero", step.SetToZero)))
    {}
};

void SbKillTraces::EditParameters() { SbKillTracesDlg(*this).exec(); }
