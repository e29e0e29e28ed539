// The CMP bins of a floating datum by their map positions, for the floating datum at a station.
#pragma once

#include "voklib/cards/StationStatic.h"

#include <map>
#include <utility>
#include <vector>

class NearbyBins
{
public:
    /// `reach` is the largest distance at which a bin counts as near; the bins must outlive the object.
    NearbyBins(const std::vector<const StationStatic*>& bins, double reach);

    /// The static at a point from the bins within reach: that of a bin at the point, else their mean
    /// weighted by inverse distance, the farthest getting nothing. Without a bin within reach, that of the
    /// nearest bin; 0 when there are no bins.
    double Interpolated(double easting, double northing) const;
    /// The static of the nearest bin; 0 when there are no bins.
    double Nearest(double easting, double northing) const;

private:
    struct Candidate
    {
        const StationStatic* Bin;
        double Distance;
    };

    using Cell = std::pair<long long, long long>;
    Cell CellOf(double easting, double northing) const;
    std::vector<Candidate> WithinReach(double easting, double northing) const;
    const StationStatic* NearestBin(double easting, double northing) const;

    std::vector<const StationStatic*> m_bins;
    double m_reach = 0;
    double m_cellSize = 1;
    std::map<Cell, std::vector<const StationStatic*>> m_cells;
};
