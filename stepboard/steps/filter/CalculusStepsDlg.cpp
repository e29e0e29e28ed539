/*
 * Shows the modal dialog shared by both steps, with a default-constructed form.
 */
#include "steps/filter/CalculusSteps.h"
#include "steps/kit/StepDialog.h"

void CalculusStep::EditParameters() { StepDialog(*this, Ui::Form()).exec(); }
