// What the three trace displays (the seismic, stack and near-trace displays) share: the settings that
// say how their traces are drawn, with their defaults and their group of a dialog, and the other groups of
// their dialogs.
#pragma once

#include "widgets/form/Form.h"

class SbDisplayStep;

namespace TraceDisplays {

/// Variable area wiggle, true amplitudes, 24 traces and 4 units a second.
void SetDefaults(SbDisplayStep& step);

} // namespace TraceDisplays

namespace Ui {

struct TraceDisplayWording
{
    const char* GainControl = "AGC";         ///< The third amplitude treatment.
    const char* WindowLabel = "Window (ms)"; ///< Of the gain-control window.
    const char* ExcursionLabel = "TraceExcursionText";
    const char* LabelSuffix = "Tx"; ///< Of the other labels' object names, but that of the horizontal scale.
};

/// The "Display parameters" group: trace type, polarity and orientation, then the scales (their units
/// are shown but not kept), gain and amplitude treatment, excursion and gain-control window.
Form TraceDisplayParameters(SbDisplayStep& step, const TraceDisplayWording& wording = {});

/// The "Display tab" group. Ok keeps the tab's name only while the box is checked (DisplayStepDialog).
Form DisplayTabGroup(SbDisplayStep& step, Words addTip = {}, Words nameTip = {});
/// The "Display color scale" group: "Select" stores the chosen scale at once, which Cancel keeps. With
/// `wheel`, it has the button that creates a colour scale.
Form ColorScaleGroup(SbDisplayStep& step, Words title = "Display color scale", bool wheel = true,
                     Words selectTip = {});
Form DisplayTitleGroup(SbDisplayStep& step);

} // namespace Ui
