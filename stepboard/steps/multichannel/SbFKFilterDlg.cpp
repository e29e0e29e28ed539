#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFKFilter.h"

namespace Ui {

Form SbFKFilterUi(SbFKFilter& step)
{
    using Step = SbFKFilter;
    return Column{
        Group{"Filter description", FlagRadio("UseFKMute", "Apply fk mute picks", step.FkMutePort.InUse),
              FlagRadio("PositiveK", "Positive wavenumber", step.UsePositiveK),
              FlagRadio("NegativeK", "Negative wavenumber", step.UseNegativeK)}
            .Named("Description"),
        RadioGroup{"Filter type", step.FilterType, Radio("RejectFilter", "Reject filter", Step::Zone::Reject),
                   Radio("PassFilter", "Pass filter", Step::Zone::Pass).Otherwise()}
            .Named("filterType"),
        Check("SpecifyTraceSpacing", "Specify trace spacing", step.SpecifyTraceSpacing),
        Number("TrueTraceSpacing", "Trace spacing (m or ft)", step.TraceSpacing)

            .Decimals(3)
            .LabelNamed("TrueTraceSpacingTxt")
            .EnabledBy("SpecifyTraceSpacing"),
        RadioGroup{
            "Taper type", step.TaperType, Radio("HanningType", "Hanning", Step::Taper::Hanning).Otherwise(),
            Radio("BlackmanType", "Blackman", Step::Taper::Blackman),
            Radio("HammingType", "Hamming", Step::Taper::Hamming),
            Radio("NoTaperType", "No taper", Step::Taper::None),
            Number("TaperLength", "Taper length (samples)", step.TaperLength).LabelNamed("TaperLengthTxt")}
            .Named("taperType"),
        Group{"AGC window", Check("DoAGC", "Apply and remove AGC", step.DoAGC),
              Number("AgcLength", "AGC operator length (ms)", step.AgcLength)

                  .Decimals(1)
                  .LabelNamed("AgcLengthTxt")
                  .EnabledBy("DoAGC")}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbFKFilterDlg : public StepDialog
{
public:
    explicit SbFKFilterDlg(SbFKFilter& step) : StepDialog(step, Ui::SbFKFilterUi(step)) {}
};

void SbFKFilter::EditParameters() { SbFKFilterDlg(*this).exec(); }
