/*
 * Builds and runs the dialog for the offset bins and the design window, joining this step's own
 * fields with the shared parts for window times, offset limit and moveout.
 */
#include "steps/amplitude/SbGainAnalysisDlg.h"
#include "steps/amplitude/SbOffsetAmplitudeCorrections.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbOffsetAmplitudeCorrectionsUi(SbOffsetAmplitudeCorrections& step)
{
    // "UseFixedWindow" is created here because the shared parts refer to it by name. The moveout
    // part gets it as a condition of its own, while its velocity field also depends on "ApplyLMO";
    // the offset limit does not depend on it.
    return Column{
        Group{"Offset gain calculations", Number("OffsetBinSize", "Offset bin size", step.OffsetBinSize),
              Number("MinimumHitCount", "Minimum hit count per bin", step.MinimumHitCount)},
        Group{"Design window",
              Check("UseFixedWindow", "Use fixed window to build pilot", step.UseFixedWindow),
              DesignWindowTimes(step), DesignOffsetLimit(step),
              DesignMoveout(step, "Linear moveout velocity (m/s)").EnabledBy("UseFixedWindow")},
    };
}

} // namespace Ui

class SbOffsetAmplitudeCorrectionsDlg : public StepDialog
{
public:
    explicit SbOffsetAmplitudeCorrectionsDlg(SbOffsetAmplitudeCorrections& step)
        : StepDialog(step, Ui::SbOffsetAmplitudeCorrectionsUi(step))
    {}
};

void SbOffsetAmplitudeCorrections::EditParameters() { SbOffsetAmplitudeCorrectionsDlg(*this).exec(); }
