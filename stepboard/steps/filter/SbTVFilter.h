// The base of the time-variant filters. A trace is cut into time windows that cross-fade, each window goes
// through a zero-phase gain curve of its own, and the results are added. A frequency with a gain of 1 comes
// out at half its amplitude.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/SpectralFilter.h"
#include "steps/kit/TraceAxis.h"

#include <cstdint>
#include <vector>

class SbTVFilter : public SbProcessingStep
{
public:
    /// For the help page of each.
    static constexpr const char* TransformDetails =
        "<p>Each trace is filtered over twice its length, with zeros after it, so that what a filter's "
        "response carries beyond the trace's end, or before its start, is cut there as it would be from the "
        "trace with zeros appended, and not brought round to the other end.</p>"
        "<p>Each window rises across its start time and falls across the next one's, over FilterTaperLength "
        "samples centred on it, on the trace's own time axis wherever the trace begins. With two or more "
        "filters the first window rises across Start1Time too: at Start1Time 0 a trace from 0 ms comes out "
        "faded over its first FilterTaperLength/2 samples, as it would with zeros before it. A Start1Time at "
        "least FilterTaperLength/2 samples before the trace's first sample keeps those samples whole.</p>";
    static constexpr int MostFilters = 10;

    int Filters = 3;
    int FilterTaperLength = 50;
    std::vector<float> StartTimes{0, 1000, 2000};

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;

protected:
    using SbProcessingStep::SbProcessingStep;

    /// Declares the four values of each filter.
    virtual void DescribeFilters(ParameterTable& table) = 0;
    /// True when each filter has its values and they can be used; else refuses.
    virtual bool CheckFilters() = 0;
    /// Fills the gains from zero frequency to Nyquist, `binSpacing` hertz apart. `filter` counts from 0.
    virtual void BuildGainCurve(int filter, float binSpacing, std::span<float> gains) const = 0;

    /// For CheckFilters: the list has a frequency for each filter, and none is negative.
    bool HasCorners(const std::vector<float>& frequencies);
    /// Warns of a frequency that had to be lowered. `corner` is its name, such as "Low cut".
    double HeldToNyquist(const char* corner, double frequency) const;
    /// The value that row `filter` of the parameter `pattern` is read as, where it is not `given`, with
    /// `why`, as "below Lo1Cut, at 30 Hz"; warned of once a job.
    float ReadAs(const char* pattern, int filter, float given, float readAs, const QString& why) const;

private:
    struct Window
    {
        std::vector<float> Weights; ///< By sample.
        std::vector<float> Gains;   ///< By frequency bin.
    };

    void Describe(ParameterTable& table) final;
    static int Duration(int transformLength, float sampleInterval);
    /// The samples that a trace is transformed over.
    static std::int64_t TransformedSamples(std::int64_t samplesPerTrace);
    bool CheckParameters();
    void PlaceWindows(const TraceAxis& axis);
    std::vector<float> FadeIn(int filter, const TraceAxis& axis) const;
    std::vector<float> WindowWeights(int filter, const TraceAxis& axis) const;
    std::vector<float> WindowGains(int filter);
    /// ms, of the fine grid over which each window's curve is designed.
    static constexpr double DesignSpanMs = 256000;
    void FilterTrace(std::span<float> samples);

    std::vector<std::vector<float>> m_filterGains; ///< By filter.
    std::vector<Window> m_windows;                 ///< On m_windowAxis.
    TraceAxis m_windowAxis;
    SpectralFilter m_transform;
    std::vector<float> m_windowed;
    SpectralFilter::Spectrum m_sum;
};
