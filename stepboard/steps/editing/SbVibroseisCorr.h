// Correlates vibroseis records with their pilot sweep; see VibroseisCorrelationStep.
#pragma once

#include "steps/kit/VibroseisCorrelation.h"

class SbVibroseisCorr : public VibroseisCorrelationStep
{
public:
    static const StepInfo Info;

    SbVibroseisCorr() : VibroseisCorrelationStep(Info, Pilot::FromRecord)
    {
        // Assigned in the body because a constructor's initializer list cannot name a base class's
        // member. The linked dataset's records are matched by their number.
        PilotPort.Matches = AuxiliaryPort::Matching::RecordsByNumber;
    }

    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeCorrelation(table, "OuputTraceLength"); }
};
