// The second half of surface-consistent deconvolution. A trace's log amplitude spectrum is modelled as the
// mean plus the trace's own terms, from the dataset that SbSCDecomposition wrote. The operator is designed
// from that spectrum alone, not from the trace's samples.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/decon/TermSpectra.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/PredictionErrorFilter.h"
#include "steps/kit/SpectralFilter.h"

#include <optional>

class SbSCDeconvolution : public SbProcessingStep
{
public:
    enum class Operator { Spiking = 101, Predictive = 102 };
    enum class Product { Traces = 0, Operators = 1, Wavelets = 2 };

    static const StepInfo Info;

    Operator OperatorType = Operator::Predictive;
    float PredictionLength = 24;
    float WhiteNoise = 2;
    float FilterLength = 180;
    Product OutputType = Product::Traces;
    AuxiliaryPort SpectraPort{AuxiliaryPort::Kind::Dataset, "Residual spectra", SeismicFileCode, true,
                              AuxiliaryPort::Matching::TermSpectra};

    SbSCDeconvolution() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// Null where a trace has no term of a kind.
    using TraceTerms = std::array<const TermSpectra::Spectrum*, TermKinds.size()>;

    void Describe(ParameterTable& table) override;
    bool ReadSpectra(TermSpectra& spectra);
    void PrepareOperator();

    TraceTerms TermsOf(const TraceHeaderValues& header);
    bool CheckTerms();
    const std::vector<float>& DesignFor(const TraceTerms& terms);
    void SumLogSpectrum(const TraceTerms& terms);
    std::vector<float> DesignOperator();
    std::vector<float> EstimateWavelet();

    const TermSpectra* m_spectra = nullptr;
    SpectralFilter m_termTransform; ///< Of the length that the term spectra were made with.
    SpectralFilter::Spectrum m_spectrum;
    numerics::WorkArray<float> m_sequence;
    std::map<TraceTerms, std::vector<float>> m_designs; ///< Recent operators, or wavelets.

    PredictionErrorFilter m_errorFilter;
    SpectralFilter m_filter;
    SpectralFilter::Spectrum m_response;
    std::optional<TraceTerms> m_responseTerms; ///< Those of the operator whose response is in hand.
};
