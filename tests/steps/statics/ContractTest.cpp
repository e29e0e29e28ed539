#include "StaticsSurvey.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/StaticsSteps.h"
#include "support/contract/StepContract.h"

namespace {

/// A defined survey, and cards for the statics.
void LinkStaticsCards(TestJob& job)
{
    job.Project->ChangeSurvey(StaticsLine::Describe);
    job.Flow.Link<SbSrcStatic>({{"FileName", job.Project.Path("Auxiliary/sources.txt")}})
        .Link<SbRcvStatic>({{"FileName", job.Project.Path("Auxiliary/receivers.txt")}});
}

const Settings Window{{"WindowStart", 100}, {"WindowStop", 600}, {"MaximumStatic", 8}};

} // namespace

STEP_CONTRACT(RegisterStaticsSteps, {.Code = 1811, .Parameters = Window, .Complete = LinkStaticsCards},
              {.Code = 1814, .Parameters = Window, .Complete = LinkStaticsCards});
