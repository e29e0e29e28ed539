// Brings each time window of a trace to a reference level of its own. The gain runs linearly from the centre
// of one window to the next.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"

class SbWinTrace : public SbProcessingStep
{
public:
    enum class Measure { Rms = 0, MeanMagnitude = 1 };

    static const StepInfo Info;

    int Windows = 3;
    Measure ReferenceType = Measure::Rms;
    std::vector<float> WindowStarts{0, 500, 1000};
    std::vector<float> WindowLengths{500, 500, 500};
    std::vector<float> ReferenceLevels{5000, 5000, 5000};

    SbWinTrace() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Window
    {
        TimeWindow Samples;
        int Centre = 0;
        float Level = 0;
    };

    void Describe(ParameterTable& table) override;
    void PlaceWindows(const TraceAxis& axis);
    /// Whether the window holds some of the trace, and so is added.
    bool AddWindow(const TraceAxis& axis, float start, float length, float level);
    float WindowAmplitude(const Window& window, std::span<const double> samples) const;
    double WindowGain(const Window& window, float amplitude, float strongest) const;
    void ComputeGain(std::span<const double> samples);

    std::vector<Window> m_windows;   ///< On m_windowAxis.
    std::vector<float> m_amplitudes; ///< Of each window, on the trace at hand.
    TraceAxis m_windowAxis;
    numerics::WorkArray<double> m_gain;
};
