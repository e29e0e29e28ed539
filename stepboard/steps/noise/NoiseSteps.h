// The steps that find and remove noise: spikes, DC levels, reverberations and bursts on single traces.
#pragma once

class StepRegistry;

void RegisterNoiseSteps(StepRegistry& registry);
