// The steps that process vertical seismic profiles.
#pragma once

class StepRegistry;

void RegisterVspSteps(StepRegistry& registry);
