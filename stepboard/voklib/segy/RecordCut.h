// The records of traces taken in their order, cut wherever a trace does not belong with the one before: how
// many there are, their fewest and most traces, and, once one of them has more than one trace, where each
// starts. While every record is one trace, the starts are their places and are not listed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

class RecordCut
{
public:
    /// The record being taken ends before the trace at `end`, where the next one begins.
    void Close(int end)
    {
        const int traces = end - m_start;
        m_fewest = m_count == 0 ? traces : std::min(m_fewest, traces);
        if (traces > 1 && m_most <= 1) {
            m_starts.resize(static_cast<std::size_t>(m_count));
            std::iota(m_starts.begin(), m_starts.end(), 0);
        }
        m_most = std::max(m_most, traces);
        if (m_most > 1)
            m_starts.push_back(m_start);
        ++m_count;
        m_start = end;
    }

    int Count() const { return m_count; }
    int FewestTraces() const { return m_count == 0 ? 0 : m_fewest; }
    int MostTraces() const { return m_most; }
    /// Where the record being taken begins.
    int Start() const { return m_start; }
    /// The first trace of each record closed; none where every record is one trace.
    std::vector<std::int32_t> TakeStarts()
    {
        return m_most <= 1 ? std::vector<std::int32_t>{} : std::move(m_starts);
    }

private:
    int m_count = 0;
    int m_start = 0;
    int m_fewest = 0;
    int m_most = 0;
    std::vector<std::int32_t> m_starts;
};
