// Removes a constant level from every trace. The level is estimated from the trace's samples, in a time
// window or over the whole trace, and may be smoothed across neighbouring channels and across the same
// channel of the records before.
#pragma once

#include "engine/SbProcessingStep.h"

#include <deque>
#include <mutex>
#include <vector>

class SbRemoveDCBias : public SbProcessingStep
{
public:
    enum class Estimator { Median = 0, Mean = 1, MidRange = 2 };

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
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// The estimates of each channel from the latest records, shared by the step and its copies.
    struct ChannelHistories
    {
        std::mutex Lock;
        std::vector<std::deque<double>> Channels;
    };

    void Describe(ParameterTable& table) override;
    double Estimate(std::span<const double> window) const;
    std::vector<double> AcrossChannels(const std::vector<double>& levels) const;
    void OverPriorGathers(std::vector<double>& levels);

    int m_windowStart = 0;
    int m_windowLength = 0;
    bool m_acrossChannels = false;
    bool m_overGathers = false;
    ChannelHistories* m_histories = nullptr;
    std::vector<double> m_window;
};
