// Removes linear noise of one apparent velocity from a gather: shifts the live traces so that the noise
// lies flat, takes the low spatial frequencies out of every time sample, and shifts the traces back.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Butterworth.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <vector>

class SbVelocityGuidedRejectFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float ApparentVelocity = 500;
    float PcentNyq = 50;
    float DBperOctave = 18;

    SbVelocityGuidedRejectFilter() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// The time of the noise on a trace, in samples.
    double Moveout(const SeismicTrace& trace) const;
    bool Flatten(std::span<SeismicTrace* const> traces);
    void FilterAcrossTraces();
    void Unflatten(std::span<SeismicTrace* const> traces);

    numerics::ButterworthDesign m_lowCut;
    KAJmat<float> m_panel;           ///< One live trace a row, with room for the longest delay.
    kaj::KAJvec<float> m_delays;     ///< By row, the fraction of a sample left of its delay.
    std::vector<int> m_firstColumns; ///< By row, where the trace's first sample stands before that fraction.
};
