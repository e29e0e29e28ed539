// Migrates a pre-stack 2-D line to time or depth by phase shift plus interpolation of the wavefield in
// midpoint and half-offset, the double-square-root form. Its input is frequency slices of the line, one
// slice a record, one trace a CMP along its offsets. Each slice of the band is carried down and imaged at
// zero offset into one image, which the first slice above the band hands out as one record of the CMPs.
#pragma once

#include "steps/migration/PspiCore.h"
#include "steps/migration/PspiMigrationStep.h"

#include <memory>

class Sb2DPreStackPSPIMigration : public PspiMigrationStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    bool UseCMPVelocity = true; ///< Off: the depth imaging follows each cell's source and receiver.

    Sb2DPreStackPSPIMigration() : PspiMigrationStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The double-square-root operator of one reference velocity over a step of thickness dz: source and
    /// receiver legs at wavenumber k = ω/v each, less their vertical phase, which the imaging factor gives.
    void BuildExtrapolationOperator(float k, float dz, pspi::Plane& op) const;
    /// Carries the slice's wavefield through one step of `levels` output samples at the velocities of the
    /// line's CMPs, and images each level at zero offset into `images`.
    pspi::Plane ExtrapolateStep(const pspi::Plane& wavefield, std::span<const float> velocities, int levels,
                                float omega, std::span<std::vector<float>> images) const;

    /// The wavefield's grid, for tests and benchmarks: midpoints by half-offsets.
    struct Geometry
    {
        int Cmps = 0;
        int Midpoints = 0;   ///< nm, padded.
        int HalfOffsets = 0; ///< nh, padded.
        float CmpSpacing = 0;
        float HalfOffsetStep = 0;
        float MidpointWavenumber = 0;
        float HalfOffsetWavenumber = 0;
        float OutputStep = 0; ///< ms or a depth.
        bool Depth = false;
        /// The factor of the image: the level of the sum over nh half-offset wavenumbers on an axis
        /// padded by a quarter of the offsets' span, whatever its padding.
        float ImageScale = 1;
    };
    void SetGeometry(const Geometry& geometry) { m_geometry = geometry; }

private:
    struct Image;
    struct Velocities
    {
        std::vector<std::vector<float>> Rows; ///< For each step, of every CMP.
    };
    /// What one slice's steps keep from step to step: the operators of the reference velocities of the last
    /// step, by their wavenumber and thickness, and the planes that every step fills anew.
    struct SliceWork
    {
        std::vector<std::pair<float, float>> Keys;
        std::vector<pspi::Plane> Operators;
        pspi::Plane Spectrum;
        std::vector<pspi::Plane> References;
        KAJmat<float> Local;
        pspi::Plane Factor;
        pspi::Plane Top;
        pspi::Plane Bottom; ///< The wavefield at the bottom of the step.
    };

    void Describe(ParameterTable& table) override;
    bool BuildVelocities(Velocities& table);
    bool WriteImage();
    bool Migrate(float frequency, float weight);
    /// ShareWork, for the kernels.
    pspi::Share Sharer() const;
    /// ExtrapolateStep into `work.Bottom`, with the operators and planes of an earlier step of the same slice
    /// at hand.
    void Extrapolate(const pspi::Plane& wavefield, std::span<const float> velocities, int levels, float omega,
                     std::span<std::vector<float>> images, SliceWork& work) const;
    void PrepareWavefield(pspi::Plane& wavefield, int traces) const;

    std::shared_ptr<const Velocities> m_velocities;
    Image* m_image = nullptr;
    Geometry m_geometry;
    pspi::Band m_band;
    int m_offsets = 0;
    float m_halfOffsetFirst = 0;
    float m_halfOffsetLast = 0;
    float m_firstCmp = 0;
    float m_cmpIncrement = 1;
};
