// The early-mute card that the source energy estimation reads.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

/// The same mute time at every offset of every CMP.
inline void LinkMute(TestJob& job, double time)
{
    const QByteArray card =
        CardHead("4 KAJ 3.0 Early Mute File", "CMP") + NumberLines({{1}, {1, 1, 1}, {time, 0}});
    job.Flow.Link<SbEarlyMute>({{"FileName", job.Project.Write("Auxiliary/mute.txt", card)}});
}
