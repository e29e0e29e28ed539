// The steps through which a flow reads and writes SEG-Y data.
#pragma once

class StepRegistry;

void RegisterSeismicFileSteps(StepRegistry& registry);
