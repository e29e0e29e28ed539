// Brings gathers of ray-parameter traces, as the tau-p transform writes them, back to offsets: per
// frequency, a least-squares model on a regular ray-parameter grid whose normal equations have the
// forward slant stack on their right, modelled at the offsets of a linked dataset's record or at a
// regular axis from the headers that the forward step left.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraceAxis.h"
#include "steps/radon_taup/TaupTransform.h"

#include <atomic>
#include <optional>

class SbTauPInverse : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool ParabolicTransform = true;
    /// On: the output has the offsets of the linked dataset's record; off: a regular axis.
    AuxiliaryPort SeismicPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, true,
                              AuxiliaryPort::Matching::RecordsByNumber};
    float FilterLowCut = 2;
    float FilterLowPass = 5;
    float FilterHighPass = 45;
    float FilterHighCut = 65;
    float PercentPreWhiten = 0.25;

    SbTauPInverse();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    /// The regular grid of a record's ray parameters and the bin of each live trace.
    struct RayGrid
    {
        float First = 0;
        float Step = 0;
        int Count = 0;
        std::vector<int> Bins;
    };

    /// Counted over the step and its copies.
    struct RecordCounts
    {
        std::atomic<int> Records = 0;
        std::atomic<int> PassedOver = 0;
    };

    void Describe(ParameterTable& table) override;
    bool OpenOffsets();
    bool SetRegularOffsets();
    static std::optional<TraceAxis> GatherAxis(const DatasetDescription& taup);
    /// False when the record is not sorted; an empty grid when it has no spacing.
    bool LayOutGrid(const std::vector<float>& rays, RayGrid& grid);
    const SeismicRecord* AuxiliaryRecord();
    /// False where a stop gave the record up.
    bool Invert(const RayGrid& grid, numerics::MatrixView<const float> rows,
                const std::vector<float>& coordinates, numerics::MatrixView<float> output) const;

    RecordCounts* m_counts = nullptr;
    LinkedDataset m_offsets;
    TraceHeaderKey m_recordKey = TraceHeaderKey::None;
    std::vector<float> m_regularOffsets;
    /// At a regular offset axis, the gather that the tau-p traces were made from, where they record it.
    std::optional<TraceAxis> m_gather;
    float m_scale = 1;
    int m_fftLength = 0;
    float m_radiansPerBin = 0;
    TaupBand m_band;
};
