// Time-variant deconvolution: divides each trace's time-frequency spectrum by an estimate of the wavelet as
// it is attenuated along the trace.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/filter/GaborDeconvolver.h"

// Holds the parameters as the user gives them and the deconvolver derived from them. The
// deconvolver takes its design from the values that InitializeJob finds, so a later change to a
// field has no effect until that runs again.
class SbGaborDeconvolution : public SbProcessingStep
{
public:
    static constexpr int ShortestLenSmooth = 3;

    static const StepInfo Info;

    float WindowLength = 125;
    float SliceInterval = 20;
    float FrequencyIncrement = 2;
    float MaximumFrequency = 100;
    bool UseHyperbolic = true;
    // UseHyperbolic decides which of the smoothing fields are read: UseMedian and LenSmooth when
    // it is on, Use2DMedian, TimeSmoothMs and FreqSmoothHz when it is off.
    bool UseMedian = false;
    bool Use2DMedian = false;
    bool UseWavelet = false;
    int LenSmooth = 30;
    float TimeSmoothMs = 200;
    float FreqSmoothHz = 5;
    float WavSmoothHz = 5;

    SbGaborDeconvolution() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool DesignTransform(GaborDeconvolver::Design& design);
    void DesignSmoothing(GaborDeconvolver::Design& design) const;

    GaborDeconvolver m_deconvolver;
};
