/*
 * Describes the parameter form of the inverse step, checks its values and opens it. The form gives
 * its controls names, and the click handlers and the checks find them by those names, so a control
 * that is renamed in the form has to be renamed there too. The checks compare the four corner
 * frequencies with their neighbours and hold the pre-whitening to a fixed range.
 */
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/BandpassForm.h"
#include "steps/radon_taup/SbTauPInverse.h"

namespace Ui {

Form SbTauPInverseUi(SbTauPInverse& step)
{
    // Makes a click handler that keeps its own copy of the percentage, because it runs after this
    // function has returned. It writes to the control, so a value typed earlier gives way on a
    // click: 2 for linear, 0.25 for parabolic.
    const auto preWhitening = [](double percent) {
        return [percent](Controls& controls) { controls.SetValue("PercentPreWhiten", percent); };
    };
    return Column{
        RadioGroup{"Type of Tau-P transform", step.ParabolicTransform,
                   Radio("LinearTransform", "Linear", 0).OnClick(preWhitening(2)),
                   Radio("ParabolicTransform", "Parabolic", 1).Otherwise().OnClick(preWhitening(0.25))}
            .Named("TransformType"),
        RadioGroup{"Output data offsets", step.SeismicPort.InUse,
                   Radio("OriginalOffsets", "Original t-x data offsets", 1).Otherwise(),
                   Radio("RegularOffsets", "Regular offsets ", 0)}
            .Named("groupOffsetsSpec"),
        BandpassGroup(step.FilterLowCut, step.FilterLowPass, step.FilterHighPass, step.FilterHighCut),
        Number("PercentPreWhiten", "Percent pre-whitening", step.PercentPreWhiten),
    };
}

} // namespace Ui

class SbTauPInverseDlg : public StepDialog
{
public:
    explicit SbTauPInverseDlg(SbTauPInverse& step) : StepDialog(step, Ui::SbTauPInverseUi(step)) {}

private:
    bool CheckValues() override
    {
        const auto lowCut = Value<float>("FilterLowCut");
        const auto lowPass = Value<float>("FilterLowPass");
        const auto highPass = Value<float>("FilterHighPass");
        const auto preWhitening = Value<float>("PercentPreWhiten");
        return NoneApplies({
            {lowCut < 0, "The specified Low Cut Frequency must be greater than zero.\n"},
            {lowCut > lowPass,
             "The specified Low Pass Frequency must be greater than the Low Cut Frequency.\n"},
            {lowPass > highPass,
             "The specified High Pass Frequency must be greater than the Low Pass Frequency.\n"},
            {highPass > Value<float>("FilterHighCut"),
             "The specified High Cut Frequency must exceed the High Pass Frequency.\n"},
            {preWhitening < 0 || preWhitening > 50,
             "The specified PreWhitening must be greater than zero and less than 50%.\n"},
        });
    }
};

// The dialog is a temporary that lives until exec returns.
void SbTauPInverse::EditParameters() { SbTauPInverseDlg(*this).exec(); }
