#include "steps/kit/SbApplyMute.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Of the early, surgical and tail mute card steps.
constexpr std::array MuteCardCodes{203, 313, 314};

} // namespace

void SbApplyMute::Describe(ParameterTable& table)
{
    table.Add("UsesVelocity", UsesVelocity, "mute at a constant velocity; not for the surgical mute");
    table.Add("UseMuteFile", MutePort, "a mute card is linked");
    DescribeVelocityAndTaper(table);
}

void SbApplyMute::DescribeVelocityAndTaper(ParameterTable& table)
{
    table.Add("VelocityofMute", VelocityofMute, "the constant velocity, offset units per second")
        .Above(0)
        .CheckedIf(UsesVelocity);
    table.Add("TaperType", TaperType, "shape of the ramps: 0 Hanning, 1 Hamming, 2 Blackman, 3 no taper")
        .OneOf({numerics::WindowShape::Hanning, numerics::WindowShape::Hamming,
                numerics::WindowShape::Blackman, numerics::WindowShape::Zero});
    table.Add("TaperLength", TaperLength, "length of a ramp, samples; it lies inside the muted zone")
        .AtLeast(0);
    table.Add("OffsetScaler", OffsetScaler, "no effect");
    table.Add("MuteInterpolation", MuteInterpolation, "no effect: a card is always interpolated");
}

void SbApplyMute::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (std::ranges::count(MuteCardCodes, cardStep->GetTypeCode()) > 0)
            parameters.push_back({"MuteFileName", cardStep->GetFileName(), ParameterType::String});
    }
}

bool SbApplyMute::PrepareGate()
{
    m_gate = MuteGate(TaperType, TaperLength);
    return true;
}

int SbApplyMute::SampleAtVelocity(const SeismicTrace& trace) const
{
    return numerics::truncate_to(std::abs(trace.Header.Offset) * 1000.0 / VelocityofMute / SampleInterval());
}

int SbApplyMute::SampleAtTime(float milliseconds) const
{
    return SampleInTrace(milliseconds, SampleInterval(), SamplesPerTrace());
}
