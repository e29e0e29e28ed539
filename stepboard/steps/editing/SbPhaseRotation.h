// Rotates the phase of every trace by one angle, constant or from a header, optionally only on the traces
// whose value of another header stands in a chosen relation to a constant.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/HeaderRelation.h"

class SbPhaseRotation : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float RotationAngle = -90;
    bool RotateBasedOnHeader = false;
    TraceHeaderKey ComponentHeader = TraceHeaderKey::ReceiverComponent;
    Relation IfRelation = Relation::Equal;
    double HeaderConstant = 0;
    bool RotateUsingHeaderValue = false;
    TraceHeaderKey RotationHeader = TraceHeaderKey::None;

    SbPhaseRotation() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    /// Radians.
    float AngleOf(const SeismicTrace& trace) const;

    float m_constantAngle = 0; ///< Radians.
    /// The trace, padded with zeros to a power of two, and its rotation.
    numerics::WorkArray<float> m_padded, m_rotated;
};
