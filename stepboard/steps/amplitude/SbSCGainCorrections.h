// Measures each trace's RMS amplitude in a design window, splits the amplitudes of the whole job into source,
// receiver, structure and offset terms, and writes the cards with which SbApplyGain levels them. The records
// pass on unchanged.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/amplitude/GainDecomposition.h"
#include "steps/amplitude/GainPorts.h"
#include "steps/amplitude/SbGainAnalysis.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/OffsetGainCorrection.h"
#include "voklib/seismic/BinGrid.h"

#include <map>
#include <optional>

class SbSCGainCorrections : public SbGainAnalysis
{
public:
    static const StepInfo Info;

    bool WritesFiles() const override
    {
        return HasCard(SourcePort) || HasCard(ReceiverPort) || HasCard(OffsetPort);
    }

    int ComputeLogAmplitude = 1;
    float RmsToleranceLevel = 0.2F;
    ByTermKind<bool> Compute{{true, true, true, true}};
    AuxiliaryPort SourcePort = SwitchedOn(GainPorts::Source("Source Gains"));
    AuxiliaryPort ReceiverPort = SwitchedOn(GainPorts::Receiver("Receiver Gains"));
    AuxiliaryPort OffsetPort = GainPorts::Offset("Offset Gains");
    bool RemoveLinearTrend = false;

    SbSCGainCorrections() : SbGainAnalysis(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool SetUpBinGrid();

    std::optional<float> MeasureAmplitude(const SeismicTrace& trace);
    ByTermKind<TermKey> TermKeys(const TraceHeaderValues& header) const;

    double GainOf(const SurfaceConsistentTerm& term) const;
    std::vector<CorrectionRecord> StationGains(TermKind kind) const;
    bool PrepareOffsetGains();

    OutputCard<GainCorrection> m_sourceCard, m_receiverCard;
    OutputCard<OffsetGainCorrection> m_offsetCard;
    bool m_cardsReady = false; ///< The cards hold the solution, and can be written.
    BinGrid m_grid;
    float m_offsetBinWidth = 0;
    numerics::WorkArray<float> m_samples;
    GainDecomposition m_decomposition;
    ByTermKind<StationMap> m_stations;
};
