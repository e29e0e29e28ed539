// Every built-in step: the list of the families.
#pragma once

#include "engine/StepRegistry.h"

const StepRegistry& BuiltInSteps();
