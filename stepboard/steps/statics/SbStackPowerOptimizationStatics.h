// Estimates surface-consistent source and receiver statics by making the CMP stacks as strong as they can
// be. During the job the step only keeps a window of every trace, filed under its source, receiver and
// CMP. At the end each CMP's pilot is the sum of its windows; then, term by term, the windows of a source
// or receiver are correlated with the pilots of their CMPs without them, and the best lag moves the
// term's static and the pilots at once. The statics go to the linked cards, and the midpoint, source and
// receiver stacks, if asked for, to the following file.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Correlation.h"
#include "project/ProjectCodes.h"
#include "steps/kit/FollowingFile.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SurfaceConsistentModel.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/TraceShifter.h"
#include "steps/statics/StationPlaces.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/seismic/BinGrid.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SbStackPowerOptimizationStatics : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class Stacks {
        None = 0,
        Midpoint,
        Source,
        Receiver,
        SourceAndReceiver,
        MidpointAndSource,
        MidpointAndReceiver,
        All
    };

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
    Stacks PilotStackType = Stacks::None;
    float MaximumStatic = 24;        ///< Ms: the largest update, and the reach of the correlation.
    float TerminationPercentage = 3; ///< A smaller growth of the stack power ends the iterations.
    int MaximumIterations = 3;
    int MinimumFold = 3;
    // Kept for the dialog; both terms are always estimated, without smoothing.
    int ComputeSource = 1;
    int ComputeReceiver = 1;
    bool SmoothSourceTerm = false;
    bool SmoothReceiverTerm = false;
    float Source_RadiusOfSmoothing = 50;
    float Receiver_RadiusOfSmoothing = 50;

    SbStackPowerOptimizationStatics() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked pilots, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    std::pair<int, int> WindowOn(const TraceAxis& axis) const;
    bool SetUpWindow(const TraceAxis& axis);
    bool SetUpGrid();

    // At the end of the job.
    void BuildPilots();
    float StackPower() const;
    void Iterate(TermKind kind);
    std::optional<float> LagOf(const SurfaceConsistentTerm& term);
    void Update(TermKind kind, SurfaceConsistentTerm& term, float update);
    /// The window of a trace of the model, shifted by `shift` samples; false for an illegal static.
    bool ShiftedWindow(int trace, double shift, std::span<float> result);
    /// The sum of the two station statics of a trace, ms.
    float TotalStatic(int trace) const;
    std::vector<float>& PilotOf(int trace);
    bool WriteStacks();
    SeismicRecord StationStack(TermKind kind, int fieldFile, const DatasetDescription& description);

    int m_first = 0, m_length = 0, m_reach = 0; ///< Samples.
    std::optional<TraceAxis> m_windowAxis;      ///< That of the traces on which the window was placed.
    StationPlaces m_places;
    OutputCard<StaticCard> m_sourceCard, m_receiverCard;
    bool m_cardsReady = false; ///< The cards hold the solution, and can be written.
    FollowingFile m_stacks;

    std::vector<float> m_samples;
    std::vector<float> m_windows; ///< W samples for each trace of the model, in its order.
    std::unique_ptr<SurfaceConsistentModel> m_model;
    ByTermKind<StationMap> m_stations;
    std::map<TermKey, std::vector<float>> m_pilots; ///< By CMP term.
    TraceShifter m_shifter;
    numerics::CorrelationBuffers m_buffers;
    std::vector<float> m_tracePanel, m_pilotPanel, m_shifted;
};
