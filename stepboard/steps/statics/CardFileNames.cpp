/*
 * Adds a parameter with the file name of each linked card whose type code is in the given list.
 */
#include "steps/statics/CardFileNames.h"

#include <algorithm>

void AppendCardFileNames(const SbProcessingStep& step, StepParameterList& parameters,
                         std::initializer_list<CardFileName> names)
{
    for (const KajStep* const card : step.GetAuxiliarySteps()) {
        // Cards with other codes are passed over; if a code is listed twice, its first name
        // counts.
        const auto named = std::ranges::find(names, card->GetTypeCode(), &CardFileName::Code);
        if (named != names.end())
            parameters.push_back(
                {.Name = named->Name, .Value = card->GetFileName(), .Type = ParameterType::String});
    }
}
