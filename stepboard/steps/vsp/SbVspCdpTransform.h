// Maps the samples of each VSP record to CMP bins on a line that runs away from the well: every sample after
// a trace's first arrival gets a reflection point, whose distance from the well follows from the offset, the
// receiver's depth, the time and the average velocity down the well, and the samples of a bin are stacked.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

struct TraceAxis;

class SbVspCdpTransform : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class Orientation { FirstAtWell = 0, LastAtWell = 1 };

    static const StepInfo Info;

    AuxiliaryPort FirstArrivalPort = AuxiliaryPort::Card("VSP First Arrivals", 2203);
    Orientation LineOrientation = Orientation::FirstAtWell;
    int LineNumber = 1;
    int FirstCMP = 1000;
    int CMPIncrement = 1;
    float BinSize = 5;              ///< In the unit of the offsets.
    float OutputSampleInterval = 2; ///< ms

    SbVspCdpTransform();

    /// With the file of each linked first-arrival card step.
    void GetParameters(StepParameterList& parameters) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Bins
    {
        /// By bin and output sample, in a plane of their own.
        numerics::WorkArray<float, 3> Stack, Hits;
        numerics::WorkArray<int, 2> Source; ///< The last input trace that reached the bin.
    };

    void Describe(ParameterTable& table) override;
    /// Of every output sample, from the average velocities at the traces' datum times.
    std::vector<float> VelocityFunction() const;
    void MapTrace(int index, float pickTime, std::span<const float> velocities, Bins& bins);
    int BinOf(double distance) const;
    /// Of the output's traces, over the input's length.
    int OutputSamples(const DatasetDescription& input) const;
    static float InterpolatedSample(std::span<const float> samples, const TraceAxis& axis, double seconds);

    LinkedCard<VspFirstArrivalTimes> m_picks;
    float m_nearest = 0; ///< The edges of the bins, from the well; the well and half the greatest offset.
    float m_farthest = 0;
    int m_bins = 0;
    int m_outputSamples = 0;
    std::vector<float> m_samples;
};
