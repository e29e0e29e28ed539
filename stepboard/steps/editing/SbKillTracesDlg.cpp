#include "steps/editing/HeaderRangeDialog.h"
#include "steps/editing/SbKillTraces.h"

class SbKillTracesDlg : public HeaderRangeDialog
{
public:
    explicit SbKillTracesDlg(SbKillTraces& step)
        : HeaderRangeDialog(
              step,
              {.Unreadable = "cannot read trace edit file %1: %2",
               .MakeCard = [](VokConsole* console, const QString& path) -> std::unique_ptr<EditCard> {
                   return std::make_unique<TraceKillCard>(console, path);
               }},
              Ui::Check("SetToZero", "Set dead trace amplitudes to zero", step.SetToZero))
    {}
};

void SbKillTraces::EditParameters() { SbKillTracesDlg(*this).exec(); }
