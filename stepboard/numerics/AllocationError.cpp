/*
 * Spells out the failed routine and its counts at construction, so that reading them later builds
 * no strings.
 */
#include "numerics/AllocationError.h"

namespace numerics {

AllocationError::AllocationError(std::string_view elementName, std::span<const std::ptrdiff_t> counts)
    : m_routine("ALLOC" + std::to_string(counts.size()) + std::string(elementName) + "C")
{
    for (const std::ptrdiff_t count : counts) {
        // Empty only before the first count, as each adds a digit or more.
        if (!m_sizes.empty())
            m_sizes += ',';
        m_sizes += std::to_string(count);
    }
}

} // namespace numerics
