// The display steps, which show what a processing step passes on, and the display link through which
// a host shows it.
#pragma once

class StepRegistry;

void RegisterDisplaySteps(StepRegistry& registry);
