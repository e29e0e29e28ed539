// The steps that name an SPS or a VSP file in the project's Survey folder: its source or receiver points,
// or the relations of its field records to them. The columns are no parameters: they come from the format
// descriptions beside the file (and, for SPS, from the user's default ones) each time it is read.
#pragma once

#include "steps/auxiliary/CardStep.h"
#include "voklib/cards/SurveyColumnLayout.h"

class SurveyCard;

// clang-format off
namespace CardStepKinds {
extern const CardStepKind SpsSources, SpsReceivers, SpsRelations;
extern const CardStepKind VspSurface, VspDownhole, VspRelations;
} // namespace CardStepKinds
// clang-format on

class SurveyCardStep : public CardStep
{
public:
    /// The columns with which the file would be read now. Each call starts from the defaults, so that a
    /// description never outlives its file, and any number of jobs may ask at once.
    SurveyColumnLayout ReadLayout() const;
    /// The editor's card; null while none is loaded.
    SurveyCard* ItsSurveyCard() const;

protected:
    using CardStep::CardStep;
};

/// Sources (309) or receivers (302).
class SbPointSPS : public SurveyCardStep
{
public:
    SurveyColumnLayout LoadPointFormat() const { return ReadLayout(); }
    bool IsSource() const { return GetTypeCode() == 309; }
    void EditParameters() override;

protected:
    using SurveyCardStep::SurveyCardStep;
};

/// Surface points (2207) or downhole points (2206).
class SbVspPoint : public SurveyCardStep
{
public:
    SurveyColumnLayout LoadPointFormat() const { return ReadLayout(); }
    bool IsSurface() const { return GetTypeCode() == 2207; }
    void EditParameters() override;

protected:
    using SurveyCardStep::SurveyCardStep;
};

// clang-format off
class SbSourceSPS : public CardStepOf<CardStepKinds::SpsSources, SbPointSPS> {};
class SbReceiverSPS : public CardStepOf<CardStepKinds::SpsReceivers, SbPointSPS> {};
class SbVspSurface : public CardStepOf<CardStepKinds::VspSurface, SbVspPoint> {};
class SbVspDownhole : public CardStepOf<CardStepKinds::VspDownhole, SbVspPoint> {};
// clang-format on

class SbObserverSPS : public CardStepOf<CardStepKinds::SpsRelations, SurveyCardStep>
{
public:
    SurveyColumnLayout LoadRelationFormat() const { return ReadLayout(); }
    void EditParameters() override;
};

class SbVspObserver : public CardStepOf<CardStepKinds::VspRelations, SurveyCardStep>
{
public:
    SurveyColumnLayout LoadRelationFormat() const { return ReadLayout(); }
    void EditParameters() override;
};
