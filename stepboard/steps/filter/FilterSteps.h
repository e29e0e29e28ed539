// The steps that filter traces in frequency and time.
#pragma once

class StepRegistry;

void RegisterFilterSteps(StepRegistry& registry);
