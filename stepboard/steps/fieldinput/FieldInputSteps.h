/*
 * Declares the one call that registers the field-input steps.
 */
#pragma once

class StepRegistry;

void RegisterFieldInputSteps(StepRegistry& registry);
