// The steps that migrate seismic data in time or depth, by Kirchhoff summation or by wave-equation
// methods, and move stacked data between dips.
#pragma once

class StepRegistry;

void RegisterMigrationSteps(StepRegistry& registry);
