#include "steps/velocity/EtaScanStep.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>

void EtaScanStep::DescribePorts(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.AddPort(MutePort);
}

void EtaScanStep::DescribeEtaLimits(ParameterTable& table)
{
    table.Add("FirstEtaValue", FirstEtaValue, "first trial eta");
    table.Add("LastEtaValue", LastEtaValue, "upper end of the trial etas");
}

void EtaScanStep::DescribeVelocity(ParameterTable& table)
{
    table.Add("UseCardVelocity", VelocityPort.InUse, "take RMS velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, "the dialog's choice; no effect");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; no effect");
    table.Add("ConstantVelocityValue", ConstantVelocityValue,
              "velocity without a card, offset units per second");
    table.Add("VelocityScalarValue", VelocityScalarValue, "not applied");
}

void EtaScanStep::DescribeStretchMute(ParameterTable& table, const QString& percentName,
                                      const QString& taperName)
{
    table.Add("ApplyStretchMute", ApplyStretchMute, "mute where the stretch exceeds " + percentName);
    table.Add(percentName, PercentStretch, "stretch limit, whole percent");
    table.Add(taperName, TaperLength, "length of the mute's ramp, samples");
}

void EtaScanStep::DescribeInterpolation(ParameterTable& table)
{
    table.Add("UseLinearInterpolation", UseLinearInterpolation, "interpolate linearly, not quadratically");
    table.Add("UseQuadraticInterpolation", UseQuadraticInterpolation, "the dialog's choice; no effect");
}

bool EtaScanStep::Meets(std::initializer_list<Requirement> requirements)
{
    const auto* const unmet = std::ranges::find(requirements, false, &Requirement::IsMet);
    if (unmet == requirements.end())
        return true;
    Console()->Message(unmet->Complaint);
    return FailJob();
}

bool EtaScanStep::CheckEtaRange()
{
    return Meets({
        {FirstEtaValue < LastEtaValue, "\n ERROR: The first eta must be smaller than the last eta value \n"},
        {EtaIncrement > 0, "\n ERROR: Eta increment value must be greater than zero \n"},
    });
}

bool EtaScanStep::CheckStretchMute()
{
    return !ApplyStretchMute ||
           Meets({
               {TaperLength > 0, "\n ERROR: Taper length value must be greater than zero \n"},
               {PercentStretch > 0, "\n ERROR: Mute percentage must be greater than zero \n"},
           });
}

bool EtaScanStep::InitializeEtaScan(Design design)
{
    using enum numerics::MoveoutInterpolation;
    design.Trials = {FirstEtaValue, LastEtaValue, EtaIncrement};
    design.TrialName = "eta";
    design.Amplitudes = UseRelativeAmplitude ? ScanAmplitudes::Relative : ScanAmplitudes::True;
    design.Moveout = {ApplyStretchMute, numerics::truncate_to(PercentStretch), TaperLength,
                      UseLinearInterpolation ? Linear : Quadratic};

    m_times = numerics::MoveoutTimes(SamplesPerTrace(), SampleInterval());
    return m_velocity.Initialize(*this, VelocityPort, ConstantVelocityValue, InputData().Dimension) &&
           InitializeScan(design, MutePort);
}

void EtaScanStep::ScanEtas()
{
    if (m_velocity.MoveTo(LeadTrace()))
        m_times.set_velocities(m_velocity.Values());
    ScanGather([this](float offset, float eta) { return m_times.nonhyperbolic(offset, eta); });
}
