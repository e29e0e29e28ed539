// The steps that deconvolve traces and shape their wavelet.
#pragma once

class StepRegistry;

void RegisterDeconSteps(StepRegistry& registry);
