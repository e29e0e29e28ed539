// Smooths each record as a panel of traces by samples: along the local structure with the structure
// tensor, or by Tukey diffusion, whose fluxes stop at differences beyond a threshold. The records are
// meant to be slices of a volume.
#pragma once

#include "engine/SbProcessingStep.h"

class SbDiffusionFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool UseEdgePreservingFilter = true;
    float GradientScale = 1;
    float StructureScale = 3;
    int NumberOfIterations = 1;
    bool UseTukey = false;
    float Sigma = 50;
    float Lambda = 50;
    int TukeyIterations = 5;

    SbDiffusionFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool ProcessStructureGradient();
    bool ProcessTukey();
};
