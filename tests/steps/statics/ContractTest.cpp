/*
 * Puts the statics steps through the common step contract, with settings, a survey and cards for
 * those that need them.
 */
#include "steps/statics/StaticsSteps.h"
#include "support/cards/StaticsSurvey.h"
#include "support/contract/StepContract.h"

namespace {

/// A defined survey, and cards for the statics.
void LinkStaticsCards(TestJob& job)
{
    // Stations get their cards on the survey described here.
    job.Project->ChangeSurvey(StaticsLine::Describe);
    LinkStationCards(job);
}

// Shared by codes 1811 and 1814.
const Settings Window{{"WindowStart", 100}, {"WindowStop", 600}, {"MaximumStatic", 8}};

} // namespace

STEP_CONTRACT(RegisterStaticsSteps, {.Code = 1811, .Parameters = Window, .Complete = LinkStaticsCards},
              {.Code = 1806,
               .DialogJoinsValues = "Ok refuses a floating datum without its midpoint statics file"},
              {.Code = 1814, .Parameters = Window, .Complete = LinkStaticsCards});
