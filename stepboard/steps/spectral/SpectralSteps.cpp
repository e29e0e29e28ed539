/*
 * Hands the spectral step classes to the caller's registry as template arguments, with no step
 * object and no code or title given here.
 */
#include "steps/spectral/SpectralSteps.h"

#include "engine/StepRegistry.h"
#include "steps/spectral/AnalyticTraceSteps.h"
#include "steps/spectral/BandEnhancement.h"
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "steps/spectral/SbWaveletRecomposition.h"
#include "steps/spectral/SpectralAttributes.h"
#include "steps/spectral/WaveletDecompositions.h"

void RegisterSpectralSteps(StepRegistry& registry)
{
    // The twelve attributes go in through one call with a list of types, while the steps below
    // take a call each. A new class needs its header included above, and is not registered by this
    // function until it is named here.
    registry.Add<SbBandwidth, SbCenterFrequency, SbDominantFrequency, SbPeakPhase, SbKurtosis, SbMeanValue,
                 SbMinValue, SbMaxValue, SbPeakAboveMean, SbRmsFrequency, SbSkewness, SbSpectralVariance>();
    registry.Add<SbBandAid>();
    registry.Add<SbBandwidthEnhancement>();
    registry.Add<SbCohensClass>();
    registry.Add<SbFrequencySlice>();
    registry.Add<SbInstAmplitude>();
    registry.Add<SbInstFrequency>();
    registry.Add<SbInstPhase>();
    registry.Add<SbMatchingPursuit>();
    registry.Add<SbResponsePhase>();
    registry.Add<SbShortTimeFourier>();
    registry.Add<SbStockwell>();
    registry.Add<SbWaveletRecomposition>();
    registry.Add<SbWaveletTransform>();
    registry.Add<SbWigner>();
    registry.Add<SbWindowedWigner>();
}
