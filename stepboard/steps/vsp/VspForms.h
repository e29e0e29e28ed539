// What the VSP dialogs share: the buttons that exchange values with the project's survey, and the corridor
// fields.
#pragma once

#include "widgets/form/Form.h"

class CorridorStep;
class KajProject;

namespace Ui {

/// Whether the project is there and describes a vertical seismic profile.
bool IsVspProject(const KajProject* project);

/// A labelled tool button of the "Project updates" group.
Form ProjectButton(Words name, Words label, Words labelName, Words icon, const Action& action);

/// The fields of the corridor steps; `duplicates` is the stack's own.
Form CorridorFields(CorridorStep& step, const Form& duplicates);

} // namespace Ui
