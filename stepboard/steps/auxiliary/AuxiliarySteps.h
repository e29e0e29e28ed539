// The steps that name a file of auxiliary data for the processing steps linked to them.
#pragma once

class StepRegistry;

void RegisterAuxiliarySteps(StepRegistry& registry);
