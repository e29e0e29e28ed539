// Decomposes every post-stack trace by the S transform: the spectrum of the trace's analytic signal,
// shifted to each output frequency and weighted by a Gaussian whose width grows with that frequency, is
// transformed back into that frequency's voice.
#pragma once

#include "steps/spectral/DecompositionStep.h"

class SbStockwell : public DecompositionStep
{
public:
    static const StepInfo Info;

    float KValue = 1; ///< A larger one narrows the Gaussian in frequency and widens it in time.

    SbStockwell() : DecompositionStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    int m_transformLength = 0;
    float m_binSpacing = 0; ///< Hz
};
