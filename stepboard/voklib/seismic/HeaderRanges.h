// The least and the greatest value of each header key over a dataset's traces.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <algorithm>
#include <array>

struct HeaderRange
{
    double Minimum = 0;
    double Maximum = 0;

    void Include(const HeaderRange& other)
    {
        Minimum = std::min(Minimum, other.Minimum);
        Maximum = std::max(Maximum, other.Maximum);
    }

    bool operator==(const HeaderRange&) const = default;
};

class HeaderRanges
{
public:
    /// Keys that are not known share one range, which means nothing.
    HeaderRange& operator[](TraceHeaderKey key) { return m_ranges[Slot(key)]; }
    const HeaderRange& operator[](TraceHeaderKey key) const { return m_ranges[Slot(key)]; }

    bool operator==(const HeaderRanges&) const = default;

private:
    static int Slot(TraceHeaderKey key) { return IsKnownKey(key) ? KeyCode(key) : 0; }

    std::array<HeaderRange, TraceHeaderKeyCount> m_ranges;
};
