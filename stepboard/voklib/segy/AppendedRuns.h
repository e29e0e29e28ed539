// The records appended to a file since its index was made, each a run of traces right after the one
// before. While all of them have the same number of traces, that number and the first trace are all that
// is kept; otherwise the start of each, so that a job that appends many small records holds next to
// nothing for each.
#pragma once

#include "voklib/segy/SegyLayout.h"

#include <cstddef>
#include <vector>

class AppendedRuns
{
public:
    std::ptrdiff_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { *this = {}; }

    /// `run` begins where the last one ended.
    void push_back(TraceRun run)
    {
        if (m_size == 0) {
            m_first = run.First;
            m_count = run.Count;
        } else if (m_starts.empty() && run.Count != m_count) {
            m_starts.reserve(static_cast<std::size_t>(m_size) + 2);
            for (std::ptrdiff_t record = 0; record <= m_size; ++record)
                m_starts.push_back(m_first + static_cast<int>(record) * m_count);
        }
        if (!m_starts.empty())
            m_starts.push_back(run.First + run.Count);
        ++m_size;
    }

    /// `record` counts from 0.
    TraceRun operator[](std::ptrdiff_t record) const
    {
        if (m_starts.empty())
            return {m_first + static_cast<int>(record) * m_count, m_count};
        const auto place = static_cast<std::size_t>(record);
        return {m_starts[place], m_starts[place + 1] - m_starts[place]};
    }

private:
    int m_first = 0;
    int m_count = 0;
    std::ptrdiff_t m_size = 0;
    std::vector<int> m_starts; ///< Where the runs differ: the start of each, and the end of the last.
};
