// The time-frequency decompositions and the attributes of the analytic trace.
#pragma once

class StepRegistry;

void RegisterSpectralSteps(StepRegistry& registry);
