// Applies or removes gains: a constant, a rate in decibels a second, gain functions from a card or from the
// traces of a second dataset, and the corrections of the source, receiver and offset cards.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/amplitude/GainPorts.h"
#include "steps/amplitude/GainTraces.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/OffsetGainCorrection.h"

#include <optional>
#include <tuple>
#include <utility>

class SbApplyGain : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort GainSeismicPort = AuxiliaryPort::Dataset("Gain Functions Seismic File", SeismicFileCode,
                                                           AuxiliaryPort::Matching::RecordsByNumber);
    AuxiliaryPort GainFunctionPort = AuxiliaryPort::Card("Gain Function", 206);
    AuxiliaryPort SourcePort = GainPorts::Source("Source Gain Corrections");
    AuxiliaryPort ReceiverPort = GainPorts::Receiver("Receiver Gain Corrections");
    AuxiliaryPort OffsetPort = GainPorts::Offset("Offset Gain Corrections");
    bool ApplyDBPerSecondGain = false;
    float ConstantGain = 1;
    float DBPerSecond = 0;
    bool RemoveGain = false;
    /// For the dialog alone: which of the first two ports it offers while both are off.
    bool PrefersSeismicFile = true;

    SbApplyGain() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool LoadGains();
    void MakeRateCurve(const TraceAxis& axis);

    bool ApplyGains(int index, std::span<double> samples);
    std::span<const double> FunctionAt(const SeismicTrace& trace);
    float StationFactor(const GainCorrection& card, const char* kind, int line, float location);
    void Scale(std::span<double> samples, double factor) const;
    void InvertIfRemoving(std::span<double> factors) const;

    GainTraces m_gainTraces;
    LinkedCard<GainCurve> m_functions;
    LinkedCard<GainCorrection> m_sourceGains, m_receiverGains;
    LinkedCard<OffsetGainCorrection> m_offsetGains;
    bool m_hasSignedOffsets = false;
    bool m_hasMissedAStation = false;

    // The factors as they are applied: the reciprocals, when the gain is removed.
    double m_constant = 1;
    numerics::WorkArray<double> m_rateCurve, m_function, m_traceFactors;
    TraceAxis m_rateAxis; ///< That of m_rateCurve.
    /// The CMP line and location of m_function, and the delay from which it runs.
    std::optional<std::tuple<double, double, float>> m_functionBin;
};
