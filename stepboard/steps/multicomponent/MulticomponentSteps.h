// The steps of converted-wave processing: component rotation, PS moveout and stacks, conversion-point
// binning and receiver statics.
#pragma once

class StepRegistry;

void RegisterMulticomponentSteps(StepRegistry& registry);
