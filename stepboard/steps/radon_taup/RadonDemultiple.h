// What the two Radon demultiple steps share: the horizon port that they keep for the flow, and the run
// values that their parameters give.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/radon_taup/ParabolicRadon.h"

#include <optional>

/// The type code of the horizon-picks card step.
inline constexpr int HorizonPicksCode = 207;

/// The file names of the linked horizon steps, written as "HorizonFile" and never read back.
void AppendHorizonFiles(const KajStep& step, StepParameterList& parameters);

struct RadonBand
{
    float LowCut, LowPass, HighPass, HighCut;

    /// A high cut above the Nyquist frequency becomes half of it; then each corner that does not lie below
    /// the next becomes three quarters of it.
    RadonBand Clamped(float nyquist) const;
};

/// The moveouts of a record: as given, or from the moveout range and the high cut, at least the traces.
int AutomaticMoveoutCount(float minMoveout, float maxMoveout, float highCut, int traces);

/// The transform of a record's design, made again only when that changes.
class RadonForCount
{
public:
    const ParabolicRadon& For(RadonDesign design, int moveouts);

private:
    std::optional<ParabolicRadon> m_radon;
};
