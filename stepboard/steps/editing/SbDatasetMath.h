// Combines every trace, sample by sample, with the trace of the same place in the record of the same
// number of a second dataset: sum, difference, product, quotient, or a difference after matching the
// second trace's RMS amplitude to the first's.
#pragma once

#include "steps/editing/AuxiliaryDatasetStep.h"

class SbDatasetMath : public AuxiliaryDatasetStep
{
public:
    enum class Operation {
        Addition = 1,
        Subtraction = 2,
        Multiplication = 3,
        Division = 4,
        AdaptiveSubtraction = 5
    };

    static const StepInfo Info;

    Operation OperatorType = Operation::Addition;

    SbDatasetMath() : AuxiliaryDatasetStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Combine(std::span<float> samples, std::span<const float> auxiliary) const;

    std::vector<float> m_auxiliarySamples;
    std::vector<int> m_partnerFirst; ///< By trace, the partner's sample at the trace's first time.
};
