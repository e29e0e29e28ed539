/*
 * Builds the form of the amplitude-versus-angle step and runs it as a dialog over that step. The
 * method controls are its own, while the angle and velocity groups come from AngleGroups.
 */
#include "steps/amplitude/SbAmpVsAngle.h"
#include "steps/amplitude/SbAngleAnalysisDlg.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbAmpVsAngleUi(SbAmpVsAngle& step)
{
    using enum SbAmpVsAngle::Approximation;
    // The exponent can be edited only while Aki and Richards is selected.
    return Column{
        RadioGroup{"Method", step.ZoeppritzApproximation,
                   Row{Radio("Shuey", "Shuey", Shuey),
                       Radio("AkiRichards", "Aki and Richards", AkiAndRichards).Otherwise()},
                   Number("GardnerExponent", "Gardner exponent", step.GardnerExponent)
                       .Decimals(1)
                       .EnabledBy("AkiRichards")},
        AngleGroups(step),
    };
}

} // namespace Ui

class SbAmpVsAngleDlg : public StepDialog
{
public:
    explicit SbAmpVsAngleDlg(SbAmpVsAngle& step) : StepDialog(step, Ui::SbAmpVsAngleUi(step)) {}
};

void SbAmpVsAngle::EditParameters() { SbAmpVsAngleDlg(*this).exec(); }
