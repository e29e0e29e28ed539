// Deconvolves every trace of a VSP record with a spiking or predictive Wiener filter designed on a window
// of the trace itself or, when a dataset of the downgoing wavefield is linked, of the same trace of that
// dataset. The output keeps the RMS amplitude of the input.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/PredictionErrorFilter.h"
#include "steps/kit/TraceAxis.h"

#include <optional>
#include <utility>

class SbVspDecon : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort DowngoingPort = AuxiliaryPort::Dataset("Downgoing wavefield", SeismicFileCode,
                                                         AuxiliaryPort::Matching::RecordsByNumber);
    bool DoSpikingDecon = true; ///< Else predictive, whatever DoPredictiveDecon says.
    bool DoPredictiveDecon = false;
    float PrewhitenPercent = 1;
    float OperatorLength = 100;  ///< ms
    float PredictionLength = 10; ///< ms, for predictive deconvolution
    float WindowStart = 0;       ///< ms
    float WindowLength = 1000;   ///< ms

    SbVspDecon() : SbProcessingStep(Info) {}

    /// With the file of each linked downgoing dataset.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// False, with the job failed, when the downgoing record has no such trace.
    bool DesignTrace(int trace, std::span<const float> own, const SeismicRecord* downgoing,
                     std::span<float> design);
    /// Nothing when the window has no energy.
    bool Deconvolve(std::span<const float> design, std::span<const float> input, std::span<float> output);

    LinkedDataset m_downgoing;
    PredictionErrorFilter m_filter;
    std::pair<int, int> OperatorSamples(float interval) const;
    std::pair<int, int> DesignWindow(const TraceAxis& axis) const;
    QString WindowObjection(const TraceAxis& axis) const;
    /// For the traces of the axis; refuses a window outside them.
    bool PlaceWindow(const TraceAxis& axis);

    std::optional<TraceAxis> m_windowAxis; ///< The axis that the window was placed on.
    int m_windowStart = 0;
    int m_windowLength = 0;
    std::vector<float> m_input, m_design, m_output, m_lags;
};
