// The displays that show one value per map location or plotted point rather than traces.
#pragma once

#include "steps/display/SbDisplayStep.h"

class SbRealTimeAttribute : public SbDisplayStep
{
public:
    /// Of the SPS file chooser, and the caption of the check box that initialises locations from SPS
    /// files; empty in steps without such locations.
    QString SpsFileFilter;
    QString InitializeFromSpsText;

protected:
    using SbDisplayStep::SbDisplayStep;
};
