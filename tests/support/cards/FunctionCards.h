// Cards of velocity and gamma functions by CMP, one level function standing for every CMP, linked to the
// last step of a job's flow.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

/// A card of `header`'s kind holding `functions`, by CMP, linked to the last step of the flow.
template <class CardStep>
void LinkFunctionCard(TestJob& job, const QByteArray& header, const QByteArray& functions)
{
    const QString name = QString("Auxiliary/%1.txt").arg(CardStep::Info.Code);
    job.Flow.Link<CardStep>({{"FileName", job.Project.Write(name, CardHead(header, "CMP") + functions)}});
}

/// One level function at CMP 1 of line 1, which holds for every CMP.
inline QByteArray LevelFunction(double value) { return NumberLines({{1}, {1, 1, 1, 100, 50}, {0, value}}); }

inline void LinkVelocities(TestJob& job, double velocity)
{
    LinkFunctionCard<SbVelocityFunction>(job, "13 KAJ 3.0 RMS (Stacking) Velocity File",
                                         LevelFunction(velocity));
}

inline void LinkGammas(TestJob& job, double gamma)
{
    LinkFunctionCard<SbGammaFunction>(job, "15 KAJ 3.0 Gamma File", LevelFunction(gamma));
}
