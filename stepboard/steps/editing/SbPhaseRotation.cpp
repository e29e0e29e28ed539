/*
 * Rotates the phase of each trace by an angle in radians that AngleOf chooses. InitializeJob must
 * run first: it converts the constant angle and sizes the two work arrays that ProcessRecord uses
 * for each trace in turn. Parameters and headers hold degrees, and the conversion happens before
 * the angle reaches the transform.
 */
#include "steps/editing/SbPhaseRotation.h"

#include "engine/ParameterTable.h"
#include "numerics/Phase.h"
#include "numerics/Radix2Fft.h"

#include <algorithm>

const StepInfo SbPhaseRotation::Info{
    .Code = 513,
    .Title = "Phase Rotation",
    .Help = "EditingSteps.html#PhaseRotation",
    .Summary = "Rotates the phase of every trace by a constant angle or by one from a trace header.",
    .MultiThread = true,
};

namespace {

constexpr float DegreesToRadians = 3.1415927F / 180.0F;

} // namespace

void SbPhaseRotation::Describe(ParameterTable& table)
{
    table.Add("RotationAngle", RotationAngle, "constant rotation angle, degrees");
    table.Add("RotateBasedOnHeader", RotateBasedOnHeader,
              "rotate only the traces that meet the header relation");
    table.Add("ComponentHeader", ComponentHeader, "header key whose value is tested");
    table.Add("IfRelation", IfRelation, "0 >, 1 >=, 2 <, 3 <=, 4 ==, 5 !=")
        .OneOf({Relation::Greater, Relation::GreaterOrEqual, Relation::Less, Relation::LessOrEqual,
                Relation::Equal, Relation::NotEqual});
    table.Add("HeaderConstant", HeaderConstant, "right-hand side of the relation");
    table.Add("RotateUsingHeaderValue", RotateUsingHeaderValue, "take the angle from a trace header");
    table.Add("RotationHeader", RotationHeader, "header key that holds the angle, degrees");
}

bool SbPhaseRotation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_constantAngle = RotationAngle * DegreesToRadians;
    // As many zeros after the trace as it is long, so that the turn brings nothing of its end to its start.
    const int length = numerics::next_power_of_two(2 * SamplesPerTrace());
    // Traces of 1000 samples, for example, need at least 2000 places and get arrays of 2048.
    m_padded = numerics::WorkArray<float>(length);
    m_rotated = numerics::WorkArray<float>(length);
    return true;
}

float SbPhaseRotation::AngleOf(const SeismicTrace& trace) const
{
    // A header angle can differ from trace to trace, so it is converted here and not once in
    // InitializeJob. A value of 90 gives about 1.5708.
    const float angle =
        RotateUsingHeaderValue
            ? static_cast<float>(trace.HeaderValueDouble(RotationHeader) * 3.1415927410125732 / 180.0)
            : m_constantAngle;
    // The condition governs both sources of the angle: a trace that fails it gets 0 whether the
    // angle is constant or from its header.
    if (RotateBasedOnHeader && !Holds(IfRelation, trace.HeaderValueDouble(ComponentHeader), HeaderConstant))
        return 0;
    return angle;
}

// Every trace goes through the transform, also with an angle of 0.
bool SbPhaseRotation::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, SeismicTrace& trace) {
        // The copy below overwrites only the first samples.size() places, so the rest must be
        // cleared here to serve as zero padding.
        std::ranges::fill(m_padded, 0.0F);
        std::ranges::copy(samples, m_padded.begin());
        numerics::phase_rotate(m_padded, m_rotated, AngleOf(trace));
        // Only the trace's own length goes back; what the rotation spreads into the padding is
        // dropped.
        std::copy_n(m_rotated.begin(), samples.size(), samples.begin());
    });
}
