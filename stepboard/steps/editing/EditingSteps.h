// The steps that edit traces, headers and datasets.
#pragma once

class StepRegistry;

void RegisterEditingSteps(StepRegistry& registry);
