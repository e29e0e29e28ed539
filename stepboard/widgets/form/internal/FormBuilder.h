// Turns the description of a form into widgets and layouts.
#pragma once

namespace Ui {

class Form;
class LiveForm;

/// Fills the host of `live`, and hands it the fields and the rules.
void BuildForm(const Form& form, LiveForm& live);

} // namespace Ui
