// Reversal of the byte order of single values and of arrays, in place. The data need not be aligned.
#pragma once

#include <algorithm>
#include <cstddef>

namespace numerics {

/// Reverses a value of 2, 4 or 8 bytes. Any other size leaves it unchanged.
inline void SwapBytes(void* value, int size)
{
    auto* const bytes = static_cast<std::byte*>(value);
    if (size == 2 || size == 4 || size == 8)
        std::reverse(bytes, bytes + size);
}

/// Reverse each of `count` consecutive elements of 16, 32 or 64 bits.
void byteswap_array16(void* elements, std::ptrdiff_t count);
void byteswap_array32(void* elements, std::ptrdiff_t count);
void byteswap_array64(void* elements, std::ptrdiff_t count);

} // namespace numerics
