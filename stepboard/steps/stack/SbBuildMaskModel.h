// Makes traces of ones and zeros for a later step to multiply data with. The mask is a constant time gate or
// the outlines of a surgical mute card. The traces are a grid that the user defines, as one record, or those
// of a linked dataset, record for record.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/stack/SurgicalMute.h"

class SbBuildMaskModel : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    int NumberOfLines = 1;
    int NumberOfLocations = 1;
    float SamplingInterval = 1;
    int NumberOfSamples = 1;
    bool DefineGeometryManually = true;
    AuxiliaryPort GeometryPort = AuxiliaryPort::Dataset("Auxiliary Geometry", SeismicFileCode,
                                                        AuxiliaryPort::Matching::GeometryOfOutput);
    bool UseConstantTimeGate = true;
    AuxiliaryPort MutePort = SurgicalMutePort();
    float UpperBoundary = 0;
    float LowerBoundary = 1000;
    bool MaskInside = true;
    bool MaskOutside = false;

    SbBuildMaskModel() : SbProcessingStep(Info) {}

    bool NeedsInputRecord() const override { return false; }
    bool CanConnect(const KajStep& other) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool CheckGrid();
    bool CheckCardWithin(const HeaderRanges& ranges);
    DatasetDescription GridDescription() const;
    void PrepareSamples(const DatasetDescription& output);
    void MakeGrid();

    LinkedDataset m_geometry;
    LinkedCard<SurgicalMuteCard> m_mutes;
    const MuteGate m_gate{numerics::WindowShape::Hanning, 1};
    std::vector<double> m_samples; ///< Of every trace, before the card is applied.
};
