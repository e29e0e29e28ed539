#include "steps/spectral/SpectralSteps.h"

#include "engine/StepRegistry.h"
#include "steps/spectral/AnalyticTraceSteps.h"
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"

void RegisterSpectralSteps(StepRegistry& registry)
{
    registry.Add<SbCohensClass>();
    registry.Add<SbInstAmplitude>();
    registry.Add<SbInstFrequency>();
    registry.Add<SbInstPhase>();
    registry.Add<SbResponsePhase>();
    registry.Add<SbShortTimeFourier>();
    registry.Add<SbStockwell>();
    registry.Add<SbWigner>();
    registry.Add<SbWindowedWigner>();
}
