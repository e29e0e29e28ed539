// Convolves every trace with the first trace of a linked dataset, whose largest sample is taken as lag zero.
#pragma once

#include "steps/filter/LinearConvolver.h"
#include "steps/filter/PilotTraceStep.h"

class SbConvolution : public PilotTraceStep
{
public:
    static const StepInfo Info;

    SbConvolution() : PilotTraceStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    LinearConvolver m_convolver;
};
