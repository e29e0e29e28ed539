/*
 * Builds the parameter form of the wavefield separation step and opens it as a dialog. The
 * controls are tied to the step's own fields, and the same step goes to the form and to the
 * dialog's base, so no second set of parameters is kept here.
 */
#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"

namespace Ui {

Form SbVspWavefieldSeparationUi(SbVspWavefieldSeparation& step)
{
    using Filter = SbVspWavefieldSeparation::Filter;
    using Subtraction = SbVspWavefieldSeparation::Subtraction;
    // The names given to EnabledBy are those of other controls in this form, so a renamed control
    // needs its dependents changed too; the quantile value waits for both the median and its check
    // box. The button marked Otherwise stands for codes without a button: a stored filter code of
    // 7 shows as the median and a subtraction code of 7 as adaptive, as the step treats them. The
    // output is held in two flags instead of a code.
    return Column{
        RadioGroup{"Filter type", step.FilterMethod,
                   Radio("MovingAverageFilter", "Use moving average filter", Filter::MovingAverage),
                   Radio("MedianFilter", "Use median filter", Filter::Median).Otherwise(),
                   Radio("FKFilter", "UseFK velocity filter", Filter::FK)}
            .Named("groupBox"),
        Number("WindowSamples", "Filter length (number of levels)", step.WindowSamples)
            .LabelNamed("WindowSamplesTx")
            .EnabledBy("MedianFilter"),
        Check("UseQuantileMethod", "Use quantile for median application", step.UseQuantileMethod)
            .EnabledBy("MedianFilter"),
        Number("QuantileValue", "Quantile value", step.QuantileValue)
            .LabelNamed("QuantileValueTxt")
            .EnabledBy(AllOf({"MedianFilter", "UseQuantileMethod"})),
        Number("MinVelocity", "Minimum velocity", step.MinVelocity)
            .LabelNamed("MinVelocityTxt")
            .EnabledBy("FKFilter"),
        Number("MaxVelocity", "Maximum velocity", step.MaxVelocity)
            .LabelNamed("MaxVelocityTxt")
            .EnabledBy("FKFilter"),
        RadioGroup{"Subraction ", step.SubtractionMethod,
                   Radio("StandardSubtraction", "Subtraction ", Subtraction::Standard),
                   Radio("AdaptiveSubtraction", "Adaptive subtraction ", Subtraction::Adaptive).Otherwise()}
            .Named("groupBox_2"),
        Group{"Output", FlagRadio("Downgoing", "Downgoing wave field", step.Downgoing),
              FlagRadio("Upgoing", "Upgoing wave field", step.Upgoing)}
            .Named("groupBox_3"),
    };
}

} // namespace Ui

class SbVspWavefieldSeparationDlg : public StepDialog
{
public:
    explicit SbVspWavefieldSeparationDlg(SbVspWavefieldSeparation& step)
        : StepDialog(step, Ui::SbVspWavefieldSeparationUi(step))
    {}
};

// The dialog is a temporary that lasts until exec() returns, so its reference to the step cannot
// outlive the step.
void SbVspWavefieldSeparation::EditParameters() { SbVspWavefieldSeparationDlg(*this).exec(); }
