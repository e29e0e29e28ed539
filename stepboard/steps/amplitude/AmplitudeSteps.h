// The steps that gain, balance and analyse amplitudes.
#pragma once

class StepRegistry;

void RegisterAmplitudeSteps(StepRegistry& registry);
