// Makes a velocity field as a dataset of its own: a record for each CMP line, a trace for each CMP, a
// velocity at each sample. The values come from a velocity card or a layer-cake model, and the CMPs from
// a linked dataset or from a line that the user lays out. Each line is smoothed across and down.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/velocity/FieldGeometry.h"

class SbCreateVelocityField : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool UseCakelayeredModel = false;
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    AuxiliaryPort GeometryPort =
        AuxiliaryPort::Dataset("Auxiliary Geometry", 1317, AuxiliaryPort::Matching::GeometryOfOutput);
    int ExtraLocs = 5;
    bool UseManualGeometry = true;
    int NbrOfLateralSamples = 1000;
    int FirstLateralSample = 0;
    float LateralInterval = 1;
    int NbrOfDepthSamples = 600;
    int FirstDepthSample = 0;
    float DepthInterval = 1; ///< Milliseconds, when the card is asked.
    bool ExtendVelocityField = false;
    float LateralSmoothingOperator = 20;
    float DepthSmoothingOperator = 20;
    float ScaleVelocities = 1;
    bool IntervalVel = true;
    bool RMSVel = false;
    bool AverageVel = false;
    bool OutputVelocityinDepth = true;
    float SimpleDepthInterval = 25; ///< Metres.
    int MaximumDepth = 2000;        ///< Metres below the highest station.
    bool UseCMPLine = true;
    bool UseCMPLoc = false;
    int NbrOfCakeLayers = 1;
    std::vector<int> CakeDepthSamples{0};
    std::vector<float> CakeVelocities{1500};

    SbCreateVelocityField();

    bool NeedsInputRecord() const override { return false; }
    bool CanConnect(const KajStep& other) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool CheckParameters();
    bool OpenSources();
    bool BuildGeometry();
    DatasetDescription FieldDescription() const;
    /// Samples of a trace in depth, from the highest station to MaximumDepth below it.
    double DepthSamples() const;
    static bool TraceHolds(double samples);
    bool InDepth() const { return m_geometryDataset && OutputVelocityinDepth; }

    void CardValues(const std::vector<FieldCmp>& cmps, numerics::WorkArray<float, 2>& field, int traces,
                    int samples) const;
    void DepthFunction(const FieldCmp& cmp, std::span<float> samples) const;
    std::vector<float> CakeModel(int samples) const;
    void PlaceTrace(SeismicTrace& trace, int position, const FieldCmp* cmp) const;

    LinkedDataset m_geometryDataset;
    LinkedCard<VelocityFunction> m_card;
    FieldGeometry m_geometry;
    VelocityKind m_kind = VelocityKind::Interval;
    int m_dimension = 2;
    float m_geometryInterval = 0;
    int m_geometrySamples = 0;
};
