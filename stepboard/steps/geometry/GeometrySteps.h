// The steps that give traces their geometry, bin them, limit and map their fold and convert their
// coordinates.
#pragma once

class StepRegistry;

void RegisterGeometrySteps(StepRegistry& registry);
