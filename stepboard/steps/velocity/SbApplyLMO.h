// Applies linear moveout, with one velocity or with those of a linear velocity card. In a VSP project the
// receiver's true depth stands for the offset.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "steps/velocity/LinearMoveoutStep.h"
#include "voklib/cards/LinearVelocityCard.h"

class SbApplyLMO : public LinearMoveoutStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort VelocityPort = AuxiliaryPort::Card("Linear Velocity Function", 224);
    bool UsingConstantVelocity = true;
    float LinearMoveoutVelocity = 2000;

    SbApplyLMO() : LinearMoveoutStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool LoadCard();
    bool FindVelocities();

    LinkedCard<LinearVelocityCard> m_card;
    TraceHeaderKey m_distanceKey = TraceHeaderKey::Offset;
    std::vector<float> m_velocities; ///< By trace of the record in hand.
};
