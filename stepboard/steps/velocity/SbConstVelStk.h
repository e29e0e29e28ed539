// Stacks each CMP gather within an analysis window once for every trial velocity. Read back in the order
// that the output describes, each window is a row of small sections, one for each velocity.
#pragma once

#include "steps/kit/AnalysisWindows.h"
#include "steps/velocity/VelocityScanStep.h"

#include <atomic>

class SbConstVelStk : public VelocityScanStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    AnalysisGrid Grid{
        .FirstLocation = 1000, .LastLocation = 2000, .LocationIncrement = 100, .LocationsPerAnalysis = 21};
    float NormalizationExponent = 1;

    SbConstVelStk() : VelocityScanStep(Info, "Constant Velocity Stack") {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void EditParameters() override;

private:
    /// Whether a record of the job, on any worker, lay within a window.
    struct Analysed : std::atomic<bool>
    {};

    void Describe(ParameterTable& table) override;
    bool CheckRangeLimits();
    void ChooseDistanceScale();

    AnalysisWindows m_windows;
    Analysed* m_analysed = nullptr;
    // For the distance along the line, which the panels have as their offset.
    float m_firstLocation = 0;
    float m_locationIncrement = 1;
    float m_groupInterval = 0;
};
