/*
 * Caps how far files can grow through the process's soft size limit, and puts the earlier limit
 * back at the end.
 */
#include "support/core/Files.h"

#include <sys/resource.h>

#include <csignal>

namespace {

std::uint64_t ExchangeFileSizeLimit(std::uint64_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const std::uint64_t previous = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

} // namespace

FullDisk::FullDisk(std::uint64_t bytes) : m_previousLimit(ExchangeFileSizeLimit(bytes))
{
    // Ignored, so that a write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk() { ExchangeFileSizeLimit(m_previousLimit); }
