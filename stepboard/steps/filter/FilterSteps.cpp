/*
 * Makes the filter steps known to the registry, one Add call for each step class. The class is
 * passed only as a template argument, so its full definition has to be included here;
 * CalculusSteps.h supplies two of them, SbDerivative and SbIntegration.
 */
#include "steps/filter/FilterSteps.h"

#include "engine/StepRegistry.h"
#include "steps/filter/CalculusSteps.h"
#include "steps/filter/SbButterDipFilter.h"
#include "steps/filter/SbBwFilter.h"
#include "steps/filter/SbCoherenceEnhancement.h"
#include "steps/filter/SbConvolution.h"
#include "steps/filter/SbCrossCorrelation.h"
#include "steps/filter/SbGaborDeconvolution.h"
#include "steps/filter/SbNotchFilter.h"
#include "steps/filter/SbQuadratureFilter.h"
#include "steps/filter/SbRickerFilter.h"
#include "steps/filter/SbTVBandpass.h"
#include "steps/filter/SbTVButterworth.h"
#include "steps/filter/SbVelocityGuidedBwFilter.h"
#include "steps/filter/SbVelocityGuidedRejectFilter.h"

// The calls stand in alphabetical order of class name, which makes a missing step easy to spot. A
// new step needs its header above as well as a call here.
void RegisterFilterSteps(StepRegistry& registry)
{
    registry.Add<SbButterDipFilter>();
    registry.Add<SbBwFilter>();
    registry.Add<SbCoherenceEnhancement>();
    registry.Add<SbConvolution>();
    registry.Add<SbCrossCorrelation>();
    registry.Add<SbDerivative>();
    registry.Add<SbGaborDeconvolution>();
    registry.Add<SbIntegration>();
    registry.Add<SbNotchFilter>();
    registry.Add<SbQuadratureFilter>();
    registry.Add<SbRickerFilter>();
    registry.Add<SbTVBandpass>();
    registry.Add<SbTVButterworth>();
    registry.Add<SbVelocityGuidedBwFilter>();
    registry.Add<SbVelocityGuidedRejectFilter>();
}
