// The process-wide counter from which datasets, and traces that a step makes up, take their numbers.
#pragma once

#include <atomic>

/// 1 for the first caller, whichever thread that is.
inline int NextUniqueId()
{
    static std::atomic<int> next = 1;
    return next++;
}
