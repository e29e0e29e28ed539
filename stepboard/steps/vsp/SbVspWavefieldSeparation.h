// Splits each VSP record into an estimate of the downgoing wavefield, which the step expects to be flat
// across the levels, and the residual that holds the upgoing wavefield, and writes one of the two. The
// estimate is taken across the traces at every time by a moving average, a median or an f-k filter.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

class SbVspWavefieldSeparation : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class Filter { MovingAverage = 0, Median = 1, FK = 2 };
    enum class Subtraction { Standard = 0, Adaptive = 1 };

    static const StepInfo Info;

    int WindowSamples = 5; ///< Levels; an even count is raised by one.
    int QuantileValue = 25;
    bool UseQuantileMethod = false;
    Subtraction SubtractionMethod = Subtraction::Standard; ///< Any other code subtracts adaptively.
    Filter FilterMethod = Filter::Median;                  ///< Any code but 0 and 2 is the median.
    bool Downgoing = true;
    bool Upgoing = false;
    float MinVelocity = 400; ///< Apparent velocities that the f-k filter passes, per second.
    float MaxVelocity = 900;

    SbVspWavefieldSeparation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    using Panel = numerics::WorkArray<float, 2>;

    void Describe(ParameterTable& table) override;
    /// Across the traces of the record, at each sample.
    /// False when the job gives the record up part-way.
    bool EstimateAcross(const Panel& input, Panel& estimate) const;
    /// False when the record has too many traces for the transform.
    bool EstimateFK(const Panel& input, Panel& estimate) const;
    /// The pass band at wavenumber index `wavenumber`, for frequency indices 0 to columns / 2 - 1, with
    /// flanks of `taper` frequency samples.
    std::vector<float> FKMask(int wavenumber, int columns, float wavenumberStep, int taper) const;

    float m_traceSpacing = 1;
    int m_paddedSamples = 0;   ///< The traces' own length of the prime-factor transform, even.
    int m_extendedSamples = 0; ///< That of the traces extended with zeros for the f-k filter.
};
