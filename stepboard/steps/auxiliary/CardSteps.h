// The steps that name a card file. Each is a row of the table in CardSteps.cpp, and a type. Those whose
// editor has a plot of its own have it in CardStepsDlg.cpp.
#pragma once

#include "steps/auxiliary/CardStep.h"

// clang-format off
namespace CardStepKinds {
// The extern is needed: a const object at namespace scope is otherwise local to its source file,
// and the rows in CardSteps.cpp could not be found from elsewhere. CardStepOf needs only a row's
// address at compile time, so the declaration is enough here.
extern const CardStepKind EarlyMute, TailMute, SurgicalMute, FKMute;
extern const CardStepKind Velocity, Gamma, Eta, LinearVelocity, Horizon;
extern const CardStepKind Gain, OffsetGain, ReceiverGain, SourceGain;
extern const CardStepKind CmpStatic, FieldFileStatic, ReceiverStatic, SourceStatic, TraceStatic;
extern const CardStepKind FirstBreaks, VspFirstArrivals;
extern const CardStepKind Line, Exclusion, Polygon, Window;
extern const CardStepKind Ukooa;
} // namespace CardStepKinds

// An empty body is enough: the default constructor passes the row on to CardStep, and Info comes
// from the row as well.
class SbEarlyMute : public CardStepOf<CardStepKinds::EarlyMute> {};
class SbTailMute : public CardStepOf<CardStepKinds::TailMute> {};
class SbSurgicalMute : public CardStepOf<CardStepKinds::SurgicalMute> {};
class SbFKMute : public CardStepOf<CardStepKinds::FKMute> {};
class SbGammaFunction : public CardStepOf<CardStepKinds::Gamma> {};
class SbHorizonPicks : public CardStepOf<CardStepKinds::Horizon> {};
class SbGainFunction : public CardStepOf<CardStepKinds::Gain> {};
class SbOffsetGainCorrection : public CardStepOf<CardStepKinds::OffsetGain> {};
class SbRcvGainCorrection : public CardStepOf<CardStepKinds::ReceiverGain> {};
class SbSrcGainCorrection : public CardStepOf<CardStepKinds::SourceGain> {};
class SbCmpStatic : public CardStepOf<CardStepKinds::CmpStatic> {};
class SbFFIDStatic : public CardStepOf<CardStepKinds::FieldFileStatic> {};
class SbRcvStatic : public CardStepOf<CardStepKinds::ReceiverStatic> {};
class SbSrcStatic : public CardStepOf<CardStepKinds::SourceStatic> {};
class SbTraceStatic : public CardStepOf<CardStepKinds::TraceStatic> {};
class SbPolygon : public CardStepOf<CardStepKinds::Polygon> {};
// clang-format on

class SbFirstBreakTimes : public CardStepOf<CardStepKinds::FirstBreaks>
{
public:
    // Replaces CardStep's editor. RunEditor does the whole job, including the new label after the
    // dialog closes.
    void EditParameters() override;
};

class SbVspFirstArrivalTimes : public CardStepOf<CardStepKinds::VspFirstArrivals>
{
public:
    void EditParameters() override;
};

class SbEtaFunction : public CardStepOf<CardStepKinds::Eta>
{
public:
    // A fixed step, whatever the two arguments are.
    double GetHorizontalStep(double, double) const override { return 0.01; }
};

class SbVelocityFunction : public CardStepOf<CardStepKinds::Velocity>
{
public:
    void EditParameters() override;
};

class SbLinearVelocityFunction : public CardStepOf<CardStepKinds::LinearVelocity>
{
public:
    void EditParameters() override;
};

// The only step here whose row types the coordinate columns as reals.
class SbLineDefinition : public CardStepOf<CardStepKinds::Line>
{
public:
    void EditParameters() override;
};

class SbExclusion : public CardStepOf<CardStepKinds::Exclusion>
{
public:
    void EditParameters() override;
};

class SbWindowDefinition : public CardStepOf<CardStepKinds::Window>
{
public:
    void EditParameters() override;
    int GetHorizontalCode() const override { return 22; }
    int GetVerticalCode() const override { return 21; }
    // Overridden here because CardStepKind has a horizontal label but no vertical one; "Offset"
    // comes from the row.
    QString GetVerticalLabel() const override { return "Two-way time (ms)"; }

private:
    // Private, yet still reached through the virtual function of CardStep.
    void Describe(ParameterTable& table) override;
};
