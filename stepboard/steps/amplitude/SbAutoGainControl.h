// Balances each trace by the reciprocal of its running mean absolute amplitude. Several operators may
// follow each other down the trace: each takes over at its start time, and its length is that of its
// averaging window.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"

class SbAutoGainControl : public SbProcessingStep
{
public:
    enum class Product { GainedTraces = 0, GainFunctions = 1 };

    static const StepInfo Info;

    int NumberOfWindows = 1;
    float WindowOverlap = 50;
    bool EqualizeRMS = false;
    Product OutputType = Product::GainedTraces;
    std::vector<float> WindowStarts{0};
    std::vector<float> WindowLengths{500};

    SbAutoGainControl() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Operator
    {
        int Length = 0;            ///< Of the averaging window, in samples.
        int Start = 0;             ///< From this sample on, the operator acts alone.
        std::vector<float> FadeIn; ///< Its share of the samples just before.
    };

    void Describe(ParameterTable& table) override;
    std::pair<float, float> LeftOutWindow(int row) const;
    int FadeSamples() const;
    void PlaceOperators(const TraceAxis& axis);
    void AddOperator(const TraceAxis& axis, float start, float length, int fadeSamples);
    void ComputeGain(std::span<const float> samples);
    void KeepRms(std::span<const float> samples);

    std::vector<Operator> m_operators; ///< On m_operatorAxis.
    TraceAxis m_operatorAxis;
    numerics::WorkArray<float> m_gain, m_operatorGain, m_samples;
};
