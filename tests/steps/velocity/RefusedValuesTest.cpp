/*
 * Tries velocity steps with settings on both sides of their limits. Each Try pairs one step type
 * with a few parameters, and the row adds the text expected from it. The first test expects the
 * full refusal message and the second expects none, so the two tables together fix where a limit
 * lies.
 */
#include "steps/velocity/SbApplyLMO.h"
#include "steps/velocity/SbConstVelStk.h"
#include "steps/velocity/SbMasw.h"
#include "steps/velocity/SbSemblance.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(VelocitySteps, RefuseValuesOutsideTheirRanges)
{
    const Refusal cases[] = {
        {Try<SbSemblance>({{"ApplyStretchMute", true}, {"PercentStretch", -1}}),
         "PercentStretch must be above 0, not -1."},
        {Try<SbSemblance>({{"ApplyStretchMute", true}, {"PercentStretch", 0}}),
         "PercentStretch must be above 0, not 0."},
        {Try<SbMasw>({{"VelocityIncrement", -10}}),
         "VelocityIncrement must be above 0, and with the other two, no more than 100000 trial values, not -10."},
        {Try<SbConstVelStk>({{"LocationIncrement", 0}}),
         "LocationIncrement must be above 0, and with the other two, no more than 1000000 analysis windows on a line, not 0."},
        {Try<SbApplyLMO>({{"LinearMoveoutVelocity", -1}}),
         "Apply Linear Moveout: LinearMoveoutVelocity must be above 0, not -1."},
    };
    ExpectRefused(cases);
}

// Without the stretch mute its limit is read by nothing.
TEST(VelocitySteps, TakeTheValuesBesideTheRefusedOnes)
{
    // PercentStretch 1 is the whole number next to the refused 0. With the mute off, even -1
    // passes, so the check depends on ApplyStretchMute.
    const Taken cases[] = {
        {Try<SbSemblance>({{"ApplyStretchMute", true}, {"PercentStretch", 1}}), ""},
        {Try<SbSemblance>({{"ApplyStretchMute", false}, {"PercentStretch", -1}}), ""},
        {Try<SbApplyLMO>({{"LinearMoveoutVelocity", 1e9}}), ""},
    };
    ExpectTaken(cases);
}
