// The first half of surface-consistent deconvolution. It measures each live trace's log amplitude spectrum
// in a design window and hands on no traces. At the end it splits the spectra into terms, and writes them
// (TermSpectra.h) into the file of the step that follows.
#pragma once

#include "engine/SbProcessingStep.h"
#include "project/SurveyRecord.h"
#include "steps/decon/SpectralDecomposer.h"
#include "steps/kit/FollowingFile.h"
#include "steps/kit/SpectralFilter.h"

#include <utility>

struct TraceAxis;

class SbSCDecomposition : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool UseWindowDesign = false;
    float WindowStart = 1000;
    float WindowStop = 2000;
    bool ApplyLMO = false;
    float MoveoutVelocity = 2000;
    bool SpecifyOffsetBin = true;
    float OffsetBin = 0;
    bool LimitOffset = false;
    float MinimumOffset = 0;
    float MaximumOffset = 4000;
    float RmsDifference = 1;
    int RadiusOfSmoothing = 2;
    ByTermKind<int> Compute{{1, 1, 1, 1}};

    SbSCDecomposition() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EndOfData() override;
    bool CanConnect(const KajStep& other) const override;
    bool CheckConnections(QString& message) const override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    std::pair<int, int> DesignWindow(const TraceAxis& axis) const;
    bool CheckSurvey(const SurveyRecord& survey);
    bool ChooseOffsetBin(const SurveyRecord& survey);

    bool MeasureSpectrum(int index, std::span<float> logSpectrum);
    ByTermKind<TermKey> TermKeys(const TraceHeaderValues& header) const;
    void WriteSpectra();

    SurveyType m_dimension = SurveyType::Undefined;
    double m_offsetBinSize = 0;
    SpectralFilter m_transform;
    numerics::WorkArray<float> m_window;
    SpectralFilter::Spectrum m_spectrum;
    numerics::WorkArray<float, 2> m_spectra; ///< The log spectra of a record, by trace.
    std::vector<int> m_measured;             ///< The traces that have one.
    SpectralDecomposer* m_decomposer = nullptr;
    FollowingFile m_result;
};
