// The steps that keep decomposed data as frequency cubes, maps and gathers, and that make model data.
#pragma once

class StepRegistry;

void RegisterFrequencyDataSteps(StepRegistry& registry);
