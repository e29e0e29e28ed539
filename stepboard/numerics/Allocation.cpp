#include "numerics/Allocation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace numerics {
namespace {

/// Half a terabyte. A larger piece comes from a wrong count, and is not even asked for.
constexpr std::size_t MaxPieceBytes = std::size_t{1} << 39;

/// The bytes of the items that `counts` span; never 0, so that every piece has an address.
std::optional<std::size_t> piece_bytes(std::span<const std::size_t> counts, std::size_t itemSize)
{
    std::size_t bytes = itemSize;
    for (const std::size_t count : counts) {
        if (count > MaxPieceBytes || (count > 0 && bytes > MaxPieceBytes / count))
            return std::nullopt;
        bytes *= count;
    }
    return std::max(bytes, sizeof(void*));
}

/// Points each entry of a table at its row of the piece below.
void fill_table(void* table, std::size_t tableBytes, void* below, std::size_t rowBytes)
{
    for (std::size_t entry = 0; entry < tableBytes / sizeof(void*); ++entry) {
        const void* const row = static_cast<std::byte*>(below) + entry * rowBytes;
        std::memcpy(static_cast<void**>(table) + entry, &row, sizeof row);
    }
}

void* first_entry(const void* table)
{
    void* entry = nullptr;
    std::memcpy(&entry, table, sizeof entry);
    return entry;
}

} // namespace

void* allocate_array(std::span<const std::size_t> counts, std::size_t elementSize)
{
    // Piece 0 is the block of elements; each further piece is the table of the rows of the one before.
    const std::size_t rank = counts.size();
    const auto itemSize = [&](std::size_t level) { return level == 0 ? elementSize : sizeof(void*); };
    std::array<std::size_t, MaxArrayRank> bytes{};
    std::array<void*, MaxArrayRank> pieces{};
    if (rank == 0 || rank > pieces.size())
        return nullptr;

    for (std::size_t level = 0; level < rank; ++level) {
        bytes[level] = piece_bytes(counts.subspan(level), itemSize(level)).value_or(0);
        pieces[level] = bytes[level] > 0 ? std::calloc(bytes[level], 1) : nullptr;
        if (!pieces[level]) {
            std::ranges::for_each(pieces, [](void* piece) { std::free(piece); });
            return nullptr;
        }
    }
    for (std::size_t level = 1; level < rank; ++level)
        fill_table(pieces[level], bytes[level], pieces[level - 1], counts[level - 1] * itemSize(level - 1));
    return pieces[rank - 1];
}

void free_array(void* array, int rank)
{
    if (array && rank > 1)
        free_array(first_entry(array), rank - 1);
    std::free(array);
}

void* array_block(void* array, int rank)
{
    return rank > 1 ? array_block(first_entry(array), rank - 1) : array;
}

void* REALLOC1C(void* block, std::size_t count, std::size_t elementSize)
{
    const auto bytes = piece_bytes({&count, 1}, elementSize);
    return bytes ? std::realloc(block, *bytes) : nullptr;
}

} // namespace numerics
