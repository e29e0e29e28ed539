/*
 * Supplies three form parts for the design window, which the dialogs of the gain analysis steps
 * put together as they need.
 */
#include "steps/amplitude/SbGainAnalysisDlg.h"

#include "steps/amplitude/SbGainAnalysis.h"

namespace Ui {

// The part holds no "UseFixedWindow" control itself; the dialog that includes it has to provide
// one under that name.
Form DesignWindowTimes(SbGainAnalysis& step)
{
    return Column{Number("WindowStart", "Design window start time (ms)", step.WindowStart),
                  Number("WindowStop", "Design window stop time (ms)", step.WindowStop)}
        .EnabledBy("UseFixedWindow");
}

Form DesignOffsetLimit(SbGainAnalysis& step)
{
    return Column{
        Check("LimitOffset", "Offset limit traces in design window", step.LimitOffset)
            .Tip("<p>If checked, the traces in the deconvolution design window are limited by offset.</p>"),
        Column{Number("MinimumOffset", "Minimum offset", step.MinimumOffset),
               Number("MaximumOffset", "Maximum offset", step.MaximumOffset)}
            .EnabledBy("LimitOffset")};
}

// The caller words the velocity label, so it can name the unit. By the formula in the tip, an
// offset of 1200 at a velocity of 2400 shifts the window by 0.5 s, so one from 1000 to 2000 ms
// would run from 1500 to 2500 ms.
Form DesignMoveout(SbGainAnalysis& step, Words velocityLabel)
{
    return Column{Check("ApplyLMO", "Apply linear moveout to design window", step.ApplyLMO)
                      .Tip("<p>If checked, the deconvolution design window follows a linear moveout.  "
                           "The window start time will shift by: delta time = offset/velocity.</p>"),
                  Number("MoveoutVelocity", velocityLabel, step.MoveoutVelocity).EnabledBy("ApplyLMO")};
}

} // namespace Ui
