#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFKVelocityFilter.h"

namespace Ui {

Form SbFKVelocityFilterUi(SbFKVelocityFilter& step)
{
    using Step = SbFKVelocityFilter;
    const Form filter = Column{
        RadioGroup{"Filter type", step.FilterType, Radio("RejectFilter", "Reject filter", Step::Zone::Reject),
                   Radio("PassFilter", "Pass filter", Step::Zone::Pass).Otherwise()}
            .Named("filterType"),
        Number("MinimumVelocity", "Minimum filter velocity", step.MinimumVelocity)

            .Decimals(1)
            .LabelNamed("MinimumVelocityTxt"),
        Number("MaximumVelocity", "Maximum filter velocity", step.MaximumVelocity)

            .Decimals(1)
            .LabelNamed("MaximumVelocityTxt"),
        Check("SpecifyTraceSpacing", "Specify trace spacing", step.SpecifyTraceSpacing),
        Number("TrueTraceSpacing", "True trace spacing (m or ft)", step.UserTraceSpacing)

            .Decimals(3)
            .LabelNamed("TrueTraceSpacingTxt")
            .EnabledBy("SpecifyTraceSpacing"),
        RadioGroup{
            "Velocity type", step.VelocityType,
            Radio("DoubleSidedType", "Double sided", Step::Sides::Double)
                .Otherwise()
                .Tip("The specified minimum and maximum velocities will be used to create a double-sided, or "
                     "symmetrical F-K filter."),
            Radio("SingleSidedPosType", "Single sided (positive offsets)", Step::Sides::Positive)
                .Tip("The specified minimum and maximum velocities will be used to pass or reject energy "
                     "propagating in the direction of increasingly positive source-to-receiver offset."),
            Radio("SingleSidedNegType", "Single sided (negative offsets)", Step::Sides::Negative)
                .Tip("The specified minimum and maximum velocities will be used to pass or reject energy "
                     "propagating in the direction of increasingly negative source-to-receiver offset.")}
            .Named("velocityType"),
    };
    const Form taper = Column{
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
                  .LabelNamed("AgcLengthTx")
                  .EnabledBy("DoAGC")}
            .Named("AGCWindow"),
    };
    return Row{filter, taper};
}

} // namespace Ui

class SbFKVelocityFilterDlg : public StepDialog
{
public:
    explicit SbFKVelocityFilterDlg(SbFKVelocityFilter& step)
        : StepDialog(step, Ui::SbFKVelocityFilterUi(step))
    {}
};

void SbFKVelocityFilter::EditParameters() { SbFKVelocityFilterDlg(*this).exec(); }
