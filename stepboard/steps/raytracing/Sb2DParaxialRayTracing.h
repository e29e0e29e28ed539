// Traces rays from each distinct source (or receiver) position of a 2-D prestack dataset through a 2-D
// velocity field, and makes of each position's first-arrival traveltimes one record of a traveltime
// table dataset (see steps/kit/TraveltimeTables.h). The velocity field is the first linked dataset,
// one trace per lateral position with velocities down its samples; the prestack data, of which only the
// index headers are read, is the second.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/ParaxialFan.h"
#include "steps/kit/TraveltimeTables.h"
#include "voklib/kernels/ParaxialRays.h"

#include <memory>

class Sb2DParaxialRayTracing : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = AuxiliaryPort::Dataset("Velocity-field File", SeismicFileCode,
                                                        AuxiliaryPort::Matching::ModelAtPlaces);
    AuxiliaryPort PrestackPort =
        AuxiliaryPort::Dataset("Prestack data", SeismicFileCode, AuxiliaryPort::Matching::PositionsToTrace);

    // The velocity field's grid, as the flow editor last saw it; each job takes it from the field itself.
    int NbrOfLateralSamplesInVel = 0;
    int FirstLateralSampleInVel = 0;
    float LateralIntervalInVel = 0;
    int NbrOfDepthSamplesInVel = 0;
    int FirstDepthSampleInVel = 0;
    float DepthIntervalInVel = 0;

    float CmpInterval = 6.25F;
    bool SetCmpInterval = false;
    bool TimeTabGeom = false;
    int FirstLateralSampleInTime = 0;
    int FirstDepthSampleInTime = 0;
    float LateralIntervalInTime = 0;
    float DepthIntervalInTime = 0;
    double TimeSampleInterval = static_cast<double>(0.002F); ///< Seconds.
    int NumberOfTimeSamples = 4000;
    int NbrOfRays = 60;
    bool SetApertureX = false;
    double ApertureX = 1000;
    double FirstTakeOffAngle = -60; ///< Degrees, from the vertical, added to the surface dip.
    double IncTakeOffAngle = 2;
    double MinEmergenceAngle = 0; ///< Whole degrees.
    double MaxEmergenceAngle = 90;
    double RadiusFactor = static_cast<double>(0.01F);
    bool Eikonal = true;
    bool RayTraceSources = false;
    bool RayTraceReceivers = false;
    bool RecordSurface = false;
    TraceHeaderKey SrcElevationHeaderValue = TraceHeaderKey::ReceiverEasting;

    /// The positions and the grids that a job derives, which every copy of the step reads.
    struct Model;

    Sb2DParaxialRayTracing() : SbProcessingStep(Info) { VelocityPort.InUse = PrestackPort.InUse = true; }

    bool NeedsInputRecord() const override { return false; }
    bool CanConnect(const KajStep& other) const override { return other.GetTypeCode() == SeismicFileCode; }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void FinalizeJob() override { m_model.reset(); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool BuildModel(Model& model);
    bool ReadVelocityField(Model& model);
    int FillGaps(Model& model, int depths) const;
    bool FixTableGrid(Model& model);
    bool CollectPositions(Model& model);
    void OrientField(Model& model) const;
    bool PlacePositions(Model& model);
    bool PlaceAtLineSpacing(Model& model);
    void KeepWithinField(Model& model) const;
    void FixRaySettings(Model& model);
    bool CheckRaySettings(const Model& model);
    bool CheckGeometry(const Model& model);
    void PrepareSurface(Model& model) const;
    bool CheckPositionDepths(const Model& model);
    bool Banner(int stars, const QStringList& lines, bool result = false) const;

    void FillTraces(int position, float lateral, std::span<const float> times);
    static TraceHeaderValues CmpAt(const Model& model, float lateral);

    LinkedDataset m_velocity;
    LinkedDataset m_prestack;
    QString m_fieldNamed;    ///< The velocity field and its port, as a refusal names them.
    QString m_prestackNamed; ///< The prestack data and their port.
    std::shared_ptr<const Model> m_model;
};
