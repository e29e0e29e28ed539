// The steps that compute and apply static corrections: datum statics from elevations, first-break
// picking, trim statics and surface-consistent residual statics.
#pragma once

class StepRegistry;

void RegisterStaticsSteps(StepRegistry& registry);
