// Removes a constant level from every trace. The level is estimated from the trace's samples, in a time
// window or over the whole trace, and may be smoothed across neighbouring channels and across the same
// channel of the records before.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/DcLevels.h"
#include "steps/kit/TraceAxis.h"

#include <vector>

class SbRemoveDCBias : public SbProcessingStep
{
public:
    using Estimator = LevelEstimator;

    static const StepInfo Info;

    float MinTime = 0;
    float MaxTime = 100;
    bool CalcDCWindow = false;
    Estimator BiasType = Estimator::Median;
    bool UseRunningAverage = false;
    int ChannelsToAverage = 7;
    bool UseGatherAverage = false;
    int GathersToAverage = 21;

    SbRemoveDCBias() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    std::vector<double> AcrossChannels(const std::vector<double>& levels,
                                       const std::vector<bool>& live) const;
    /// The samples that the level is estimated from, on traces of the input's description.
    LevelWindow EstimationWindow(const DatasetDescription& input) const;
    /// Warns, once for the job, of a trace that lies wholly before or after the window.
    void WarnOfTraceOutsideTheWindow(const SeismicTrace& trace);

    LevelWindow m_levelWindow;
    bool m_acrossChannels = false;
    bool m_overGathers = false;
    ChannelLevelHistory* m_histories = nullptr;
    std::vector<double> m_window;
};
