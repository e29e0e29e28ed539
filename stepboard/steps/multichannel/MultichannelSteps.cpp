/*
 * Enters the multichannel step types in the registry that the caller passes in, one Add for each.
 * Add receives a type and no object, so whatever the registry learns of a step has to come from
 * its class, and the class must be fully defined here. A new step of this group therefore takes
 * both an include and an Add line; with the include alone it compiles but isn't entered by this
 * function.
 */
#include "steps/multichannel/MultichannelSteps.h"

#include "engine/StepRegistry.h"
#include "steps/multichannel/Sb2DDampedLeastSquares.h"
#include "steps/multichannel/Sb2DMedianFilter.h"
#include "steps/multichannel/Sb3DDiffusionFilter.h"
#include "steps/multichannel/Sb3DMedianFilter.h"
#include "steps/multichannel/SbDiffusionFilter.h"
#include "steps/multichannel/SbFKFilter.h"
#include "steps/multichannel/SbFKSpectrum.h"
#include "steps/multichannel/SbFKVelocityFilter.h"
#include "steps/multichannel/SbFXDeconvolution.h"
#include "steps/multichannel/SbFXMedianFilter.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "steps/multichannel/SbFXYMedianFilter.h"
#include "steps/multichannel/SbFootprintFilter.h"
#include "steps/multichannel/SbHorizontalMedianFilter.h"

void RegisterMultichannelSteps(StepRegistry& registry)
{
    registry.Add<Sb2DDampedLeastSquares>();
    registry.Add<Sb2DMedianFilter>();
    registry.Add<Sb3DDiffusionFilter>();
    registry.Add<Sb3DMedianFilter>();
    registry.Add<SbDiffusionFilter>();
    registry.Add<SbFKFilter>();
    registry.Add<SbFKSpectrum>();
    registry.Add<SbFKVelocityFilter>();
    registry.Add<SbFXDeconvolution>();
    registry.Add<SbFXMedianFilter>();
    registry.Add<SbFXNoiseAttenuation>();
    registry.Add<SbFXYMedianFilter>();
    registry.Add<SbFootprintFilter>();
    registry.Add<SbHorizontalMedianFilter>();
}
