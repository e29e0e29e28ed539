/*
 * Builds the parameter dialog of the f-x noise attenuation step from a column of four number
 * fields, one for each public parameter, and EditParameters runs it modally.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"

namespace Ui {

Form SbFXNoiseAttenuationUi(SbFXNoiseAttenuation& step)
{
    // The label names don't tell what a field holds: TaperLengthTxt stands beside the window
    // length, and the suffixes don't follow the field order.
    return Column{
        Number("WindowLength", "Design window length (ms)", step.WindowLength).LabelNamed("TaperLengthTxt"),
        Number("WindowWidth", "Design window width (traces)", step.WindowWidth)
            .LabelNamed("TaperLengthTxt_2"),
        Number("FilterOrder", "Filter order", step.FilterOrder).LabelNamed("TaperLengthTxt_4"),
        Number("FilterAdaptation", "Filter adaptation (%)", step.FilterAdaptation)
            .LabelNamed("TaperLengthTxt_3"),
    };
}

} // namespace Ui

class SbFXNoiseAttenuationDlg : public StepDialog
{
public:
    explicit SbFXNoiseAttenuationDlg(SbFXNoiseAttenuation& step)
        : StepDialog(step, Ui::SbFXNoiseAttenuationUi(step))
    {}
};

void SbFXNoiseAttenuation::EditParameters() { SbFXNoiseAttenuationDlg(*this).exec(); }
