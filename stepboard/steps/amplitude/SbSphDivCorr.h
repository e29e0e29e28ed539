// Makes up for spherical spreading with one gain curve for all traces: a multiple of a power of 1 + t, t
// being the seconds since the first sample. A velocity card may be linked, but takes no part in the curve.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/TraceAxis.h"

class SbSphDivCorr : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float TimeMultiplier = 1;
    float TimeExponent = 2;
    float VelocityMultiplier = 1;
    float VelocityExponent = 2;
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool DoInverse = false;
    bool UseNormalization = false;

    SbSphDivCorr() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool CheckVelocityCard();
    void MakeGainCurve(const TraceAxis& axis);

    numerics::WorkArray<float> m_gain; ///< On m_gainAxis.
    TraceAxis m_gainAxis;
};
