// Aligns the traces of a record that were recorded at one receiver position. The record is cut into runs
// of consecutive traces at the same receiver line and location, a trace within the offset range starting
// a new run where the position changes; every trace of a run is moved onto the run's middle trace by the
// lag of their cross-correlation, up to a largest static either way.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Correlation.h"
#include "steps/kit/TraceShifter.h"

#include <vector>

class SbHorizontalAlignShots : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float WinMinOffset = 0;    ///< Smallest offset of a trace that may start a run.
    float WinMaxOffset = 1000; ///< Largest offset of a trace that may start a run.
    float MaxStatic = 10;      ///< Ms, either way.

    SbHorizontalAlignShots() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The first trace of each run, by index.
    std::vector<int> RunStarts(const SeismicRecord& record) const;

private:
    /// Samples from the start of the trace that are correlated.
    static constexpr int CorrelatedSamples = 100;

    void Describe(ParameterTable& table) override;

    int m_reach = 0; ///< Samples.
    TraceShifter m_shifter;
    numerics::CorrelationBuffers m_buffers;
    std::vector<float> m_reference, m_samples;
};
