// Removes a surface ghost of unknown delay. For each record it designs one predictive operator for every
// candidate delay and filters the live traces with all of them. In overlapping windows of traces and time
// it then keeps the output with the least summed magnitude.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/decon/Autocorrelation.h"
#include "steps/decon/DeconOperator.h"
#include "steps/decon/OverlappingWindows.h"
#include "steps/kit/TraceAxis.h"

class SbDeghost : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float MinDelay = 20;
    float MaxDelay = 80;
    float PcentWhiteNoise = 0.1F;
    float DesignStart = 500;
    float DesignLength = 500;
    float FilterLength = 150;
    float MoveoutVelocity = 2000;
    float WindowLength = 70;
    int WindowWidth = 30;
    float GhostAmplitude = 0.85F;
    bool AllowUnfiltered = false;
    bool ApplyMoveout = true;
    bool ApplyReverseOperator = false;

    SbDeghost() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    /// What the candidates make of one trace. The unfiltered trace, if it competes, is the last of them.
    struct Trials
    {
        numerics::WorkArray<float, 2> Outputs; ///< By candidate, then sample.
        numerics::WorkArray<float, 2> Norms;   ///< By time window, then candidate.
    };

    void Describe(ParameterTable& table) override;
    /// MaxDelay and FilterLength fit in the trace, as InputObjection holds them.
    void AddOperators();
    int CandidateCount() const { return static_cast<int>(m_operators.size()) + (AllowUnfiltered ? 1 : 0); }

    void LayTimeWindows(const TraceAxis& axis);
    bool DesignFilters();
    Trials& TrialsOf(int liveTrace) { return m_trials[liveTrace % m_trials.size()]; }
    void TryCandidates(int liveTrace);
    void MeasureNorms(Trials& trials) const;
    void ReportZeroOutput(int liveTrace, int candidate) const;
    int BestCandidate(TimeWindow traces, int timeWindow);
    void Blend(TimeWindow traces, std::span<const float> traceWeights);

    SpectralFilter m_filter;
    Autocorrelation m_correlation;
    std::vector<DeconOperator> m_operators; ///< In ascending order of delay.
    OverlappingWindows m_timeWindows;
    numerics::WorkArray<float> m_trace, m_normSums;
    /// A candidate's whole output, the tail beyond the trace's end included.
    numerics::WorkArray<float> m_filtered;
    /// Samples of the candidates' outputs that vote: the trace's and the longest operator's tail after it.
    int m_votingLength = 0;
    int m_lead = 0; ///< Samples before the trace that the candidates vote on.
    int m_longestDelay = 0;

    std::vector<int> m_liveTraces; ///< Their places in the record.
    std::vector<Trials> m_trials;  ///< A ring that holds at least one window of live traces.
};
