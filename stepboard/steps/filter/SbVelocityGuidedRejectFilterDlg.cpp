/*
 * Builds the parameter form of the velocity-guided reject filter, checks what is typed into it and
 * runs it as a modal dialog. The check looks the values up by the control names that the form
 * gives them, so a name changed in one has to change in the other.
 */
#include "steps/filter/SbVelocityGuidedRejectFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbVelocityGuidedRejectFilterUi(SbVelocityGuidedRejectFilter& step)
{
    return Column{
        Group{"Noise reject spatial filter",
              Number("ApparentVelocity", "Apparent velocity", step.ApparentVelocity)
                  .LabelNamed("ApparentVelocityTxt"),
              Number("PcentNyq", "Low cut spatial freq %  Nyquist", step.PcentNyq).LabelNamed("PcentNyqTxt"),
              Number("DBperOctave", "Reject dB/octave", step.DBperOctave).LabelNamed("DBperOctaveTxt")}
            .Named("FilterGroup")};
}

} // namespace Ui

class SbVelocityGuidedRejectFilterDlg : public StepDialog
{
public:
    explicit SbVelocityGuidedRejectFilterDlg(SbVelocityGuidedRejectFilter& step)
        : StepDialog(step, Ui::SbVelocityGuidedRejectFilterUi(step))
    {}

private:
    // Keeps the same open ranges as the step's Describe: 0 and 100 percent are both refused, 50
    // gives a corner of pi/2. The velocity must not be 0 because Moveout divides by it.
    bool CheckValues() override
    {
        const double percent = Value("PcentNyq");
        const double rolloff = Value("DBperOctave");
        return NoneApplies({
            {Value("ApparentVelocity") <= 0, "The specified Apparent Velocity must be greater than zero.\n"},
            {percent <= 0 || percent >= 100,
             "The specified spatial low cut frequency % must be greater than zero and less than 100.\n"},
            {rolloff <= 0,
             "The specified radial domain frequency filter fall-off rate must be greater than zero.\n"},
        });
    }
};

void SbVelocityGuidedRejectFilter::EditParameters() { SbVelocityGuidedRejectFilterDlg(*this).exec(); }
