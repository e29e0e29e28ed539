/*
 * Opens the step's dialog, whose form is an empty column because the step declares no parameters
 * to edit.
 */
#include "steps/geometry/SbNodeGeometry.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbNodeGeometryUi(SbNodeGeometry&) { return Column{}; }

} // namespace Ui

class SbNodeGeometryDlg : public StepDialog
{
public:
    explicit SbNodeGeometryDlg(SbNodeGeometry& step) : StepDialog(step, Ui::SbNodeGeometryUi(step)) {}
};

void SbNodeGeometry::EditParameters() { SbNodeGeometryDlg(*this).exec(); }
