/*
 * Builds the parameter form of the 3-D pre-stack depth migration by adding one field, the scale of
 * the anti-alias cut-off, to the shared Kirchhoff depth form, and opens it in a dialog bound to
 * the step.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/KirchhoffDepthForm.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"

namespace Ui {

Form Sb3DKirchhoffPreStackDepthUi(Sb3DKirchhoffPreStackDepth& step)
{
    return KirchhoffDepthUi(step, Column{}, false,
                            Number("SpacialScale", "Spatial freq. scale factor (%)", step.SpacialScale)
                                .LabelNamed("SpacialScaleTxt"));
}

} // namespace Ui

class Sb3DKirchhoffPreStackDepthDlg : public StepDialog
{
public:
    explicit Sb3DKirchhoffPreStackDepthDlg(Sb3DKirchhoffPreStackDepth& step)
        : StepDialog(step, Ui::Sb3DKirchhoffPreStackDepthUi(step))
    {}
};

void Sb3DKirchhoffPreStackDepth::EditParameters() { Sb3DKirchhoffPreStackDepthDlg(*this).exec(); }
