// Raises the RMS amplitude in each of a trace's time windows to that of its strongest window. The gain runs
// linearly from the centre of one window to the next.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"

class SbWindowedAGC : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int NumberOfWindows = 1;
    bool OutputGainFunctions = false;
    std::vector<float> WindowStarts{0};
    std::vector<float> WindowLengths{1000};

    SbWindowedAGC() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void PlaceWindows(const TraceAxis& axis);
    void ComputeGain(std::span<const float> samples);

    // One for each window, in the order of the centres.
    std::vector<TimeWindow> m_windows; ///< On m_windowAxis.
    TraceAxis m_windowAxis;
    std::vector<int> m_centres;
    std::vector<float> m_windowGains;

    numerics::WorkArray<float> m_gain;
};
