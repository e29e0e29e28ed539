/*
 * Resets a step to the starting settings that the QC map and plots share, overwriting what it
 * held.
 */
#include "steps/display/QcMaps.h"

#include "steps/display/SbDisplayStep.h"

namespace QcMaps {

void SetDefaults(SbDisplayStep& step)
{
    step.DisplayCategory = 2;
    step.SNAvgPowHeader = 43;
    step.SNAvgRMSHeader = 44;
    step.SNAvgAbsHeader = 45;
    step.HorizontalAxisKey = 1;
    step.VerticalAxisKey = 2;
    step.ItsReferenceSystem = 0;
    step.ItsScaleType = 0;
    step.VerticalPixels = 960;
    step.HorizontalPixels = 1200;
    step.VerticalScale = 10;
    step.HorizontalScale = 10;
    step.MapScale = 10;
    // Both ends start unset, so RangeEnd shows the fields empty until a range is given.
    step.HorizontalMinimum = SbDisplayStep::UnsetMinimum;
    step.HorizontalMaximum = SbDisplayStep::UnsetMaximum;
    step.SetHorizontalManually = true;
    step.SetHorizontalFromFile = false;
}

} // namespace QcMaps
