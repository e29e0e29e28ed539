// Mute cards for CMP line 1, linked to the last step of a job's flow.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

template <class CardStep>
void LinkMuteCard(TestJob& job, const char* header, const QByteArray& functions, const char* keys)
{
    const QString path = job.Project.Write("Auxiliary/mute.txt", CardHead(header, keys) + functions);
    job.Flow.Link<CardStep>({{"FileName", path}});
}

/// At location 1, 100 ms and a tenth of the offset; at location 3, 80 ms later.
inline QByteArray MuteCurves()
{
    return NumberLines({{2}, {1, 1, 2}, {100, 0}, {200, 1000}, {1, 3, 2}, {180, 0}, {280, 1000}});
}

inline void LinkEarlyMute(TestJob& job, const char* keys = "CMP")
{
    LinkMuteCard<SbEarlyMute>(job, "4 KAJ 3.0 Early Mute File", MuteCurves(), keys);
}

inline void LinkTailMute(TestJob& job, const char* keys = "CMP")
{
    LinkMuteCard<SbTailMute>(job, "5 KAJ 3.0 Tail Mute File", MuteCurves(), keys);
}

/// From 100 to 200 ms, between the offsets 1.5 and 250.
inline void LinkSurgicalMute(TestJob& job, double location = 1)
{
    const QByteArray outline =
        NumberLines({{1}, {1, location, 4}, {100, 1.5}, {100, 250}, {200, 250}, {200, 1.5}});
    LinkMuteCard<SbSurgicalMute>(job, "6 KAJ 3.0 Surgical Mute File", outline, "CMP");
}

/// The same early mute time at every offset of every CMP.
inline void LinkFlatEarlyMute(TestJob& job, double time)
{
    LinkMuteCard<SbEarlyMute>(job, "4 KAJ 3.0 Early Mute File", NumberLines({{1}, {1, 1, 1}, {time, 0}}),
                              "CMP");
}

/// An F-K mute card of one zone: every frequency, and 2 to 30 cycles per km on one side of the wavenumbers.
inline QByteArray OneSideOfTheWavenumbers()
{
    return CardHead("9 KAJ 3.0 FK Mute File", "CMP") + NumberLines({{1}, {1, 1, 4}}) +
           NumberLines({{0, 2}, {240, 2}, {240, 30}, {0, 30}});
}

inline void LinkOneSideOfTheWavenumbers(TestJob& job)
{
    const QString path = job.Project.Write("Auxiliary/fk.txt", OneSideOfTheWavenumbers());
    job.Flow.Link<SbFKMute>({{"FileName", path}});
}
