// Parts of the dialogs of the QC maps and plots: range fields that show an unset end as empty, the SPS
// range picker, the map scale, the map file, and the display tab, title and colour scale.
#pragma once

#include "widgets/form/Form.h"

class SbDisplayStep;

namespace Ui {

/// A range end with one decimal; empty for the unset value, which an emptied field stores again.
TextBinding RangeEnd(float& member, float unset);
/// The same, but typed text is read as a flow reads it: an emptied field is 0.
TextBinding TypedRangeEnd(float& member, float unset);
/// A text field of a number that may be left empty: Ok refuses a text that a flow would not read as one.
Form NumberOrEmpty(const Form& field, const QString& name, const QString& label);

/// Asks for SPS files, what they hold, and then lets the user pick a pair of their values for the fields
/// `minimum` and `maximum`.
Action PickSpsRange(SbDisplayStep& step, const QString& minimum, const QString& maximum);

/// The "Horizontal range" group of check boxes, each of which clears the other.
Form HorizontalRangeChecks(SbDisplayStep& step);

/// "Map scale", in a DisplayStepDialog, which lets the map grow along the axis that is not fitted.
Form MapScaleGroup(SbDisplayStep& step, bool fitsHorizontally);
/// The same with a scale for the axis that is not fitted.
Form MapScaleGroup(SbDisplayStep& step, const NumberBinding& userScale);

/// "Map outputs": File Browse stores the chosen map file at once, which Cancel keeps.
Form MapFileGroup(SbDisplayStep& step);

Form TitleAndLabel(SbDisplayStep& step);

} // namespace Ui
