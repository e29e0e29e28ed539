#include "steps/quality/QualitySteps.h"

#include "engine/StepRegistry.h"
#include "steps/quality/SbAmpAnalysis.h"
#include "steps/quality/SbFreqAnalysis.h"

void RegisterQualitySteps(StepRegistry& registry)
{
    registry.Add<SbAmpAnalysis>();
    registry.Add<SbFreqAnalysis>();
}
