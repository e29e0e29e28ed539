// The steps that trace rays into traveltime tables, datum records with them and convert between time
// and depth.
#pragma once

class StepRegistry;

void RegisterRaytracingSteps(StepRegistry& registry);
