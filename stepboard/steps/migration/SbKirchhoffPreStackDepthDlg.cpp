/*
 * Builds the parameter dialog of the depth migration: the shared Kirchhoff depth form with a check
 * box for zero samples passed into it. EditParameters shows it and returns when the user closes
 * it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/KirchhoffDepthForm.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"

namespace Ui {

Form SbKirchhoffPreStackDepthUi(SbKirchhoffPreStackDepth& step)
{
    return KirchhoffDepthUi(step, Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros), true,
                            Column{});
}

} // namespace Ui

class SbKirchhoffPreStackDepthDlg : public StepDialog
{
public:
    explicit SbKirchhoffPreStackDepthDlg(SbKirchhoffPreStackDepth& step)
        : StepDialog(step, Ui::SbKirchhoffPreStackDepthUi(step))
    {}
};

void SbKirchhoffPreStackDepth::EditParameters() { SbKirchhoffPreStackDepthDlg(*this).exec(); }
