// Computes, for each distinct source (or receiver) position of a 3-D prestack dataset, the first-arrival
// traveltimes to every node of a 3-D velocity cube by finite differences, and makes of them one record of
// a 3-D traveltime table dataset (see steps/kit/TraveltimeTables.h). The cube is the first linked dataset,
// one record per line, one trace per CMP, velocities down its samples; of the prestack data, the second,
// only the index headers are read.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraveltimeTables.h"
#include "voklib/kernels/FdTraveltimes.h"

#include <memory>

class SbFiniteDifferencesRayTracing : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = AuxiliaryPort::Dataset("Velocity-field File", SeismicFileCode,
                                                        AuxiliaryPort::Matching::ModelAtPlaces);
    AuxiliaryPort PrestackPort =
        AuxiliaryPort::Dataset("Prestack data", SeismicFileCode, AuxiliaryPort::Matching::PositionsToTrace);

    bool RayTraceSources = false;
    bool RayTraceReceivers = false;
    bool DefineGridSpacing = false;
    float DefinedGridSpacing = 50; ///< In the cube's length unit.
    bool RecordSurface = false;
    TraceHeaderKey SrcElevationHeaderValue = TraceHeaderKey::ReceiverEasting;
    bool Mute = true;

    /// The cube, the slowness grid and the positions that a job derives, which every copy reads.
    struct Model;

    SbFiniteDifferencesRayTracing() : SbProcessingStep(Info)
    {
        VelocityPort.InUse = PrestackPort.InUse = true;
    }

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
    bool ReadCube(Model& model);
    bool PlaceLines(Model& model);
    bool MakeSlownessGrid(Model& model);
    bool CollectPositions(Model& model);
    bool GridPosition(int position, float position3[3], int& muted) const;
    void FillTraces(int position, std::span<const float> times, int muted);

    LinkedDataset m_velocity;
    LinkedDataset m_prestack;
    std::shared_ptr<const Model> m_model;
    kaj::FdTraveltimeSolver m_solver;
};
