/*
 * Reverses the bytes of each element of an array in place. The three entry points fix the element
 * width, and one shared loop copies an element out, swaps it by shifts and copies it back. A count
 * of zero or less changes nothing.
 */
#include "numerics/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace numerics {
namespace {

// Written with shifts, which compilers recognise as the processor's byte swap.
std::uint16_t swapped(std::uint16_t word) { return static_cast<std::uint16_t>(word << 8 | word >> 8); }

std::uint32_t swapped(std::uint32_t word)
{
    return word << 24 | (word << 8 & 0x00FF0000) | (word >> 8 & 0x0000FF00) | word >> 24;
}

std::uint64_t swapped(std::uint64_t word)
{
    // The low half, swapped, becomes the high half. It is widened first, since shifting a 32-bit
    // value by 32 is undefined.
    return std::uint64_t{swapped(static_cast<std::uint32_t>(word))} << 32 |
           swapped(static_cast<std::uint32_t>(word >> 32));
}

template <class Word>
void swap_each(void* elements, std::ptrdiff_t count)
{
    auto* bytes = static_cast<std::byte*>(elements);
    for (; count > 0; --count, bytes += sizeof(Word)) {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        word = swapped(word);
        std::memcpy(bytes, &word, sizeof word);
    }
}

} // namespace

void byteswap_array16(void* elements, std::ptrdiff_t count) { swap_each<std::uint16_t>(elements, count); }
void byteswap_array32(void* elements, std::ptrdiff_t count) { swap_each<std::uint32_t>(elements, count); }
void byteswap_array64(void* elements, std::ptrdiff_t count) { swap_each<std::uint64_t>(elements, count); }

} // namespace numerics
