// A line's and a grid's survey, and the gain cards that the surface-consistent gain corrections write.
#pragma once

#include "project/SurveyRecord.h"
#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/cards/CardLinks.h"
#include "support/flow/TestJob.h"

/// Writes a card's file, and links its step to the last step of the flow.
template <class CardStep>
void LinkCard(TestJob& job, const QString& name, const QByteArray& contents)
{
    LinkCardFile<CardStep>(job, "Auxiliary/" + name, contents);
}

/// The line of a SyntheticSurvey, in bins of 25 m.
inline void DescribeLine(SurveyRecord& survey)
{
    survey.SurveyIsDefined = true;
    survey.FirstInline = 1;
    survey.FirstCrossline = 0;
    survey.StartLineEasting = survey.StartLineNorthing = survey.EndLineNorthing = 0;
    survey.EndLineEasting = 5000;
    survey.MidpointDimension = 25;
}

/// A 3-D survey grid of 25 m bins, 5 km a side, over the line.
inline void DescribeGrid(TestJob& job)
{
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.OriginEasting = survey.OriginNorthing = 1;
        survey.CornerTwoEasting = 5001;
        survey.CornerTwoNorthing = 1;
        survey.CornerThreeEasting = 1;
        survey.CornerThreeNorthing = 5001;
        survey.InlineBinSize = survey.CrosslineBinSize = 25;
        survey.FirstInline = survey.FirstCrossline = 1;
    });
}

/// An empty offset gain card, for a step to write.
inline void LinkOffsetOutput(TestJob& job) { LinkCard<SbOffsetGainCorrection>(job, "offsets.txt", ""); }

/// The line's survey, and empty source, receiver and offset gain cards.
inline void LinkAllOutputs(TestJob& job)
{
    job.Project->ChangeSurvey(DescribeLine);
    LinkCard<SbSrcGainCorrection>(job, "sources.txt", "");
    LinkCard<SbRcvGainCorrection>(job, "receivers.txt", "");
    LinkOffsetOutput(job);
}
