// The steps that name a card file. Each is a row of the table in CardSteps.cpp, and a type.
#pragma once

#include "steps/auxiliary/CardStep.h"

// clang-format off
namespace CardStepKinds {
extern const CardStepKind EarlyMute, TailMute, SurgicalMute, FKMute;
extern const CardStepKind LinearVelocity;
extern const CardStepKind Line, Exclusion, Polygon, Window;
} // namespace CardStepKinds

class SbEarlyMute : public CardStepOf<CardStepKinds::EarlyMute> {};
class SbTailMute : public CardStepOf<CardStepKinds::TailMute> {};
class SbSurgicalMute : public CardStepOf<CardStepKinds::SurgicalMute> {};
class SbFKMute : public CardStepOf<CardStepKinds::FKMute> {};

class SbLinearVelocityFunction : public CardStepOf<CardStepKinds::LinearVelocity> {};

class SbLineDefinition : public CardStepOf<CardStepKinds::Line> {};
class SbExclusion : public CardStepOf<CardStepKinds::Exclusion> {};
class SbPolygon : public CardStepOf<CardStepKinds::Polygon> {};
// clang-format on

class SbWindowDefinition : public CardStepOf<CardStepKinds::Window>
{
public:
    int GetHorizontalCode() const override { return 22; }
    int GetVerticalCode() const override { return 21; }
    QString GetVerticalLabel() const override { return "Two-way time (ms)"; }

private:
    void Describe(ParameterTable& table) override;
};
