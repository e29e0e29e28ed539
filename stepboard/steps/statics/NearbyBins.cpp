/*
 * Answers what static applies at a map point from a set of bins scattered over the map. The
 * constructor sorts the bins into square cells as wide as the reach, so that a query looks at nine
 * cells instead of all the bins. Both public queries first collect the bins within reach, and fall
 * back to a scan of the whole list only when there are none. The index is built once and holds
 * pointers, so a bin's position must not change afterwards.
 */
#include "steps/statics/NearbyBins.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>

// A reach of zero or less would make CellOf divide by zero or turn the grid round, so the cell
// size is then 1. The body calls CellOf, which needs m_cellSize already set.
NearbyBins::NearbyBins(const std::vector<const StationStatic*>& bins, double reach)
    : m_bins(bins), m_reach(reach), m_cellSize(reach > 0 ? reach : 1)
{
    for (const StationStatic* bin : m_bins)
        m_cells[CellOf(bin->Easting, bin->Northing)].push_back(bin);
}

NearbyBins::Cell NearbyBins::CellOf(double easting, double northing) const
{
    // Rounding down keeps the cells equally wide on both sides of zero: with a cell size of 100,
    // -50 falls in cell -1 and 50 in cell 0, where plain truncation would put both in cell 0.
    return {numerics::truncate_to<long long>(std::floor(easting / m_cellSize)),
            numerics::truncate_to<long long>(std::floor(northing / m_cellSize))};
}

// The cells around the point's own hold every bin within one cell size of it.
std::vector<NearbyBins::Candidate> NearbyBins::WithinReach(double easting, double northing) const
{
    std::vector<Candidate> candidates;
    const auto [east, north] = CellOf(easting, northing);
    for (long long cellEast = east - 1; cellEast <= east + 1; ++cellEast) {
        for (long long cellNorth = north - 1; cellNorth <= north + 1; ++cellNorth) {
            const auto found = m_cells.find({cellEast, cellNorth});
            if (found == m_cells.end())
                continue;
            for (const StationStatic* bin : found->second) {
                const double distance = std::hypot(bin->Easting - easting, bin->Northing - northing);
                // The nine cells also hold bins farther away than the reach, up to almost two
                // cells off along each axis, so the distance still decides; a bin exactly at the
                // reach counts.
                if (distance <= m_reach)
                    candidates.push_back({bin, distance});
            }
        }
    }
    return candidates;
}

// Only for a point with no bin within reach: a search of them all.
const StationStatic* NearbyBins::NearestBin(double easting, double northing) const
{
    const StationStatic* nearest = nullptr;
    double least = 0;
    for (const StationStatic* bin : m_bins) {
        const double distance = std::hypot(bin->Easting - easting, bin->Northing - northing);
        // The strict comparison keeps the earlier bin in the list when two are equally far.
        if (!nearest || distance < least)
            nearest = bin, least = distance;
    }
    return nearest;
}

double NearbyBins::Nearest(double easting, double northing) const
{
    const std::vector<Candidate> candidates = WithinReach(easting, northing);
    if (!candidates.empty())
        return std::ranges::min(candidates, {}, &Candidate::Distance).Bin->Static;
    const StationStatic* nearest = NearestBin(easting, northing);
    return nearest ? nearest->Static : 0;
}

// Weights ((R - d) / (d R))^0.9, R being the distance of the farthest candidate.
double NearbyBins::Interpolated(double easting, double northing) const
{
    std::vector<Candidate> candidates = WithinReach(easting, northing);
    if (candidates.empty()) {
        const StationStatic* nearest = NearestBin(easting, northing);
        return nearest ? nearest->Static : 0;
    }
    std::ranges::sort(candidates, {}, &Candidate::Distance);
    // A bin at the point itself must be returned here, since its zero distance would be a divisor
    // in the weight below. After the sort it can only be at the front.
    if (candidates.size() == 1 || candidates.front().Distance == 0)
        return candidates.front().Bin->Static;

    const double farthest = candidates.back().Distance;
    std::vector<double> weights;
    double sum = 0;
    for (const Candidate& candidate : candidates) {
        // For distances 100, 200 and 400, q is 0.0075, 0.0025 and 0. The power of 0.9 then gives
        // the first two bins about 73 and 27 percent of the sum, and the farthest none.
        const double q = (farthest - candidate.Distance) / (candidate.Distance * farthest);
        weights.push_back(q > 0 ? std::pow(q, 0.9) : 0);
        sum += weights.back();
    }
    if (sum == 0)
        return 0;
    double datum = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        datum += weights[k] / sum * candidates[k].Bin->Static;
    return datum;
}
