#include "steps/radon_taup/RadonDemultiple.h"

#include <cmath>

void AppendHorizonFiles(const KajStep& step, StepParameterList& parameters)
{
    for (const KajStep* linked : step.GetAuxiliarySteps())
        if (linked->GetTypeCode() == HorizonPicksCode)
            parameters.push_back(
                {.Name = "HorizonFile", .Value = linked->GetFileName(), .Type = ParameterType::String});
}

RadonBand RadonBand::Clamped(float nyquist) const
{
    RadonBand band = *this;
    if (band.HighCut > nyquist)
        band.HighCut = 0.5F * nyquist;
    if (band.HighPass >= band.HighCut)
        band.HighPass = 0.75F * band.HighCut;
    if (band.LowPass >= band.HighPass)
        band.LowPass = 0.75F * band.HighPass;
    if (band.LowCut >= band.LowPass)
        band.LowCut = 0.75F * band.LowPass;
    return band;
}

int AutomaticMoveoutCount(float minMoveout, float maxMoveout, float highCut, int traces)
{
    const auto range = static_cast<long long>(std::trunc(maxMoveout - minMoveout));
    const auto cut = static_cast<long long>(std::trunc(highCut));
    const long long count = range * cut * 2 / 1000 + 1;
    return static_cast<int>(std::clamp<long long>(std::max<long long>(count, traces), 2, 100000));
}

const ParabolicRadon& RadonForCount::For(RadonDesign design, int moveouts)
{
    design.Moveouts = moveouts;
    if (!m_radon || !(m_radon->Design() == design))
        m_radon.emplace(design);
    return *m_radon;
}
