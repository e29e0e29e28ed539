// The steps of the catalogue that give no records of their own: a card gives values to the steps linked to
// it, a display shows the records it is given. A walk of the catalogue that holds each step's records to
// others' passes over them, for this reason.
#pragma once

#include "engine/KajStep.h"
#include "steps/catalogue/Catalogue.h"

#include <memory>

/// Why the step of `code` gives no records of its own, or null where it gives them.
inline const char* WhyItGivesNoRecords(int code)
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    if (step->IsDisplayStep())
        return "a display: it shows the records and gives none";
    if (step->GetKind() == StepKind::Auxiliary && !step->GetStateFlag())
        return "a card: it gives values to the steps linked to it, not records";
    return nullptr;
}
