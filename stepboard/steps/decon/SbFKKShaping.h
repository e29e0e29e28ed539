// Shapes frequency slices with an integrating filter, which is flat up to a start frequency and falls as
// 1/f above it. The filter is taken at the slice's frequency, or at the one that a constant-velocity
// migration maps onto each wavenumber. A record is one slice and a trace one CMP line of it, with the real
// and the imaginary part of each location in turn.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/containers/KAJmat.h"

#include <complex>

class SbFKKShaping : public SbProcessingStep
{
public:
    static const StepInfo Info;

    // Of several modes, the first in the order Apply, Remove, ApplyPreMig, Replace counts.
    bool ReplaceMode = true;
    bool ApplyPreMigMode = false;
    bool ApplyMode = false;
    bool RemoveMode = false;
    float StartFrequency = 5;
    float Velocity = 3000;
    bool PhaseShift = false;
    bool SpecifyTraceSpacing = false;
    bool SpecifyLineSpacing = false;
    float TraceSpacing = 0;
    float LineSpacing = 0;

    SbFKKShaping() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void EditParameters() override;

private:
    /// One direction of the plane, padded for its transform.
    struct Axis
    {
        int Length = 1;
        float Spacing = 1;
    };

    void Describe(ParameterTable& table) override;
    bool UsesVelocity() const { return !ApplyMode && !RemoveMode && (ApplyPreMigMode || ReplaceMode); }
    bool BuildFilterCurve();
    bool SetUpLine(int locations);
    bool SetUpGrid(int locations);
    void BuildWavenumberGrid(Axis locations, Axis lines);

    float FilterAt(float frequency) const;
    float Weight(float frequency, float squaredWavenumber) const;
    void Shape(float frequency);

    // Frequencies are counted in steps of the slices from zero, and need not be whole.
    float m_flatUpTo = 0;
    float m_highestFrequency = 0;
    /// CMP lines of the dataset, the most traces that a slice holds: 1 in 2-D.
    int m_lines = 1;
    /// For each point of the plane, the square of the frequency that its wavenumber has at the velocity.
    kaj::KAJmat<float> m_squaredWavenumbers;
    kaj::KAJmat<std::complex<float>> m_plane;
};
