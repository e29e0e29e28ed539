// Keeps only the corridor of each trace of a VSP record and zeroes the rest; the traces go to a chosen CMP.
#pragma once

#include "steps/vsp/CorridorStep.h"

class SbVspExtractCorridor : public CorridorStep
{
public:
    static const StepInfo Info;

    SbVspExtractCorridor() : CorridorStep(Info) {}

    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
