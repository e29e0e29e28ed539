// The traces, cards and survey that the family's tests share.
#pragma once

#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

/// Gathers whose traces are constant.
inline TestData Levels(const GatherShape& shape, const std::function<double(const TraceHeaderValues&)>& level)
{
    return MakeGathers(shape, [&](const TraceHeaderValues& header, double) { return level(header); });
}

inline TestData Ones(const GatherShape& shape = {})
{
    return Levels(shape, [](auto&) { return 1.0; });
}

/// Writes a card's file, and links its step to the last step of the flow.
template <class CardStep>
void LinkCard(TestJob& job, const QString& name, const QByteArray& contents)
{
    job.Flow.Link<CardStep>({{"FileName", job.Project.Write("Auxiliary/" + name, contents)}});
}

/// At CMP 1, 2000 m/s at time 0 and 3000 m/s at one second.
inline QByteArray VelocityFile()
{
    return CardHead("13 KAJ 3.0 Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {0, 2000}, {1000, 3000}});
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
