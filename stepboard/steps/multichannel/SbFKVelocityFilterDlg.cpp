/*
 * Lays out the parameter dialog of the velocity fan filter and opens it. SbFKVelocityFilterUi
 * builds two parts from the step's fields, the fan's settings and the taper with the AGC, and
 * joins them in a row. EditParameters runs a temporary dialog made from that form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/FkFilterForms.h"
#include "steps/multichannel/SbFKVelocityFilter.h"

namespace Ui {

Form SbFKVelocityFilterUi(SbFKVelocityFilter& step)
{
    using Step = SbFKVelocityFilter;
    // The form sets no order between the two velocities; the step's Describe is where the minimum
    // is required to lie below the maximum. Double sided, marked Otherwise, is also the step's
    // initial velocity type.
    const Form filter = Column{
        FkFilterType(step.FilterType),
        Number("MinimumVelocity", "Minimum filter velocity", step.MinimumVelocity)
            .LabelNamed("MinimumVelocityTxt"),
        Number("MaximumVelocity", "Maximum filter velocity", step.MaximumVelocity)
            .LabelNamed("MaximumVelocityTxt"),
        FkTraceSpacing("True trace spacing (m or ft)", step.SpecifyTraceSpacing, step.UserTraceSpacing),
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
    // The FK mute filter's dialog calls the same helper with other names for the group and the
    // length label, so the names given here belong to this dialog alone.
    const Form taper = FkTaperAndAgc(step.TaperType, step.TaperLength, step.DoAGC, step.AgcLength,
                                     {.Group = "AGCWindow", .LengthLabel = "AgcLengthTx"});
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
