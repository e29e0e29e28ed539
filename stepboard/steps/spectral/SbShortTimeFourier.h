// Decomposes every post-stack trace into frequency traces: a taper slides along the processing window,
// centred on one output sample after the other, and the spectrum of each tapered trace is read at the
// output frequencies.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/spectral/DecompositionStep.h"

#include <vector>

class SbShortTimeFourier : public DecompositionStep
{
public:
    enum class Taper { Gaussian = 0, Papoulis = 1, Blackman = 2, Hanning = 3, Hamming = 4, Rectangle = 5 };

    static const StepInfo Info;

    float WindowLength = 200;
    Taper WindowType = Taper::Gaussian;

    SbShortTimeFourier() : DecompositionStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The taper of `length` samples, 1 at sample length / 2.
    static std::vector<float> TaperValues(Taper shape, int length);

private:
    void Describe(ParameterTable& table) override;
    /// The samples that the taper spans at the interval.
    int TaperLength(float sampleInterval) const;
    /// Row k of the table gets bin k of the spectrum of the trace tapered around each output sample.
    void TransformEachPosition(numerics::MatrixView<float> spectra);

    std::vector<float> m_taper;
    int m_transformLength = 0;
    float m_binSpacing = 0; ///< Hz
};
