// A velocity function card, linked to the last step of a job's flow.
#pragma once

#include "support/cards/CardFiles.h"
#include "support/cards/GainCards.h"

/// At CMP 1, 2000 m/s at time 0 and 3000 m/s at one second.
inline QByteArray VelocityFile()
{
    return CardHead("13 KAJ 3.0 Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {0, 2000}, {1000, 3000}});
}

inline void LinkVelocityFile(TestJob& job)
{
    LinkCard<SbVelocityFunction>(job, "velocities.txt", VelocityFile());
}
