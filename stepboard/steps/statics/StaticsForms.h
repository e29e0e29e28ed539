// Parts of the dialogs of the surface-consistent statics steps.
#pragma once

#include "widgets/form/Form.h"

namespace Ui {

/// The three exclusive choices of a pilot; the fixed window is the one that the window fields serve.
Form PilotChoices(const NumberBinding& seismicPilot, bool& windowDefinition, bool& fixedWindow);

/// Whether a term is computed and smoothed, and over what radius.
struct TermChoice
{
    const char* Compute;
    const char* ComputeText;
    const char* ComputeLabel;
    const char* Smooth;
    const char* SmoothText;
    const char* Radius;
    const char* RadiusText;
};
Form TermRows(const TermChoice& names, const NumberBinding& compute, bool& smooth, float& radius);

} // namespace Ui
