// What the two scans over constant velocities share: their range, mutes and amplitudes, and the moveout.
#pragma once

#include "numerics/MoveoutTimes.h"
#include "steps/kit/ScanStep.h"

class VelocityScanStep : public ScanStep
{
public:
    float FirstVelocity = 1500;
    float LastVelocity = 4500;
    float VelocityIncrement = 100;
    AuxiliaryPort MutePort = MoveoutKernel::MutePort();
    MoveoutParameters Moveout;
    ScanAmplitudes AmplitudeType = ScanAmplitudes::True;

protected:
    using ScanStep::ScanStep;

    void DescribeVelocities(ParameterTable& table);
    void DescribeMoveout(ParameterTable& table, const QString& cardMuteMeaning);

    /// Without a semblance length the panels are stacks.
    bool InitializeVelocityScan(DatasetKind kind, TrialValues::Counting counting,
                                std::optional<float> semblanceLength = {});
    [[nodiscard]] bool ScanVelocities();

private:
    numerics::MoveoutTimes m_times;
    int m_measuredSamples = 0; ///< Of the axis that the tables are laid on.
};
