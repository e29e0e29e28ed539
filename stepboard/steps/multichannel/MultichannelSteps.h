// The steps that filter noise across the traces of a record or a volume: median, diffusion, F-K and
// F-X filters.
#pragma once

class StepRegistry;

void RegisterMultichannelSteps(StepRegistry& registry);
