// The file names of the card steps linked to a statics step, which it writes after its parameters for
// the reader's information. They are never read back: the cards open from the card steps themselves.
#pragma once

#include "engine/SbProcessingStep.h"

#include <initializer_list>

struct CardFileName
{
    int Code;         ///< Of the card step.
    const char* Name; ///< Of the parameter.
};

void AppendCardFileNames(const SbProcessingStep& step, StepParameterList& parameters,
                         std::initializer_list<CardFileName> names);
