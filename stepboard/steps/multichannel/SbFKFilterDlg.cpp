/*
 * Lays out the parameter dialog of the step that filters by mute card or wavenumber sign, and
 * opens it. EditParameters makes a temporary dialog, whose constructor has SbFKFilterUi build the
 * form from the step's own fields, and runs it with exec.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/FkFilterForms.h"
#include "steps/multichannel/SbFKFilter.h"

namespace Ui {

Form SbFKFilterUi(SbFKFilter& step)
{
    // The three choices are separate flags of the step, so each radio button takes its own flag
    // rather than one value of a shared enum.
    return Column{
        Group{"Filter description", FlagRadio("UseFKMute", "Apply fk mute picks", step.FkMutePort.InUse),
              FlagRadio("PositiveK", "Positive wavenumber", step.UsePositiveK),
              FlagRadio("NegativeK", "Negative wavenumber", step.UseNegativeK)}
            .Named("Description"),
        FkFilterType(step.FilterType),
        FkTraceSpacing("Trace spacing (m or ft)", step.SpecifyTraceSpacing, step.TraceSpacing),
        FkTaperAndAgc(step.TaperType, step.TaperLength, step.DoAGC, step.AgcLength,
                      {.Group = "groupBox", .LengthLabel = "AgcLengthTxt"}),
    };
}

} // namespace Ui

class SbFKFilterDlg : public StepDialog
{
public:
    explicit SbFKFilterDlg(SbFKFilter& step) : StepDialog(step, Ui::SbFKFilterUi(step)) {}
};

void SbFKFilter::EditParameters() { SbFKFilterDlg(*this).exec(); }
