// Sums the envelopes of a job's traces by offset bin, and finds the scalars that level those sums; they thus
// follow the fold as well as the amplitudes. At the end the scalars go to an offset gain card and the sums to
// the file that follows, as one record. Until then the step hands on records without traces.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/amplitude/GainPorts.h"
#include "steps/amplitude/SbGainAnalysis.h"
#include "steps/kit/FollowingFile.h"
#include "voklib/cards/OffsetGainCorrection.h"

class SbOffsetAmplitudeCorrections : public SbGainAnalysis
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(OffsetPort); }

    double OffsetBinSize = 1000;
    int MinimumHitCount = 6;
    AuxiliaryPort OffsetPort = SwitchedOn(GainPorts::Offset("Offset Gains"));

    SbOffsetAmplitudeCorrections() : SbGainAnalysis(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    int CountBins() const;
    void DescribeBinRecord(int binCount);
    void AddEnvelope(const SeismicTrace& trace, std::span<float> sum);

    int BinCount() const { return static_cast<int>(m_traceCounts.size()); }
    std::vector<CorrectionRecord> ComputeOffsetScalars() const;
    SeismicRecord BuildBinRecord();

    OutputCard<OffsetGainCorrection> m_card;
    bool m_cardReady = false; ///< The card holds the corrections, and can be written.
    FollowingFile m_binFile;
    numerics::WorkArray<float, 2> m_envelopeSums;
    numerics::WorkArray<int> m_traceCounts;
    numerics::WorkArray<numerics::complex> m_analytic;
    numerics::WorkArray<float> m_envelope;
};
