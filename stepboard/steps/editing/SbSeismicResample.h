// Changes the sample interval of every trace, after an optional zero-phase Butterworth anti-alias filter,
// and may cut or extend the traces to a new start time and length. Coarser sampling keeps every k-th
// sample; finer sampling pads the spectrum with zeros.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Butterworth.h"

#include <optional>

struct TraceAxis;

class SbSeismicResample : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool ItResamples = true;
    bool ItChangesLength = false;
    bool ApplyAntiAliasFilter = true;
    int NyquistCutoff = 50; ///< Hz
    int Rolloff = 36;       ///< dB per octave
    float OutputSampleInterval = 2;
    float StartTime = 0;
    float OutputRecordLength = 4000;

    SbSeismicResample() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    enum class Change { None, Coarser, Finer };

    /// What the traces become.
    struct Sampling
    {
        float Interval = 0;
        int Samples = 0;
        Change Kind = Change::None;
        float Ratio = 1;
        int CoarseLength = 0, FineLength = 0;
        /// The zeros after each trace that the anti-alias filter runs on into.
        int Reach = 0;
    };

    void Describe(ParameterTable& table) override;
    /// The output's sampling for traces on the `input` axis; none, with the reason, where the parameters
    /// do not fit it.
    std::optional<Sampling> Plan(const TraceAxis& input, QString* objection) const;
    static bool ChooseFinerLengths(const TraceAxis& input, Sampling& plan);
    /// The samples over which the anti-alias filter's response dies away, at the input's interval.
    int FilterReach(float interval, int samples) const;
    /// Where the output of a trace on `axis` begins: the first sample of its window, of the input or of the
    /// finer series, and the time at which that stands.
    struct Window
    {
        int First = 0;
        float Start = 0;
    };
    Window WindowOn(const TraceAxis& axis) const;
    void Decimate(std::span<const float> input, int first, std::span<float> output) const;
    void Interpolate(std::span<const float> input, int first, std::span<float> output) const;

    Change m_change = Change::None;
    float m_outputInterval = 0;
    float m_ratio = 1; ///< The larger interval over the smaller.
    int m_outputSamples = 0;
    /// Transform lengths of the finer sampling, whose ratio is that of the intervals.
    int m_coarseLength = 0, m_fineLength = 0;
    int m_reach = 0;
    numerics::ButterworthDesign m_antiAlias;
};
