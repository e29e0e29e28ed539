#include "steps/decon/DeconSteps.h"

#include "engine/StepRegistry.h"
#include "steps/decon/SbDeghost.h"
#include "steps/decon/SbFKKShaping.h"
#include "steps/decon/SbQFilter.h"
#include "steps/decon/SbSpecWhite.h"
#include "steps/decon/WienerSteps.h"

void RegisterDeconSteps(StepRegistry& registry)
{
    registry.Add<SbSpikingDecon, SbPredictiveDecon, SbSpikingMultiChannelDecon, SbPredictiveMultiChannelDecon,
                 SbSpecWhite, SbDeghost, SbQFilter, SbFKKShaping>();
}
