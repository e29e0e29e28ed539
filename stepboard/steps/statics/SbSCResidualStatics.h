// Estimates residual source and receiver statics from CMP gathers. Each gather's pilot is the sum of its
// traces in a window; the lag of every trace against the pilot is filed under the trace's source,
// receiver, CMP and offset-class terms. At the end of the job a Gauss-Seidel solution of
// lag = source + receiver + structure + x² RNMO gives one static per term, and the source and receiver
// statics go to the linked cards. A positive static delays the trace.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Correlation.h"
#include "project/ProjectCodes.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SurfaceConsistentModel.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/TraceShifter.h"
#include "steps/statics/StationPlaces.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/seismic/BinGrid.h"

#include <memory>
#include <optional>
#include <vector>

class SbSCResidualStatics : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool WritesFiles() const override { return HasCard(SourcePort) || HasCard(ReceiverPort); }

    AuxiliaryPort SourcePort = SwitchedOn(AuxiliaryPort::Card("Source Statics", 310));
    AuxiliaryPort ReceiverPort = SwitchedOn(AuxiliaryPort::Card("Receiver Statics", 303));
    AuxiliaryPort PilotPort =
        AuxiliaryPort::Dataset("Seismic Pilot File", 1317, AuxiliaryPort::Matching::NotRead);
    bool UseWindowDefinition = false; ///< For the dialog.
    bool UseFixedWindow = true;       ///< For the dialog.
    float WindowStart = 1000;         ///< Ms.
    float WindowStop = 2000;          ///< Ms.
    int RefinePilot = 0;              ///< 1: the pilot sums the traces aligned with the first pilot.
    int OutputPilot = 0;              ///< 1: each gather leaves as its pilot.
    float MaximumStatic = 24;         ///< Ms.
    float RmsDifference = 1;          ///< Ms; a smaller fall of the RMS change ends the solution.
    int MinimumFold = 3;
    int ComputeSource = 1;
    int ComputeReceiver = 1;
    int ComputeStructure = 1;
    int ComputeResidualMoveout = 0;
    bool SmoothSourceTerm = false;
    bool SmoothReceiverTerm = false;
    bool SmoothStructureTerm = true;
    bool SmoothRNMOTerm = false;
    float Source_RadiusOfSmoothing = 50;
    float Receiver_RadiusOfSmoothing = 50;
    float Structure_RadiusOfSmoothing = 250;
    float RNMO_RadiusOfSmoothing = 1000;
    /// Set only by the dialog; not in the flow.
    bool UsesSeismicPilot = false;

    SbSCResidualStatics() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked pilots, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// The RMS change of the source and receiver statics in each sweep of the last solution, ms.
    const std::vector<float>& RmsChanges() const { return m_rmsChanges; }

private:
    void Describe(ParameterTable& table) override;
    std::pair<int, int> WindowOn(const TraceAxis& axis) const;
    bool SetUpWindow(const TraceAxis& axis);
    bool PlaceWindowOnRecord();
    bool SetUpGrid();
    void BuildPilot();

    // At the end of the job.
    double ResidualOf(TermKind kind, const SurfaceConsistentTerm& term) const;
    bool SolveIteration(int iteration, float& previousRms);
    void UpdateTerms(TermKind kind, bool smooths, float radius, double* squaredChanges);
    void Smooth(TermKind kind, float radius);

    int m_reach = 0, m_first = 0, m_length = 0; ///< Samples.
    std::optional<TraceAxis> m_windowAxis;      ///< That of the traces on which the window was placed.
    StationPlaces m_places;
    double m_lineSpacing = 0, m_locationSpacing = 0;
    float m_classWidth = 0; ///< Of the offset classes.
    OutputCard<StaticCard> m_sourceCard, m_receiverCard;
    bool m_cardsReady = false; ///< The cards hold the solution, and can be written.

    std::vector<float> m_samples, m_window, m_pilot, m_refined, m_shifted;
    numerics::CorrelationBuffers m_buffers;
    TraceShifter m_shifter;

    std::unique_ptr<SurfaceConsistentModel> m_model;
    std::vector<float> m_traceX; ///< By trace of the model: x of the moveout term.
    ByTermKind<StationMap> m_stations;
    std::vector<float> m_rmsChanges;
};
