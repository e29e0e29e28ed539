// Smooths each record as a panel of traces by samples with damped least squares: across the traces,
// then along each trace. Each line is fitted to stay close to the data while a damped penalty weighs the
// differences of neighbours. The smoothing may be confined to a window with softened edges.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

#include <span>

class Sb2DDampedLeastSquares : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float XOperator = 20;
    float ZOperator = 20;
    bool ApplySpatially = true;
    bool ApplyTemporally = true;
    bool OnWindow = false;
    float WindowSmoothing = 0;
    int FirstTrace = 0;
    int LastTrace = 0;
    int FirstDepth = 0;
    int LastDepth = 0;

    Sb2DDampedLeastSquares() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void BuildWindowWeights();
    /// Edge weight between a position and the next, along a trace or across the traces.
    double WindowWeight(int trace, int sample) const;

    int m_traces = 0;
    numerics::WorkArray<double, 2> m_weights; ///< A row for each trace.
};

/// Minimises the sum of (y - d)^2 plus `damping` times the sum of edges[m] (y[m + 1] - y[m])^2, in place;
/// `edges` has one value fewer than `values`. `before` is a fixed value coupled to values[0] by
/// `edgeBefore`.
void DampedSmooth(std::span<double> values, std::span<const double> edges, double damping, double before = 0,
                  double edgeBefore = 0);
