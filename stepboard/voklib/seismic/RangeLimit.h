// The values of one sort level that a job reads: every Increment-th from Minimum to Maximum, each with
// the neighbours that make up its group.
#pragma once

struct RangeLimit
{
    bool Limited = false; ///< Whether the level is tested at all; the functions below do not look at it.
    double Minimum = 0;
    double Maximum = 0;
    int Increment = 1; ///< 0 counts as 1.
    int GroupSize = 1;

    /// In the range and on the increment. The group plays no part.
    bool Contains(double value) const;
    /// In the group of some value that Contains accepts.
    bool ContainsInGroup(double value) const;
    /// Whether ContainsInGroup accepts a value less than `tolerance` (below 0.5) from `value`.
    bool ContainsInGroupWithin(double value, double tolerance) const;
    /// The value on the increment whose supergather `value` joins, or `value` when it joins none.
    double SnapToGroup(double value) const;

    bool operator==(const RangeLimit&) const = default;
};
