// The end of the job of the datum statics step: the floating datum, and the cards.
#include "steps/statics/NearbyBins.h"
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/StationCards.h"

#include <cmath>

int SbDatumStatics::SmoothingReach() const
{
    const auto cellsIn = [this](double spacing) {
        return static_cast<int>(RadiusOfSmoothing / std::abs(spacing)) + 1;
    };
    if (m_dimension == SurveyType::ThreeD)
        return std::max(cellsIn(m_grid.LocationSpacing), cellsIn(m_grid.LineSpacing));
    return cellsIn(m_smoothingSpacing);
}

// Each bin becomes the mean of the bins in a window of 2h cells about it, one more below than above; in
// an area the window is square, on a line it runs along the locations.
void SbDatumStatics::SmoothBins()
{
    const int reach = SmoothingReach();
    const int lineReach = m_dimension == SurveyType::ThreeD ? reach : 0;
    for (auto& [cell, bin] : m_bins) {
        double sum = 0;
        int count = 0;
        for (int line = cell.first - lineReach; line <= cell.first + std::max(lineReach - 1, 0); ++line) {
            for (int location = cell.second - reach; location < cell.second + reach; ++location) {
                const auto found = m_bins.find({line, location});
                if (found != m_bins.end()) {
                    sum += found->second.Static;
                    ++count;
                }
            }
        }
        bin.SmoothingSum = sum / count;
    }
    for (auto& [cell, bin] : m_bins)
        bin.Static = bin.SmoothingSum;
}

// On a line, the CMP nearest to the station; in an area, the bin that holds it, or else the bins near it.
double SbDatumStatics::FloatingDatumAt(const Station& station, const NearbyBins& nearby) const
{
    const StationStatic& row = station.Row;
    if (m_dimension == SurveyType::TwoD)
        return nearby.Nearest(row.Easting, row.Northing);
    if (station.Place) {
        const auto bin = m_bins.find(*station.Place);
        if (bin != m_bins.end())
            return bin->second.Static;
    }
    return nearby.Interpolated(row.Easting, row.Northing);
}

// The station's part of the floating datum's static is half the datum there: the statics of a trace's
// source, receiver and CMP then add up to its total static.
void SbDatumStatics::MakeFloating(Stations& stations, const NearbyBins& nearby) const
{
    for (auto& [key, station] : stations)
        station.Row.Static -= FloatingDatumAt(station, nearby) / 2;
}

void SbDatumStatics::FinalizeJob()
{
    if (!WritesProducts())
        return;
    const auto rowsOf = [](const auto& list) {
        std::vector<StationStatic> rows;
        for (const auto& [key, entry] : list) {
            if constexpr (std::same_as<std::decay_t<decltype(entry)>, Station>)
                rows.push_back(entry.Row);
            else
                rows.push_back(entry);
        }
        return rows;
    };

    if (ItsReferenceDatum != Reference::Floating) {
        Console()->Message("Outputting flat datum statics.");
    } else {
        Console()->Message("Begin floating datum statics calculations.");
        Console()->Message("Calculating regional corrections.");
        for (auto& [cell, bin] : m_bins)
            bin.Static = bin.Count != 0 ? bin.Static / bin.Count : 0;
        if (ApplySpatialSmoothing)
            SmoothBins();

        std::vector<const StationStatic*> bins;
        for (const auto& [cell, bin] : m_bins)
            bins.push_back(&bin);
        const NearbyBins nearby(bins, m_largestOffset);
        Console()->Message("Calculating source corrections.");
        MakeFloating(m_sources, nearby);
        Console()->Message("Calculating receiver corrections.");
        MakeFloating(m_receivers, nearby);
        Console()->Message("Outputting floating datum statics.");
        if (!SaveStationStatics(*this, m_cmpCard, rowsOf(m_bins)))
            return;
    }
    if (SaveStationStatics(*this, m_sourceCard, rowsOf(m_sources)))
        SaveStationStatics(*this, m_receiverCard, rowsOf(m_receivers));
}
