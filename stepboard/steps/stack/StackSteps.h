// The steps that mute, stack and sum traces.
#pragma once

class StepRegistry;

void RegisterStackSteps(StepRegistry& registry);
