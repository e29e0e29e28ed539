// Attenuates noise bursts and spikes across the traces of a record in the frequency domain. The traces
// are cut into overlapping time panes; at every frequency of every pane each trace takes the median
// amplitude of its neighbouring traces and keeps its own phase. The result may be confined to a time
// aperture, blended into the input with cosine tapers. The panes tile the traces' own axis from 0 ms.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/containers/FxTransform.h"

class SbFXMedianFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    int FilterWidth = 5;
    float PanesHeight = 500;
    bool UseWindow = false;
    float WindowStart = 0;
    float WindowEnd = 0;
    float TaperLength = 0;

    SbFXMedianFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    kaj::FxTransform m_transform;
    kaj::KAJvec<float> m_weights; ///< On m_weightAxis.
    TraceAxis m_weightAxis;
    kaj::KAJmat<float> m_input, m_output, m_amplitudes, m_medians;
    kaj::KAJmat<std::complex<float>> m_spectra;
};
