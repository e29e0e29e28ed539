// The steps that apply moveout, scan for velocities, and build and read velocity fields.
#pragma once

class StepRegistry;

void RegisterVelocitySteps(StepRegistry& registry);
