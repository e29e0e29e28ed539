/*
 * Hands the quality steps to the registry that the caller passes in, by class, so the registry
 * needs no list of its own.
 */
#include "steps/quality/QualitySteps.h"

#include "engine/StepRegistry.h"
#include "steps/quality/SbAmpAnalysis.h"
#include "steps/quality/SbAmpSpectrum.h"
#include "steps/quality/SbAutoCorrelation.h"
#include "steps/quality/SbDeadTraceAnalysis.h"
#include "steps/quality/SbDetectTimeBreaks.h"
#include "steps/quality/SbFreqAnalysis.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/quality/SbSignalNoise.h"
#include "steps/quality/SbSourceEnergyEstimation.h"
#include "steps/quality/SbSpectralCompare.h"
#include "steps/quality/SbTraceAnalysisReport.h"

void RegisterQualitySteps(StepRegistry& registry)
{
    // Add takes the class as its template argument, so a further step needs both its include above
    // and a line here; without the line this function does not register it.
    registry.Add<SbAmpAnalysis>();
    registry.Add<SbAmpSpectrum>();
    registry.Add<SbAutoCorrelation>();
    registry.Add<SbDeadTraceAnalysis>();
    registry.Add<SbDetectTimeBreaks>();
    registry.Add<SbFreqAnalysis>();
    registry.Add<SbSignal2NoiseAttribute>();
    registry.Add<SbSignalNoise>();
    registry.Add<SbSourceEnergyEstimation>();
    registry.Add<SbSpectralCompare>();
    registry.Add<SbTraceAnalysisReport>();
}
