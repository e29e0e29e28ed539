// Replaces the samples of every trace by one of eleven formulas with two constants a and b.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/UnheldSamples.h"

class SbTraceSampleMath : public SbProcessingStep
{
public:
    enum class Formula {
        SignedPower = 0,   ///< sgn(x) |x|^a + b
        UnsignedPower = 1, ///< |x|^a + b
        LinearGain = 2,    ///< a x + b
        ShiftedGain = 3,   ///< a (x + b)
        Logarithm = 4,     ///< sgn(x) ln |a x + b|
        Exponential = 5,   ///< exp(a x + b)
        Difference = 6,    ///< x[t+1] - x[t]
        NeighbourSum = 7,  ///< x[t+1] + x[t]
        RunningSum = 8,    ///< y[t-1] + x[t], from y[0] = 0
        Magnitude = 9,     ///< |x|
        RemoveAverage = 10 ///< x less the record's average live trace
    };

    static const StepInfo Info;

    Formula OperationType = Formula::SignedPower;
    float OperatorA = 0;
    float OperatorB = 0;

    SbTraceSampleMath() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override;
    bool ProcessRecord() override;
    void EndOfData() override { m_unheld.Report(*this); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Apply(std::span<double> samples) const;
    void AverageLiveTraces();
    QString WhyUnheld() const;

    std::vector<double> m_average;
    UnheldSamples m_unheld;
};
