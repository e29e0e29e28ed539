// Steps that replace every trace by an attribute of the analytic trace of its processing window. The
// attribute of window sample k lands in output sample k, and the output samples after the window are 0.
// With the analytic trace x - i H[x] a cosine's phase falls with time.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"

class AnalyticTraceStep : public SbProcessingStep
{
public:
    float ProcessingStartTime = 0;
    float ProcessingEndTime = 2000;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;

protected:
    enum class TransformOver { Trace, Window };
    enum class DeadAndZeroTraces { GiveZeros, Process };

    AnalyticTraceStep(const StepInfo& info, TransformOver length, DeadAndZeroTraces rule)
        : SbProcessingStep(info), m_transformOver(length), m_deadAndZero(rule)
    {}

    void DescribeWindow(ParameterTable& table);
    /// Further checks of a step's own parameters.
    virtual bool InitializeAttribute() { return true; }
    /// The attribute of the window's samples from the analytic trace, which holds them padded with zeros
    /// to the transform's length; where the window reaches beyond the trace, it holds the zeros there
    /// before them.
    virtual void Attribute(std::span<const numerics::complex> analytic, std::span<float> attribute) = 0;

    const TimeWindow& Window() const { return m_window; }
    float IntervalMs() const { return SampleInterval(); }

private:
    void PlaceWindow(const TraceAxis& axis);

    TransformOver m_transformOver;
    DeadAndZeroTraces m_deadAndZero;
    TimeWindow m_window; ///< On m_windowAxis.
    /// The window's zero samples before and after the trace that the attribute takes.
    int m_lead = 0;
    int m_trail = 0;
    TraceAxis m_windowAxis;
    int m_transformLength = 0;
    numerics::WorkArray<numerics::complex> m_analytic;
    std::vector<float> m_samples;
};

/// The envelope.
class SbInstAmplitude : public AnalyticTraceStep
{
public:
    static const StepInfo Info;

    SbInstAmplitude() : AnalyticTraceStep(Info, TransformOver::Trace, DeadAndZeroTraces::GiveZeros) {}
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeWindow(table); }
    void Attribute(std::span<const numerics::complex> analytic, std::span<float> attribute) override;
};

/// The phase in radians, from -pi to pi.
class SbInstPhase : public AnalyticTraceStep
{
public:
    static const StepInfo Info;

    SbInstPhase() : AnalyticTraceStep(Info, TransformOver::Window, DeadAndZeroTraces::GiveZeros) {}
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeWindow(table); }
    void Attribute(std::span<const numerics::complex> analytic, std::span<float> attribute) override;
};

/// The rate of change of the phase in Hz, from numerator and denominator each smoothed by a running mean.
class SbInstFrequency : public AnalyticTraceStep
{
public:
    static const StepInfo Info;

    int NumberOfSmoothingSamples = 5;

    SbInstFrequency() : AnalyticTraceStep(Info, TransformOver::Window, DeadAndZeroTraces::GiveZeros) {}
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Attribute(std::span<const numerics::complex> analytic, std::span<float> attribute) override;

    std::vector<float> m_numerator, m_denominator, m_smoothedNumerator, m_smoothedDenominator;
};

/// The response phase of the first phases.size() samples of an analytic trace: the envelope is cut into
/// lobes at its troughs, and every sample of a lobe gets the phase at the lobe's peak.
void LobePhases(std::span<const numerics::complex> analytic, std::span<float> phases);

/// Cuts the envelope into lobes at its troughs; each sample of a lobe gets the phase at the lobe's peak.
class SbResponsePhase : public AnalyticTraceStep
{
public:
    static const StepInfo Info;

    SbResponsePhase() : AnalyticTraceStep(Info, TransformOver::Window, DeadAndZeroTraces::Process) {}
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override { DescribeWindow(table); }
    void Attribute(std::span<const numerics::complex> analytic, std::span<float> attribute) override;
};
