/*
 * Runs the dialog for the polarity reversal step: the shared header range dialog with its own file
 * texts and edit card, and no extra controls.
 */
#include "steps/editing/SbReverseTraces.h"
#include "steps/kit/HeaderRangeDialog.h"

class SbReverseTracesDlg : public HeaderRangeDialog
{
public:
    explicit SbReverseTracesDlg(SbReverseTraces& step)
        : HeaderRangeDialog(
              step,
              {.Caption = "Select trace edit file name",
               .Filter = "Trace edit files (*.*)",
               .Unreadable = "cannot read trace reversal file %1: %2",
               .MakeCard = [](VokConsole* console, const QString& path) -> std::unique_ptr<EditCard> {
                   // This card type sets which kind of edit file the dialog reads for this step.
                   return std::make_unique<TraceReversalCard>(console, path);
               }},
              Ui::HeaderRangeDialogUi(step))
    {}
};

void SbReverseTraces::EditParameters() { SbReverseTracesDlg(*this).exec(); }
