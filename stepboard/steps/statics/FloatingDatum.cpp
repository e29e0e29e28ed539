// The end of the job of the datum statics step: the floating datum, and the cards.
#include "steps/statics/NearbyBins.h"
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/StationCards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

std::int64_t SbDatumStatics::SmoothingReach() const
{
    // Beyond some billions of cells every bin reaches every other.
    constexpr double mostCells = 4e9;
    const auto cellsIn = [this](double spacing) {
        double cells = RadiusOfSmoothing / std::abs(spacing);
        if (!(cells < mostCells))
            cells = mostCells;
        return static_cast<std::int64_t>(std::max(cells, -mostCells)) + 1;
    };
    if (m_dimension == SurveyType::ThreeD)
        return std::max(cellsIn(m_grid.LocationSpacing), cellsIn(m_grid.LineSpacing));
    return cellsIn(m_smoothingSpacing);
}

namespace {

int ClampedCell(std::int64_t cell)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(cell, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Each bin becomes the mean of the bins in a window of 2h cells about it, one more below than above; in
// an area the window is square, on a line it runs along the locations. The bins within the window are
// visited in the map's order, lines that hold none passed over, so that a wide window costs no more than
// the bins it holds. False where a stop gives the job up meanwhile.
bool SbDatumStatics::SmoothBins()
{
    const std::int64_t reach = SmoothingReach();
    const std::int64_t lineReach = m_dimension == SurveyType::ThreeD ? reach : 0;
    constexpr int lowest = std::numeric_limits<int>::min();
    for (auto& [cell, bin] : m_bins) {
        if (GivesUpRecord())
            return false;
        const int lastLine = ClampedCell(cell.first + std::max<std::int64_t>(lineReach - 1, 0));
        const int firstLocation = ClampedCell(cell.second - reach);
        const std::int64_t endLocation = cell.second + reach;
        double sum = 0;
        int count = 0;
        auto row = m_bins.lower_bound({ClampedCell(cell.first - lineReach), lowest});
        while (row != m_bins.end() && row->first.first <= lastLine) {
            const int line = row->first.first;
            auto found = m_bins.lower_bound({line, firstLocation});
            for (; found != m_bins.end() && found->first.first == line && found->first.second < endLocation;
                 ++found) {
                sum += found->second.Static;
                ++count;
            }
            row = line == std::numeric_limits<int>::max() ? m_bins.end()
                                                          : m_bins.lower_bound({line + 1, lowest});
        }
        bin.SmoothingSum = sum / count;
    }
    return true;
}

// The mean of each bin's statics, smoothed where asked. A stop at the end of the data gives the smoothing
// up, which a wide window can make long; it is then done at the end of the job, if that ends well.
bool SbDatumStatics::SettleFloatingDatum()
{
    if (ItsReferenceDatum != Reference::Floating || m_binState == BinState::Settled)
        return true;
    if (m_binState == BinState::Summed) {
        for (auto& [cell, bin] : m_bins)
            bin.Static = bin.Count != 0 ? bin.Static / bin.Count : 0;
        m_binState = BinState::Averaged;
    }
    if (ApplySpatialSmoothing) {
        if (!SmoothBins())
            return false;
        for (auto& [cell, bin] : m_bins)
            bin.Static = bin.SmoothingSum;
    }
    m_binState = BinState::Settled;
    return true;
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

// Once the records are through; a card that cannot be written fails the job before any output of it is put
// in place.
void SbDatumStatics::PrepareCards()
{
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
        if (!SettleFloatingDatum())
            return;

        std::vector<const StationStatic*> bins;
        for (const auto& [cell, bin] : m_bins)
            bins.push_back(&bin);
        const NearbyBins nearby(bins, m_largestOffset);
        Console()->Message("Calculating source corrections.");
        MakeFloating(m_sources, nearby);
        Console()->Message("Calculating receiver corrections.");
        MakeFloating(m_receivers, nearby);
        Console()->Message("Outputting floating datum statics.");
        if (!PrepareStationStatics(*this, m_cmpCard, rowsOf(m_bins)))
            return;
    }
    m_cardsReady = PrepareStationStatics(*this, m_sourceCard, rowsOf(m_sources)) &&
                   PrepareStationStatics(*this, m_receiverCard, rowsOf(m_receivers));
}

void SbDatumStatics::FinalizeJob()
{
    if (!std::exchange(m_cardsReady, false) || !WritesProducts())
        return;
    if (ItsReferenceDatum == Reference::Floating && !m_cmpCard.Save(*this))
        return;
    if (m_sourceCard.Save(*this))
        m_receiverCard.Save(*this);
}
