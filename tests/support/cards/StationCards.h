// The source and receiver statics cards that the surface-consistent statics steps write.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/GainCards.h"
#include "support/flow/TestJob.h"

struct StationCardFiles
{
    QString Sources, Receivers;
};

/// Links source and receiver statics cards to the last step of the job's flow.
inline StationCardFiles LinkStationCards(TestJob& job)
{
    const StationCardFiles files{job.Project.Path("Auxiliary/sources.txt"),
                                 job.Project.Path("Auxiliary/receivers.txt")};
    job.Flow.Link<SbSrcStatic>({{"FileName", files.Sources}})
        .Link<SbRcvStatic>({{"FileName", files.Receivers}});
    return files;
}

/// The survey of a line of CMPs 25 m apart from CMP 1000, its locations running east to 30 km, and the
/// statics cards for a step to write.
inline void LinkLineStatics(TestJob& job)
{
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        DescribeLine(survey);
        survey.InlineSine = -1;
        survey.InlineCosine = 0;
        survey.EndLineEasting = 30000;
    });
    LinkStationCards(job);
}
