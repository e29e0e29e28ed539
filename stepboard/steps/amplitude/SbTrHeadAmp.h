// Combines every sample of a trace with one value of that trace's own header.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/UnheldSamples.h"

class SbTrHeadAmp : public SbProcessingStep
{
public:
    // The numbers are the codes of the Method parameter. InitializeJob tests for 0 to 4, so a new
    // operation has to widen that test as well as the switch in Combine.
    enum class Operation { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Power = 4 };

    static const StepInfo Info;

    Operation Method = Operation::Add;
    TraceHeaderKey TraceHeader = TraceHeaderKey::UserDefined1;

    SbTrHeadAmp() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override { m_unheld.Report(*this); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Combine(std::span<float> samples, float value);

    // Started in InitializeJob, added to by Combine and reported at the end of the data.
    UnheldSamples m_unheld;
};
