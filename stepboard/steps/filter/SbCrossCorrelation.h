// Cross-correlates every trace with a pilot trace from a linked dataset. An event that comes later in the
// trace than in the pilot shows that much after the time of zero lag. Lags are counted between samples, so
// that the input and the pilot must start at the same time.
#pragma once

#include "steps/filter/LinearConvolver.h"
#include "steps/filter/PilotTraceStep.h"

#include <optional>

class SbCrossCorrelation : public PilotTraceStep
{
public:
    enum class Pilots { PerRecord = 1, PerDataset = 2 };

    static const StepInfo Info;

    float InputStartTime = 0;
    float InputEndTime = 1000;
    float AuxiliaryStartTime = 0;
    float AuxiliaryEndTime = 0;
    float ZeroLagTime = 500;
    float OutputLength = 1000;
    Pilots AuxiliaryInputType = Pilots::PerDataset;

    SbCrossCorrelation() : PilotTraceStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool DescribeGiven(DatasetDescription& data) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool UsePilotOf(int record);
    /// Empty where input and pilot start at the same time.
    QString DelayObjection(float inputStart, float pilotStart, int pilotRecord, const QString& against) const;

    LinearConvolver m_convolver;
    std::optional<int> m_pilotRecord; ///< Whose pilot the convolver holds.
    std::vector<double> m_reversedPilot;
    float m_pilotStart = 0; ///< Of the pilot that the convolver holds.
};
