// Attenuates random noise across the traces of a record. In each time window the live traces are
// transformed to frequency; at each frequency of the processing band, each trace of a spatial window
// is replaced by the mean of its forward and backward predictions from its neighbours, with a complex
// filter designed on the window by least squares. Windows in time are joined by linear cross-fades;
// frequencies outside the band are removed, and dead traces come out as zeros.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>
#include <vector>

class SbFXDeconvolution : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool SpecifyLength = false;
    bool SpecifyWidth = false;
    int WindowLength = 500;
    int WindowTaperLength = 100;
    int WindowWidth = 31;
    int FilterWidth = 9;
    int MinimumFrequency = 6;
    int MaximumFrequency = 100;

    SbFXDeconvolution() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct TimeWindow
    {
        int Start = 0;
        int Length = 0;
    };
    using Spectra = numerics::WorkArray<numerics::complex, 2>;
    /// What the run derives from the parameters and the input's sampling.
    struct Layout
    {
        float TaperMs = 0; ///< Cut to half the window, which is cut to the trace.
        int TaperSamples = 0;
        int TransformLength = 0;
        int FirstBin = 0; ///< The band, from FirstBin up to, not including, EndBin.
        int EndBin = 0;
        /// The samples from one window's edge to the next; 0 where the whole trace is one window.
        int WindowSamples = 0;
    };

    void Describe(ParameterTable& table) override;
    Layout LayoutFor(float dt, int samples) const;
    void PlanTransform(Layout& layout, float windowIntervals, int samples) const;
    std::vector<TimeWindow> TimeWindowsFrom(double startTime) const;
    void TransformWindow(const numerics::WorkArray<float, 2>& input, TimeWindow window,
                         Spectra& spectra) const;
    void PredictSpatialWindow(const Spectra& spectra, int first, int count, Spectra& filtered) const;
    void DesignFilter(std::span<const numerics::complex> window, std::span<numerics::complex> filter) const;
    void MergeWindow(std::span<const TimeWindow> windows, int window,
                     std::span<const numerics::complex> spectrum, std::span<float> row) const;

    float m_taperMs = 0;
    int m_taperSamples = 0;
    int m_transformLength = 0;
    int m_firstBin = 0;
    int m_endBin = 0;
    int m_windowSamples = 0;
};
