// Bins converted-wave traces sample by sample: gamma, from a card, varies with time, so each sample has
// its own asymptotic conversion point, and one trace may add to several bins. Bins are split into offset
// classes. Each bin is one trace, and a record of the dataset of the file step that follows, which this
// step reads and rewrites as samples arrive; a bin holds the mean of what fell into it, sample by sample.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multicomponent/CcpGrid.h"
#include "voklib/cards/VelocityFunction.h"

#include <map>
#include <tuple>

class Sb3CDynamicCCPBinning : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    CcpGrid Grid;
    float OffsetBinSize = 10;

    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    AuxiliaryPort GammaPort = SampledFunction::GammaPort();

    Sb3CDynamicCCPBinning() : SbProcessingStep(Info) {}

    /// Ends with the files of the linked cards, which are not read back.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    /// Truncated line and location, and offset class.
    using BinKey = std::tuple<qint64, qint64, qint64>;

    struct Bin
    {
        int Number = 0;           ///< Its record in the output dataset, from 1.
        std::vector<float> Folds; ///< Contributions to each sample.
    };

    struct Run
    {
        int First = 0;
        int Count = 0;
        BinPosition Position; ///< Of its first sample.
    };

    void Describe(ParameterTable& table) override;
    void DescribeBins();
    BinPosition PositionOf(const SeismicTrace& trace, int sample) const;
    Run NextRun(const SeismicTrace& trace, int first) const;
    bool AddRun(const SeismicTrace& trace, const Run& run);

    LinkedCard<VelocityFunction> m_velocities;
    SampledFunction m_gamma;
    BinGrid m_grid;
    std::map<BinKey, Bin> m_bins;
    std::vector<float> m_samples;
    std::vector<float> m_binSamples;
    TraceAxis m_binAxis; ///< The dataset's, on which the bins stand.
};
