// The steps that measure the quality of field records: amplitude and frequency attributes into headers,
// spectra and autocorrelations as traces, and signal-to-noise ratios.
#pragma once

class StepRegistry;

void RegisterQualitySteps(StepRegistry& registry);
