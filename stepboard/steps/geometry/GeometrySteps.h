// The steps that give traces their field geometry, bin them, and write it out again.
#pragma once

class StepRegistry;

void RegisterGeometrySteps(StepRegistry& registry);
