// Band-limits every trace with recursive Butterworth low-cut and high-cut filters.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Butterworth.h"

#include <array>

class SbBwFilter : public SbProcessingStep
{
public:
    enum class Phase { Zero = 101, Minimum = 102 };

    static const StepInfo Info;

    bool ApplyLowCut = true;
    float LowCutFrequency = 9;
    float LowCutRolloff = 18;
    bool ApplyHighCut = true;
    float HighCutFrequency = 72;
    float HighCutRolloff = 18;
    Phase PhaseType = Phase::Zero;

    SbBwFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    /// A corner above the input's Nyquist frequency is refused.
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

protected:
    explicit SbBwFilter(const StepInfo& info) : SbProcessingStep(info) {}

    void Describe(ParameterTable& table) override;

    template <class Sample>
    void ApplyCuts(std::span<Sample> samples) const
    {
        for (const numerics::ButterworthDesign& cut : m_cuts)
            cut.apply(samples, PhaseType == Phase::Zero);
    }
    /// The zero samples after a trace over which what the cuts move beyond its end dies away to a
    /// thousandth, at most `longest`.
    int DecaySamples(int longest) const;
    /// The zero samples before a trace over which what the low cut's pass back rings before its first
    /// sample dies away to a thousandth, where the high cut's pass forward follows it at zero phase; at
    /// most `longest`.
    int HeadSamples(int longest) const;
    /// Several traces side by side: each gets the bits of ApplyCuts alone.
    void ApplyCuts(std::span<const std::span<float>> traces) const
    {
        numerics::ButterworthDesign::apply_in_turn(m_cuts, traces, PhaseType == Phase::Zero);
    }
    void ApplyCuts(std::span<const std::span<double>> traces) const
    {
        numerics::ButterworthDesign::apply_in_turn(m_cuts, traces, PhaseType == Phase::Zero);
    }

private:
    void WarnOfOddSettings();
    numerics::ButterworthDesign Design(numerics::FilterPass pass, float frequency, float rolloff) const;

    /// The low cut, then the high cut.
    std::array<numerics::ButterworthDesign, 2> m_cuts;
    std::vector<std::span<double>> m_traces;
    /// Each trace with the zeros after it over which the zero-phase filter's pass forward dies away.
    std::vector<std::vector<double>> m_extended;
};
