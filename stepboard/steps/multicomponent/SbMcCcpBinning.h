// Bins every live converted-wave trace by its asymptotic conversion point for a constant gamma: the CMP
// line and location of a regular line or grid. The samples pass unchanged, and the output describes the
// grid.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/KilledTraces.h"
#include "steps/multicomponent/CcpGrid.h"

class SbMcCcpBinning : public SbProcessingStep
{
public:
    static const StepInfo Info;

    CcpGrid Grid;
    float Gamma = 2;

    SbMcCcpBinning() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    BinPosition NumbersOf(const SeismicTrace& trace) const;

    BinGrid m_grid;
    KilledTraces m_killed;
};
