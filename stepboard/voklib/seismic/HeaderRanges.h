// The least and the greatest value of each header key over a dataset's traces.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

struct HeaderRange
{
    double Minimum = 0;
    double Maximum = 0;

    /// A range for Include to widen.
    static constexpr HeaderRange Empty()
    {
        return {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    }
    /// From 0 to 0, if the range is still empty.
    HeaderRange OrZero() const { return Minimum <= Maximum ? *this : HeaderRange{}; }

    /// NaN is passed over.
    void Include(double value) { Include({value, value}); }
    void Include(const HeaderRange& other)
    {
        Minimum = std::min(Minimum, other.Minimum);
        Maximum = std::max(Maximum, other.Maximum);
    }

    /// The range of the absolute values. It begins at 0 if there are negative ones.
    HeaderRange Magnitudes() const
    {
        return {std::max(Minimum, 0.0), std::max(std::abs(Minimum), std::abs(Maximum))};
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
