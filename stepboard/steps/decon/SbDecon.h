// Wiener prediction-error deconvolution in time gates: the base of the steps in WienerSteps.h. Each gate's
// operator is designed from the data in the gate and applied to the whole trace. The results are matched
// to the input's RMS under the gate's weights, and summed.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/decon/Autocorrelation.h"
#include "steps/decon/DeconOperator.h"
#include "steps/kit/TimeGates.h"
#include "steps/kit/TraceAxis.h"

#include <optional>

class SbDecon : public SbProcessingStep
{
public:
    struct Variant
    {
        bool Predictive = false;   ///< Else the prediction distance is one sample.
        bool MultiChannel = false; ///< One set of operators for a record, not for each trace.
    };

    const Variant Is;

    int NumberOfOps = 1;
    float WindowOverlap = 100;
    bool ApplyReverseOperator = false;
    float GhostAmplitude = 0.85F;

    // One row for each operator.
    std::vector<float> Prewhitening{0.1F};
    std::vector<float> OperatorLengths{150};
    std::vector<float> PredictionLengths{20};
    std::vector<bool> ApplyMoveout{true};
    std::vector<float> MoveoutVelocities{2000};
    std::vector<float> WindowStarts{0};
    std::vector<float> WindowLengths{1000};

    // The traces from which a record's operators are designed.
    bool DoRangeLimit = false;
    TraceHeaderKey TraceHeaderToUse = TraceHeaderKey::None;
    float MinValue = -1e9F;
    float MaxValue = 1e9F;
    bool UseAbsoluteValues = false;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

protected:
    SbDecon(const StepInfo& info, Variant variant) : SbProcessingStep(info), Is(variant) {}

private:
    struct Gate
    {
        TimeWindow Window; ///< On m_gateAxis.
        TimeWindow Given;  ///< As the row gives it on m_gateAxis, before it is cut or moved to the trace.
        int OperatorSamples = 0;
        std::optional<float> MoveoutVelocity;
        int LeadIn = 0; ///< Samples by which the design window starts before the gate.
        Autocorrelation Correlation;
        DeconOperator Operator;
    };

    void Describe(ParameterTable& table) override;
    bool AddGate(int row);
    void WarnIfOutside(int row, int operatorLength);
    TimeWindow GivenGate(int row, const TraceAxis& axis) const;
    TimeWindow GateWindow(int row, int operatorLength, const TraceAxis& axis) const;
    void PlaceGates(const TraceAxis& axis);

    bool ProcessSingleChannel();
    bool ProcessMultiChannel();
    bool IsInDesignRange(const SeismicTrace& trace) const;
    TimeWindow DesignWindow(const Gate& gate, float offset) const;
    void Correlate(const SeismicTrace& trace, std::span<const float> samples);
    void Correlate(std::span<const float> samples, float offset);
    void DesignOperators();
    void Deconvolve(std::span<float> samples);

    int m_overlapSamples = 1;
    std::vector<Gate> m_gates;
    TimeGates m_weights; ///< On m_gateAxis.
    TraceAxis m_gateAxis;
    SpectralFilter m_filter;
    numerics::WorkArray<float> m_trace, m_weighted, m_filtered;
};
