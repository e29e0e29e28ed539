// The check of what a routine asks of its caller. A breach is a programming error: it ends the job with
// a message, where going on would overrun an array or give a wrong result.
#pragma once

#include <stdexcept>

namespace numerics {

inline void require(bool condition, const char* breach)
{
    if (!condition)
        throw std::invalid_argument(breach);
}

} // namespace numerics
