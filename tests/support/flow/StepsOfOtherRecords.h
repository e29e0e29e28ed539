// The steps of the catalogue that a walk of it, running each step on the records of plain traces that the
// walk gives it and holding its output records to others', cannot run for what the step is: those that give
// no records of their own, the inputs that read their records from elsewhere, the outputs that write them to
// files of their own, the steps that take records of another kind, and those that a job cannot hold. Each
// walk passes over them for this reason, and keeps a table of its own for the rest.
#pragma once

#include "steps/catalogue/Catalogue.h"
#include "steps/spectral/SpectralAttributes.h"
#include "support/flow/StepsOfNoRecords.h"

#include <algorithm>
#include <memory>

namespace StepsOfOtherRecords {

struct Reason
{
    int Code;
    const char* Why;
};

constexpr const char* Input = "an input: it reads its records from a file, a folder, a drive or a peer";
constexpr const char* Output = "an output: it writes the records to files of its own";

/// The steps whose reason follows from their code alone: the inputs, the outputs, and those that hand their
/// records on elsewhere or compute nothing.
inline constexpr Reason ByCode[] = {
    {1312, Input},
    {1314, Input},
    {1316, Input},
    {1317, Input},
    {1321, Input},
    {1322, Input},
    {1323, Input},
    {1326, Input},
    {1327, Input},
    {1329, Input},
    {1330, Input},
    {1306, Output},
    {1307, Output},
    {1308, Output},
    {1315, Output},
    {1325, Output},
    {1328, Output},
    {1331, Output},
    {420, "it hands each record on to a display, to be shown, and gives no output of its own"},
    {1603, "it computes nothing: a job with it is refused"},
};

} // namespace StepsOfOtherRecords

/// Why a walk of the catalogue over records of plain traces passes over the step of `code` for what the step
/// is, or null where it runs the step or keeps a reason of its own for it.
inline const char* WhyAWalkPassesItOver(int code)
{
    if (const char* why = WhyItGivesNoRecords(code))
        return why;
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    if (dynamic_cast<const SpectralAttributeStep*>(step.get()))
        return "it takes spectrally decomposed records";
    const auto* known =
        std::ranges::find(StepsOfOtherRecords::ByCode, code, &StepsOfOtherRecords::Reason::Code);
    return known == std::end(StepsOfOtherRecords::ByCode) ? nullptr : known->Why;
}
