// Correlates nodal vibroseis records with their pilot sweep, from a linked pilot dataset or from a trace
// of each record, and declares the geometry keys that nodal recordings carry.
#pragma once

#include "steps/kit/VibroseisCorrelation.h"

class SbFairfieldInput : public VibroseisCorrelationStep
{
public:
    static const StepInfo Info;

    SbFairfieldInput() : VibroseisCorrelationStep(Info, Pilot::PerDataset)
    {
        PilotPort.Matches = AuxiliaryPort::Matching::RecordsByNumber;
    }

    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeCorrelation(table, "OutputTraceLength"); }
};
