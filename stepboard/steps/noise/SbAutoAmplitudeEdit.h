// Marks dead the traces whose RMS amplitude departs too far from the mean RMS of the traces around them.
// Samples pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbAutoAmplitudeEdit : public SbProcessingStep
{
public:
    static const StepInfo Info;
    /// Dead, for its amplitude.
    static constexpr int MarkedTraceType = 34;

    int NumberOfTracesAverage = 7;
    int PercentageAmpChange = 50;
    bool KillLowAmplitudeTraces = true;
    bool KillHighAmplitudeTraces = false;
    bool KillHighAndLowAmplitudeTraces = false;

    SbAutoAmplitudeEdit() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Judge(int trace, float average);

    std::vector<float> m_rms;
};
