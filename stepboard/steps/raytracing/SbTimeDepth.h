// Resamples every trace from two-way time to depth, or from depth to two-way time, onto a regular axis.
// The depth of each time follows from a constant velocity or from the linked velocity card, whose
// velocities are taken as average ("smooth") or as interval ("blocky") velocities.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/UnheldSamples.h"
#include "voklib/cards/VelocityFunction.h"

class SbTimeDepth : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class Interpolation { Linear = 101, Quadratic = 102 };

    static const StepInfo Info;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseConstantVelocity = true;
    bool UseBlockyVelocities = false;
    float ConstantVelocity = 7000; ///< Distance units per second.
    float VelocityScalar = 100;
    bool DepthToTime = false;
    float Increment = 10; ///< Of the output: a depth step, or milliseconds.
    int NumberOutputSamples = 1000;
    Interpolation InterpolationType = Interpolation::Quadratic;

    SbTimeDepth() : SbProcessingStep(Info) {}

    bool CanConnect(const KajStep& other) const override;
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override { m_unheld.Report(*this); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// The depth at the trace's place of each two-way time (firstPosition + j)·interval, j counting `depths`.
    void DepthsAt(const SeismicTrace& trace, double firstPosition, float interval,
                  KAJvec<float>& depths) const;

    LinkedCard<VelocityFunction> m_card;
    UnheldSamples m_unheld;
    int m_dimension = 2;
};
