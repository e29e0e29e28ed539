/*
 * Builds the parameter dialog of the corridor step from the shared corridor fields alone, added to
 * an empty form, and runs it on request.
 */
#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspExtractCorridor.h"
#include "steps/vsp/VspForms.h"

namespace Ui {

Form SbVspExtractCorridorUi(SbVspExtractCorridor& step) { return CorridorFields(step, Form()); }

} // namespace Ui

class SbVspExtractCorridorDlg : public StepDialog
{
public:
    explicit SbVspExtractCorridorDlg(SbVspExtractCorridor& step)
        : StepDialog(step, Ui::SbVspExtractCorridorUi(step))
    {}
};

void SbVspExtractCorridor::EditParameters() { SbVspExtractCorridorDlg(*this).exec(); }
