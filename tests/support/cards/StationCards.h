// The source and receiver statics cards that the surface-consistent statics steps write.
#pragma once

#include "steps/auxiliary/CardSteps.h"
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
