#include "steps/editing/HeaderRangeDialog.h"
#include "steps/editing/SbReverseTraces.h"

class SbReverseTracesDlg : public HeaderRangeDialog
{
public:
    explicit SbReverseTracesDlg(SbReverseTraces& step)
        : HeaderRangeDialog(
              step, {.Unreadable = "cannot read trace reversal file %1: %2",
                     .MakeCard = [](VokConsole* console, const QString& path) -> std::unique_ptr<EditCard> {
                         return std::make_unique<TraceReversalCard>(console, path);
                     }})
    {}
};

void SbReverseTraces::EditParameters() { SbReverseTracesDlg(*this).exec(); }
