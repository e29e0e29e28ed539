// Bins converted-wave traces of a crooked 2-D line by their asymptotic conversion points for a constant
// gamma: each live trace takes the number and, if asked, the coordinates of the nearest location of the
// resampled line. Traces farther than the line width from the line are left out, as are dead ones.
#pragma once

#include "steps/kit/CrookedLine.h"

class SbMcCrookedLineCcpBinning : public SbProcessingStep
{
public:
    static const StepInfo Info;

    CrookedLineParameters Line;
    float ConstantGamma = 2;

    SbMcCrookedLineCcpBinning() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    CrookedLine m_line;
};
