// Replaces every sample of a 3-D volume by the median of a box round it, of trace positions along the
// trace key, lines (records) and samples, or outputs the data minus that median. The box spans several
// records, so the step holds the latest lines, taken in record order: the call for record n gives
// record n - depth/2, the last line of a volume gives the rest, and the calls while the box fills give
// empty records.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/multichannel/HeldLines.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/seismic/TraceHeaderValues.h"

class Sb3DMedianFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool RemoveMedian = false;
    int WindowWidth = 3;
    int WindowDepth = 3;
    int WindowHeight = 3;

    Sb3DMedianFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void EditParameters() override;

    /// One line of the volume by trace position, and its traces in input order.
    struct Line
    {
        kaj::KAJmat<float> Slice;
        std::vector<TraceHeaderValues> Headers;
        std::vector<int> Positions;
    };

private:
    void Describe(ParameterTable& table) override;
    bool DeriveGeometry();
    bool EnterLine();
    void ComputeMedians(const std::vector<kaj::KAJmat<float>>& slices, const std::vector<Line>& leaving);
    void OutputLine(const Line& line, const kaj::KAJmat<float>& medians);
    int PaddedSamples() const;

    int m_depth = 1;
    int m_lines = 1;
    int m_positions = 1;
    int m_timePad = 0; ///< Zero samples before and after each trace of a slice.
    TraceHeaderKey m_traceKey = TraceHeaderKey::None;
    float m_traceMinimum = 0;
    float m_traceInterval = 1;
    HeldLines<Line>* m_volume = nullptr;
    kaj::KAJmat<float> m_medians; ///< At the trace positions of the lines that leave.
};
