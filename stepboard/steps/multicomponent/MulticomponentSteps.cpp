/*
 * Hands the registry it is given the eight converted-wave step types, one Add for each, and keeps
 * no state of its own.
 */
#include "steps/multicomponent/MulticomponentSteps.h"

#include "engine/StepRegistry.h"
#include "steps/multicomponent/Sb3CDynamicCCPBinning.h"
#include "steps/multicomponent/SbConstantGammaStacks.h"
#include "steps/multicomponent/SbMcApplyNHNMO.h"
#include "steps/multicomponent/SbMcCcpBinning.h"
#include "steps/multicomponent/SbMcCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcHorizontalRotations.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"

// A further step needs its header included above and an Add of its type here, since the registry
// learns of these steps by type alone.
void RegisterMulticomponentSteps(StepRegistry& registry)
{
    registry.Add<Sb3CDynamicCCPBinning>();
    registry.Add<SbConstantGammaStacks>();
    registry.Add<SbMcApplyNHNMO>();
    registry.Add<SbMcCcpBinning>();
    registry.Add<SbMcHorizontalRotations>();
    registry.Add<SbMcReceiverStatics>();
    registry.Add<SbMcCrookedLineCcpBinning>();
    registry.Add<SbMcDynCrookedLineCcpBinning>();
}
