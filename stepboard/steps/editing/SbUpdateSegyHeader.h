// Replaces the text header that the dataset carries by the lines of a text file, so that a SEG-Y output
// further down the segment writes that text. The records pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"

class SbUpdateSegyHeader : public SbProcessingStep
{
public:
    static const StepInfo Info;

    SbUpdateSegyHeader() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override { return true; }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
