// The steps that take gathers to tau-p and parabolic Radon domains and back, and remove multiples there.
#pragma once

class StepRegistry;

void RegisterRadonTaupSteps(StepRegistry& registry);
