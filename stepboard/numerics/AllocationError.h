// Thrown when a work array cannot be had. The worker that catches it tells the user the routine and
// the sizes, and fails the job.
#pragma once

#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace numerics {

class AllocationError : public std::bad_alloc
{
public:
    /// `elementName` is the type as the routines' names spell it, such as "FLOAT".
    AllocationError(std::string_view elementName, std::span<const std::ptrdiff_t> counts);

    /// For example "ALLOC2FLOATC".
    const std::string& routine() const { return m_routine; }
    /// The counts in argument order, for example "1500,240".
    const std::string& sizes() const { return m_sizes; }

    const char* what() const noexcept override { return m_routine.c_str(); }

private:
    std::string m_routine;
    std::string m_sizes;
};

} // namespace numerics
