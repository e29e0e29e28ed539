// What the VSP dialogs share: the buttons that exchange the well's values with the project's survey.
#pragma once

#include "widgets/form/Form.h"

class KajProject;

namespace Ui {

/// Whether the project is there and describes a vertical seismic profile.
bool IsVspProject(const KajProject* project);

/// A labelled tool button of the "Project updates" group.
Form ProjectButton(Words name, Words label, Words icon, const Action& action);

} // namespace Ui
