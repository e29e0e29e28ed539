// Bins converted-wave traces of a crooked 2-D line sample by sample. The conversion point moves with time,
// from near the receiver for shallow samples towards the asymptotic point for deep ones; each sample goes to
// the nearest location of the resampled line and to its trace's offset bin. Each location is a gather, one
// trace per offset bin, kept as a record of the file step that follows, numbered in order of first
// appearance; a gather trace holds, sample by sample, the mean of what fell into it over the whole job.
#pragma once

#include "steps/kit/CrookedLine.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/TraceAxis.h"

#include <map>
#include <tuple>

class SbMcDynCrookedLineCcpBinning : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    CrookedLineParameters Line;
    float OffsetBinSize = 100;
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    bool UseConstantVelocity = true;
    float ConstantVelocity = 2000;
    AuxiliaryPort GammaPort = SampledFunction::GammaPort();
    bool UseConstantGamma = true;
    float ConstantGamma = 2;

    SbMcDynCrookedLineCcpBinning() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    /// Offset bins from First upward, each Width wide.
    struct OffsetAxis
    {
        float First = 0;
        float Width = 0;
        int Count = 0;

        std::optional<int> BinOf(float offset) const;
        float Centre(int bin) const { return static_cast<float>(bin) * Width + (Width * 0.5F + First); }
    };

    /// CMP line, location, offset bin.
    using BinKey = std::tuple<float, int, int>;
    using GatherKey = std::pair<float, int>;

    /// What one record adds to one gather trace.
    struct CrookedLineBin
    {
        QPointF Location;
        std::vector<float> Sums;
        std::vector<float> Counts;
    };

    struct Gather
    {
        int Record = 0;
        std::vector<std::vector<float>> Folds; ///< Per offset bin and sample; empty until first reached.
    };

    void Describe(ParameterTable& table) override;
    bool DescribeOffsets();
    void DescribeGathers();
    void BinTrace(const SeismicTrace& trace, std::span<const double> samples);
    void AccumulateSample(const BinKey& key, const LinePoint& location, double value, int sample);
    bool UpdateGathers();
    bool OpenGather(const BinKey& key, const CrookedLineBin& bin, Gather*& gather);
    void InitGather(const BinKey& key, const CrookedLineBin& bin);
    void AddToGatherTrace(Gather& gather, int offsetBin, const CrookedLineBin& bin);

    CrookedLine m_line;
    SampledFunction m_velocity;
    SampledFunction m_gamma;
    OffsetAxis m_offsets;
    std::map<BinKey, CrookedLineBin> m_bins;
    std::map<GatherKey, Gather> m_gathers;
    int m_nextRecord = 1;
    TraceAxis m_gatherAxis;            ///< The dataset's, on which the gathers stand.
    std::vector<float> m_ppVelocities; ///< By P-P time from 0 ms.
};
