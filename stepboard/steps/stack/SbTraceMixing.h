// Replaces every trace by a weighted sum of itself and its neighbours in the record. At the record's ends the
// missing neighbours are left out, and the other weights stay as they are.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

class SbTraceMixing : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int NumberOfTraces = 3;
    bool NormalizeWeights = false;
    std::vector<float> Weights{1, 1, 1};

    SbTraceMixing() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    std::vector<float> m_weights;
    numerics::WorkArray<float> m_sum;
};
