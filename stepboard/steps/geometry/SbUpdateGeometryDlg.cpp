/*
 * Opens a dialog with one choice, whether traces without a relation are killed; the relation card
 * is not chosen in this form.
 */
#include "steps/geometry/SbUpdateGeometry.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbUpdateGeometryUi(SbUpdateGeometry& step)
{
    return Column{Check("KillUndefined", "Kill undefined traces and records", step.KillUndefinedTraces)};
}

} // namespace Ui

class SbUpdateGeometryDlg : public StepDialog
{
public:
    explicit SbUpdateGeometryDlg(SbUpdateGeometry& step) : StepDialog(step, Ui::SbUpdateGeometryUi(step)) {}
};

void SbUpdateGeometry::EditParameters() { SbUpdateGeometryDlg(*this).exec(); }
