// The steps that give traces their geometry, bin them, limit and map their fold, convert their
// coordinates, and write the geometry out again.
#pragma once

class StepRegistry;

void RegisterGeometrySteps(StepRegistry& registry);
