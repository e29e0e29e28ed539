/*
 * Enters the velocity steps in the registry by type. Every class named below needs its header
 * included here, while the matching header only forward-declares the registry, so callers do not
 * pull in the steps.
 */
#include "steps/velocity/VelocitySteps.h"

#include "engine/StepRegistry.h"
#include "steps/velocity/SbApplyLMO.h"
#include "steps/velocity/SbApplyNHNMO.h"
#include "steps/velocity/SbApplyNMO.h"
#include "steps/velocity/SbConstVelStk.h"
#include "steps/velocity/SbConstantEtaStacks.h"
#include "steps/velocity/SbCreateVelocityField.h"
#include "steps/velocity/SbEtaSemblance.h"
#include "steps/velocity/SbExtractFunctions.h"
#include "steps/velocity/SbInterpolateField.h"
#include "steps/velocity/SbMasw.h"
#include "steps/velocity/SbOffsetDependentLMO.h"
#include "steps/velocity/SbResidualMoveoutAnalysis.h"
#include "steps/velocity/SbResidualMoveoutApplication.h"
#include "steps/velocity/SbSemblance.h"

void RegisterVelocitySteps(StepRegistry& registry)
{
    // A new step takes both an include above and a place in one of these lists.
    registry.Add<SbApplyLMO, SbOffsetDependentLMO, SbApplyNMO, SbApplyNHNMO>();
    registry.Add<SbSemblance, SbEtaSemblance, SbConstVelStk, SbConstantEtaStacks, SbMasw>();
    registry.Add<SbResidualMoveoutAnalysis, SbResidualMoveoutApplication>();
    registry.Add<SbCreateVelocityField, SbExtractFunctions, SbInterpolateField>();
}
