#include "steps/velocity/FieldGeometry.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Statistics.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

/// Two positions within this distance in both coordinates are one.
constexpr double Tolerance = 0.1;

/// Finds a point within the tolerance of another by the cells of a grid as fine as the tolerance, so that
/// the points need not be searched.
class PointSet
{
public:
    /// False when a point within the tolerance is there already.
    bool Insert(double x, double y)
    {
        const long long column = Cell(x);
        const long long row = Cell(y);
        for (long long r = row - 1; r <= row + 1; ++r) {
            for (long long c = column - 1; c <= column + 1; ++c) {
                const auto found = m_cells.find({c, r});
                if (found == m_cells.end())
                    continue;
                for (const auto& [px, py] : found->second) {
                    if (std::abs(px - x) < Tolerance && std::abs(py - y) < Tolerance)
                        return false;
                }
            }
        }
        m_cells[{column, row}].emplace_back(x, y);
        return true;
    }

private:
    static long long Cell(double value)
    {
        return static_cast<long long>(std::floor(std::clamp(value / Tolerance, -1e15, 1e15)));
    }

    std::map<std::pair<long long, long long>, std::vector<std::pair<double, double>>> m_cells;
};

template <class Point>
bool InLineOrder(const Point& first, const Point& second)
{
    return std::pair(first.Line, first.Location) < std::pair(second.Line, second.Location);
}

double Distance(const FieldCmp& first, const FieldCmp& second)
{
    return numerics::distance2d(first.Easting, first.Northing, second.Easting, second.Northing);
}

/// A CMP `locationStep` on from `from`, moved by the given easting and northing.
FieldCmp Beside(const FieldCmp& from, float line, float locationStep, double east, double north)
{
    return {line, from.Location + locationStep, from.Easting + east, from.Northing + north, from.Elevation};
}

/// The CMP nearest to a point, found by sweeping out from the point along the axis on which the CMPs are
/// spread the most. Of equally near CMPs the first in the list wins.
class NearestCmp
{
public:
    explicit NearestCmp(const std::vector<FieldCmp>& cmps) : m_cmps(cmps)
    {
        const auto extent = [&](double FieldCmp::*axis) {
            const auto [least, most] = std::ranges::minmax(cmps, {}, axis);
            return cmps.empty() ? 0 : most.*axis - least.*axis;
        };
        m_axis = extent(&FieldCmp::Easting) >= extent(&FieldCmp::Northing) ? &FieldCmp::Easting
                                                                           : &FieldCmp::Northing;
        for (int index = 0; index < std::ssize(cmps); ++index)
            m_order.push_back(index);
        std::ranges::stable_sort(m_order, {}, [&](int index) { return cmps[index].*m_axis; });
    }

    /// The CMP's place in the list, and its distance in single precision.
    std::pair<int, float> operator()(double easting, double northing) const
    {
        const double along = m_axis == &FieldCmp::Easting ? easting : northing;
        const auto start =
            std::ranges::partition_point(m_order, [&](int index) { return m_cmps[index].*m_axis < along; });
        std::pair<int, float> best{0, 1.0e8F};
        const auto consider = [&](int index) {
            const auto distance = static_cast<float>(
                numerics::distance2d(easting, northing, m_cmps[index].Easting, m_cmps[index].Northing));
            if (distance < best.second || (distance == best.second && index < best.first))
                best = {index, distance};
            return std::abs(m_cmps[index].*m_axis - along) <= best.second;
        };
        for (auto up = start; up != m_order.end() && consider(*up); ++up) {
        }
        for (auto down = start; down != m_order.begin() && consider(*(down - 1)); --down) {
        }
        return best;
    }

private:
    const std::vector<FieldCmp>& m_cmps;
    double FieldCmp::*m_axis = &FieldCmp::Easting;
    std::vector<int> m_order;
};

/// The coordinates of a line's CMPs as straight functions of their location numbers, by least squares.
struct LineFit
{
    double MeanLocation = 0, MeanEasting = 0, MeanNorthing = 0;
    double EastStep = 0, NorthStep = 0; ///< Per unit of location number.

    double Easting(double location) const { return MeanEasting + EastStep * (location - MeanLocation); }
    double Northing(double location) const { return MeanNorthing + NorthStep * (location - MeanLocation); }
};

LineFit FitAlongNumbers(const std::vector<FieldCmp>& line)
{
    LineFit fit;
    if (line.empty())
        return fit;
    const auto count = static_cast<double>(line.size());
    for (const FieldCmp& cmp : line) {
        fit.MeanLocation += cmp.Location / count;
        fit.MeanEasting += cmp.Easting / count;
        fit.MeanNorthing += cmp.Northing / count;
    }
    double spread = 0, east = 0, north = 0;
    for (const FieldCmp& cmp : line) {
        const double along = cmp.Location - fit.MeanLocation;
        spread += along * along;
        east += along * (cmp.Easting - fit.MeanEasting);
        north += along * (cmp.Northing - fit.MeanNorthing);
    }
    if (spread > 0) {
        fit.EastStep = east / spread;
        fit.NorthStep = north / spread;
    }
    return fit;
}

/// The coordinates of a grid's CMPs as a plane over their line and location numbers, by least squares. A
/// grid of one line, or of one location, has no step across it.
struct GridFit
{
    double MeanLine = 0, MeanLocation = 0, MeanEasting = 0, MeanNorthing = 0;
    double EastPerLine = 0, EastPerLocation = 0, NorthPerLine = 0, NorthPerLocation = 0;

    void Place(FieldCmp& cmp) const
    {
        const double line = cmp.Line - MeanLine, location = cmp.Location - MeanLocation;
        cmp.Easting = MeanEasting + EastPerLine * line + EastPerLocation * location;
        cmp.Northing = MeanNorthing + NorthPerLine * line + NorthPerLocation * location;
    }
};

GridFit FitOverNumbers(const std::vector<std::vector<FieldCmp>>& lines)
{
    GridFit fit;
    double count = 0;
    for (const std::vector<FieldCmp>& line : lines)
        for (const FieldCmp& cmp : line) {
            ++count;
            fit.MeanLine += (cmp.Line - fit.MeanLine) / count;
            fit.MeanLocation += (cmp.Location - fit.MeanLocation) / count;
            fit.MeanEasting += (cmp.Easting - fit.MeanEasting) / count;
            fit.MeanNorthing += (cmp.Northing - fit.MeanNorthing) / count;
        }
    double ll = 0, lk = 0, kk = 0, le = 0, ke = 0, ln = 0, kn = 0;
    for (const std::vector<FieldCmp>& line : lines)
        for (const FieldCmp& cmp : line) {
            const double l = cmp.Line - fit.MeanLine, k = cmp.Location - fit.MeanLocation;
            const double e = cmp.Easting - fit.MeanEasting, n = cmp.Northing - fit.MeanNorthing;
            ll += l * l, lk += l * k, kk += k * k;
            le += l * e, ke += k * e, ln += l * n, kn += k * n;
        }
    const double determinant = ll * kk - lk * lk;
    if (ll > 0 && kk > 0 && determinant > 1e-9 * ll * kk) {
        fit.EastPerLine = (le * kk - ke * lk) / determinant;
        fit.EastPerLocation = (ke * ll - le * lk) / determinant;
        fit.NorthPerLine = (ln * kk - kn * lk) / determinant;
        fit.NorthPerLocation = (kn * ll - ln * lk) / determinant;
    } else if (kk > 0) {
        fit.EastPerLocation = ke / kk;
        fit.NorthPerLocation = kn / kk;
    } else if (ll > 0) {
        fit.EastPerLine = le / ll;
        fit.NorthPerLine = ln / ll;
    }
    return fit;
}

/// Puts a CMP at every location number missing between two of the line's, in steps of the smallest, at
/// the place between its neighbours that its number gives.
void FillLineGaps(std::vector<FieldCmp>& line)
{
    float step = 0;
    for (std::size_t k = 1; k < line.size(); ++k)
        if (const float difference = line[k].Location - line[k - 1].Location;
            difference > 0 && (step == 0 || difference < step))
            step = difference;
    if (!(step > 0))
        return;
    std::vector<FieldCmp> filled;
    filled.reserve(line.size());
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (k > 0) {
            const FieldCmp &before = line[k - 1], &after = line[k];
            const auto missing = static_cast<int>(std::lround((after.Location - before.Location) / step)) - 1;
            for (int gap = 1; gap <= missing && missing < 1000; ++gap) {
                const double share = static_cast<double>(gap) / (missing + 1);
                filled.push_back({before.Line, before.Location + static_cast<float>(gap) * step,
                                  before.Easting + share * (after.Easting - before.Easting),
                                  before.Northing + share * (after.Northing - before.Northing),
                                  before.Elevation + share * (after.Elevation - before.Elevation)});
            }
        }
        filled.push_back(line[k]);
    }
    line = std::move(filled);
}

} // namespace

bool FieldGeometry::Scan(SbProcessingStep& step, LinkedDataset& dataset)
{
    step.Console()->Message("Scanning auxiliary file for geometry...");
    m_cmps.clear();
    m_stations.clear();
    m_highest = -999999.0F;
    m_lowest = 9999999.0F;

    PointSet cmps;
    PointSet stations;
    m_meanPlaces.clear();
    m_midpoints.clear();
    std::map<std::pair<long long, long long>, std::size_t> order;
    for (int number = 1; number <= dataset->NumberOfRecords(); ++number) {
        const SeismicRecord* const record = dataset.Read(step, number);
        if (!record)
            return false;
        for (const SeismicTrace& trace : *record) {
            const TraceHeaderValues& header = trace.Header;
            if (cmps.Insert(header.CmpLine, header.CmpLocation)) {
                m_cmps.push_back({static_cast<float>(header.CmpLine), static_cast<float>(header.CmpLocation),
                                  header.CmpEasting, header.CmpNorthing, header.CmpElevation});
                m_meanPlaces.push_back(m_cmps.back());
                m_midpoints.push_back(1);
                order[{std::llround(header.CmpLine / Tolerance),
                       std::llround(header.CmpLocation / Tolerance)}] = m_cmps.size() - 1;
            } else if (const auto found = order.find({std::llround(header.CmpLine / Tolerance),
                                                      std::llround(header.CmpLocation / Tolerance)});
                       found != order.end()) {
                FieldCmp& mean = m_meanPlaces[found->second];
                const double count = ++m_midpoints[found->second];
                mean.Easting += (header.CmpEasting - mean.Easting) / count;
                mean.Northing += (header.CmpNorthing - mean.Northing) / count;
            }
            const bool sourceIsNew = stations.Insert(header.SourceEasting, header.SourceNorthing);
            if (sourceIsNew)
                m_stations.push_back({static_cast<float>(header.SourceLine),
                                      static_cast<float>(header.SourceLocation), header.SourceEasting,
                                      header.SourceNorthing});
            const bool atSource = std::abs(header.ReceiverEasting - header.SourceEasting) < Tolerance &&
                                  std::abs(header.ReceiverNorthing - header.SourceNorthing) < Tolerance;
            if (!atSource && stations.Insert(header.ReceiverEasting, header.ReceiverNorthing))
                m_stations.push_back({static_cast<float>(header.ReceiverLine),
                                      static_cast<float>(header.ReceiverLocation), header.ReceiverEasting,
                                      header.ReceiverNorthing});
            for (const float elevation : {header.SourceElevation, header.ReceiverElevation}) {
                m_highest = std::max(m_highest, elevation);
                m_lowest = std::min(m_lowest, elevation);
            }
        }
    }
    return true;
}

std::pair<float, float> FieldGeometry::CmpLines() const
{
    if (m_cmps.empty())
        return {0.0F, 0.0F};
    const auto [least, greatest] = std::ranges::minmax(m_cmps, {}, &FieldCmp::Line);
    return {least.Line, greatest.Line};
}

int FieldGeometry::ElevationRange() const { return std::abs(numerics::truncate_to(m_lowest - m_highest)); }

void FieldGeometry::BuildLine(const FieldExtension& extension)
{
    // A line's field trace stands at the mean of its CMP's midpoints, which a feathered streamer scatters
    // across the line and along its bin.
    if (m_meanPlaces.size() == m_cmps.size())
        m_cmps = m_meanPlaces;
    std::ranges::sort(m_cmps, InLineOrder<FieldCmp>);
    std::ranges::sort(m_stations, InLineOrder<FieldStation>);
    std::vector<FieldCmp> line = m_cmps;
    m_lines.clear();
    if (!extension.Extend || line.empty()) {
        // A record of the field for each CMP line, as every reader of a field takes it.
        for (const FieldCmp& cmp : line) {
            if (m_lines.empty() || m_lines.back().back().Line != cmp.Line)
                m_lines.emplace_back();
            m_lines.back().push_back(cmp);
        }
        m_locationsPerLine = 0;
        for (const std::vector<FieldCmp>& cmps : m_lines)
            m_locationsPerLine = std::max(m_locationsPerLine, static_cast<int>(cmps.size()));
        return;
    }

    // A field extended over the whole line holds every CMP number of it, as its readers take its traces a
    // CMP interval apart: a number that no trace gives, as where a CMP bin holds no midpoint, stands between
    // its neighbours.
    FillLineGaps(line);
    const int count = std::ssize(line);

    // The CMPs' coordinates, rounded as headers store them or scattered across the line by a feathered
    // streamer, follow their location numbers only on the whole. The extension lays its CMPs along the
    // straight line fitted to every CMP's coordinates against its number, from the place of each end CMP
    // on that line, a CMP interval apart (the geometry's, which the field declares, or else the
    // fitted line's own step), so that each stands where its number places it. A line of one location
    // number takes steps of none.
    const LineFit fit = FitAlongNumbers(line);
    const float locationStep =
        count >= 2 && line[1].Location != line[0].Location ? line[1].Location - line[0].Location : 1.0F;
    const double length = std::hypot(fit.EastStep, fit.NorthStep);
    const double fitted = length * std::abs(locationStep);
    const auto spacing =
        static_cast<float>(extension.CmpInterval > 0 && fitted > 0 ? extension.CmpInterval : fitted);
    const double unitEast = length > 0 ? fit.EastStep / length : 0;
    const double unitNorth = length > 0 ? fit.NorthStep / length : 0;
    const double stepSign = locationStep < 0 ? -1 : 1;

    // How far the stations reach beyond the ends of the line. A station is covered where it lies within a
    // fifth of a CMP interval of the last CMP added: coordinates held to the metre leave no more sure.
    const NearestCmp nearestCmp(line);
    float beforeFirst = 0;
    float afterLast = 0;
    for (const FieldStation& station : m_stations) {
        const auto [nearest, distance] = nearestCmp(station.Easting, station.Northing);
        if (nearest == 0)
            beforeFirst = std::max(beforeFirst, distance);
        else if (nearest == count - 1)
            afterLast = std::max(afterLast, distance);
    }
    constexpr double unsure = 0.2;
    const auto extra = [&](float distance) {
        const double intervals = spacing > 0 ? distance / spacing : 0;
        return numerics::truncate_to(std::clamp(std::ceil(intervals - unsure), 0.0, 1e6)) +
               extension.ExtraLocations;
    };
    const int before = std::max(extra(beforeFirst), 0);
    const int after = std::max(extra(afterLast), 0);

    const auto lineNumber = static_cast<float>(numerics::truncate_to(line.front().Line));
    // From the end CMP's place on the fitted line, its scatter across the line left out.
    const auto beside = [&](const FieldCmp& end, int steps) {
        const double along = (end.Easting - fit.Easting(end.Location)) * unitEast +
                             (end.Northing - fit.Northing(end.Location)) * unitNorth +
                             static_cast<double>(steps) * stepSign * spacing;
        return FieldCmp{lineNumber, end.Location + static_cast<float>(steps) * locationStep,
                        fit.Easting(end.Location) + along * unitEast,
                        fit.Northing(end.Location) + along * unitNorth, end.Elevation};
    };
    std::vector<FieldCmp> extended;
    extended.reserve(before + count + after);
    for (int index = before; index > 0; --index)
        extended.push_back(beside(line.front(), -index));
    extended.insert(extended.end(), line.begin(), line.end());
    for (int index = 1; index <= after; ++index)
        extended.push_back(beside(line.back(), index));
    m_locationsPerLine = std::ssize(extended);
    m_lines.push_back(std::move(extended));
}

bool FieldGeometry::BuildGrid(SbProcessingStep& step, const SurveyRecord& survey, const BinGrid& datasetGrid,
                              const FieldExtension& extension)
{
    // The headers store bin sizes in single precision.
    const auto same = [](double header, double project) {
        return std::abs(static_cast<float>(header)) == std::abs(static_cast<float>(project));
    };
    if (!same(datasetGrid.LocationSpacing, survey.InlineBinSize))
        return step.Fail("the InlineBinSize in the seismic header is different from the InlineBinSize in the "
                         "project parameters. Check your geometry and submit again!");
    if (!same(datasetGrid.LineSpacing, survey.CrosslineBinSize))
        return step.Fail("the CrosslineBinSize in the seismic header is different from the CrosslineBinSize "
                         "in the project parameters. Check your geometry and submit again!");
    if (!(survey.InlineBinSize != 0 && survey.CrosslineBinSize != 0 && survey.CrosslineIncrement > 0 &&
          survey.InlineIncrement > 0)) {
        QStringList lacking;
        for (const auto& [name, size] : {std::pair{"InlineBinSize", survey.InlineBinSize},
                                         std::pair{"CrosslineBinSize", survey.CrosslineBinSize}}) {
            if (size == 0 || !IsDefinedDouble(size))
                lacking << name;
        }
        lacking << UnassignedOrNotPositive({{"CrosslineIncrement", double(survey.CrosslineIncrement)},
                                            {"InlineIncrement", double(survey.InlineIncrement)}});
        return step.Refuse("the survey needs bin sizes and line and location increments. " +
                           step.SurveyParameterFault(lacking).chopped(1));
    }

    // Lines, each with its CMPs in location order. Every CMP of the list is distinct.
    std::ranges::sort(m_cmps, InLineOrder<FieldCmp>);
    m_lines.clear();
    for (const FieldCmp& cmp : m_cmps) {
        if (m_lines.empty() || cmp.Line != m_lines.back().front().Line)
            m_lines.emplace_back();
        m_lines.back().push_back(cmp);
    }

    std::vector<float> locations;
    for (const FieldCmp& cmp : m_cmps)
        locations.push_back(cmp.Location);
    std::ranges::sort(locations);
    m_distinctLocations = static_cast<int>(std::ranges::unique(locations).begin() - locations.begin());
    m_leastLocation = locations.empty() ? 0 : locations.front();

    if (!FillGaps(step, survey) || (extension.Extend && !ExtendGrid(step, survey, extension.ExtraLocations)))
        return false;
    m_locationsPerLine = m_lines.empty() ? 0 : std::ssize(m_lines.front());
    return true;
}

// Every line gets a CMP at each location from the least of the grid on, in steps of the survey's increment,
// to as many as the grid has distinct locations.
bool FieldGeometry::FillGaps(SbProcessingStep& step, const SurveyRecord& survey)
{
    const auto increment = static_cast<float>(survey.CrosslineIncrement);
    for (int lineIndex = 0; lineIndex < std::ssize(m_lines); ++lineIndex) {
        std::vector<FieldCmp>& line = m_lines[lineIndex];
        if (line.size() < 2)
            return step.Fail(
                QString("Some CMP lines have a single point or absolutely no data! Gaps can't be "
                        "field cmpline #%1: CMP line %2 has its midpoints at a single location, %3, and "
                        "so no step along it to fill its other locations by")
                    .arg(lineIndex)
                    .arg(line.front().Line)
                    .arg(line.front().Location));
        const double steps = (line.back().Location - line.front().Location) / increment;
        const double east = (line.back().Easting - line.front().Easting) / steps;
        const double north = (line.back().Northing - line.front().Northing) / steps;

        const int missingBefore =
            numerics::truncate_to((line.front().Location - m_leastLocation) / increment);
        for (int count = 0; count < missingBefore; ++count)
            line.insert(line.begin(), Beside(line.front(), line.front().Line, -increment, -east, -north));

        for (int index = std::max(missingBefore, 1); index < m_distinctLocations;) {
            if (index >= std::ssize(line)) {
                line.push_back(Beside(line.back(), line.back().Line, increment, east, north));
                ++index;
                continue;
            }
            const FieldCmp before = line[index - 1];
            const float jump = line[index].Location - before.Location;
            if (jump == increment) {
                ++index;
                continue;
            }
            // A CMP one bin on is numbered wrongly; one farther on leaves a gap.
            if (std::lround(Distance(line[index], before) / std::abs(survey.InlineBinSize)) == 1) {
                line[index].Location = before.Location + increment;
                ++index;
                continue;
            }
            const int gap = numerics::truncate_to(jump / increment);
            const FieldCmp next = line[index];
            for (int inserted = 1; inserted < gap; ++inserted) {
                const double share = static_cast<double>(inserted) / gap;
                line.insert(line.begin() + index + inserted - 1,
                            {before.Line, before.Location + static_cast<float>(inserted) * increment,
                             before.Easting + share * (next.Easting - before.Easting),
                             before.Northing + share * (next.Northing - before.Northing), before.Elevation});
            }
            index += std::max(gap - 1, 0) + 1;
        }
    }
    return true;
}

// Adds locations to every line, and lines to the grid, until the field covers every station and the extra
// locations beyond.
bool FieldGeometry::ExtendGrid(SbProcessingStep& step, const SurveyRecord& survey, int extra)
{
    float across = static_cast<float>(survey.CornerThreeEasting - survey.OriginEasting);
    if (std::abs(across) < 0.001F)
        across = static_cast<float>((survey.OriginEasting - survey.CornerTwoEasting) *
                                    (survey.CornerThreeNorthing - survey.OriginNorthing));
    const double lineSign = across < 0 ? -1 : 1;
    const double locationSign = survey.CornerTwoNorthing - survey.OriginNorthing < 0 ? -1 : 1;

    // Stations are placed in the bin of the survey's grid that holds them, as its CMPs are numbered: where
    // the survey's origin is a bin's corner, a bin's numbers hold the bin from it to the next corner, and
    // where it is a bin's centre, the half bins on either side of it. Rounding a station at a bin's centre
    // on a grid of corners would number it as the next bin, and extend the field one line and location
    // farther on one side than on the other.
    const double rounding = survey.BinDefinition == BinReference::Corner ? 0 : 0.5;
    const auto number = [rounding](double bins) { return std::floor(bins + rounding); };
    double leastLine = 999999999.999, mostLine = -999999999.99;
    double leastLocation = 999999999.999, mostLocation = -999999999.99;
    for (const FieldStation& station : m_stations) {
        const double east = station.Easting - survey.OriginEasting;
        const double north = station.Northing - survey.OriginNorthing;
        const double line =
            survey.FirstInline +
            survey.InlineIncrement * number((north * survey.InlineSine + east * survey.InlineCosine) /
                                                (std::abs(survey.CrosslineBinSize) * lineSign) +
                                            0.00001);
        const double location =
            survey.FirstCrossline +
            survey.CrosslineIncrement * number((north * survey.InlineCosine - east * survey.InlineSine) /
                                                   (std::abs(survey.InlineBinSize) * locationSign) +
                                               0.00001);
        leastLine = std::min(leastLine, line);
        mostLine = std::max(mostLine, line);
        leastLocation = std::min(leastLocation, location);
        mostLocation = std::max(mostLocation, location);
    }
    if (m_stations.empty())
        leastLine = mostLine = leastLocation = mostLocation = 0;

    // The numbers advance by the increments; so do the counts of what is added.
    const auto increment = static_cast<float>(survey.CrosslineIncrement);
    const auto lineIncrement = static_cast<float>(survey.InlineIncrement);
    const std::vector<FieldCmp>& first = m_lines.front();
    const double reach = m_stations.empty() ? 0 : 1;
    const int before = numerics::truncate_to(
        std::clamp((first.front().Location - (leastLocation - reach)) / increment + extra, -1.0, 1e6));
    const int after = numerics::truncate_to(
        std::clamp(((mostLocation + reach) - first.back().Location) / increment + extra, -1.0, 1e6));
    const int linesBefore = numerics::truncate_to(
        std::clamp((first.front().Line - (leastLine - reach)) / lineIncrement + extra, -1.0, 1e6));
    const int linesAfter = numerics::truncate_to(
        std::clamp(((mostLine + reach) - m_lines.back().back().Line) / lineIncrement + extra, -1.0, 1e6));
    if (std::min({before, after, linesBefore, linesAfter}) < 0)
        return step.Fail("Wrong geometry");

    // The grid's CMPs as they were, whose places the added ones take from.
    const GridFit fit = FitOverNumbers(m_lines);
    std::set<std::pair<float, float>> given;
    for (const std::vector<FieldCmp>& line : m_lines)
        for (const FieldCmp& cmp : line)
            given.insert({cmp.Line, cmp.Location});

    // The lines and locations are laid out first, each CMP one mean step of its line beyond the last.
    for (std::vector<FieldCmp>& line : m_lines) {
        const double steps = (line.back().Location - line.front().Location) / increment;
        const double east = steps > 0 ? (line.back().Easting - line.front().Easting) / steps : 0;
        const double north = steps > 0 ? (line.back().Northing - line.front().Northing) / steps : 0;
        // Built outward from the first, then put in front at once.
        std::vector<FieldCmp> added;
        added.reserve(before);
        for (int count = 0; count < before; ++count) {
            const FieldCmp& from = added.empty() ? line.front() : added.back();
            added.push_back(Beside(from, from.Line, -increment, -east, -north));
        }
        line.insert(line.begin(), added.rbegin(), added.rend());
        for (int count = 0; count < after; ++count)
            line.push_back(Beside(line.back(), line.back().Line, increment, east, north));
    }

    // A new line takes its positions from the step between the outer lines of the grid at each location.
    const auto lineBeside = [lineIncrement](const std::vector<FieldCmp>& from,
                                            const std::vector<FieldCmp>& far, float direction) {
        std::vector<FieldCmp> line;
        for (int index = 0; index < std::ssize(from); ++index) {
            const FieldCmp& near = from[index];
            const FieldCmp& other = far[std::min<size_t>(index, far.size() - 1)];
            const double lines = (near.Line - other.Line) / lineIncrement;
            const double east = lines == 0 ? 0 : (near.Easting - other.Easting) / lines;
            const double north = lines == 0 ? 0 : (near.Northing - other.Northing) / lines;
            line.push_back({from.front().Line + direction * lineIncrement, near.Location,
                            near.Easting + direction * east, near.Northing + direction * north,
                            near.Elevation});
        }
        return line;
    };
    std::vector<std::vector<FieldCmp>> linesAdded;
    linesAdded.reserve(linesBefore);
    for (int count = 0; count < linesBefore; ++count)
        linesAdded.push_back(
            lineBeside(linesAdded.empty() ? m_lines.front() : linesAdded.back(), m_lines.back(), -1));
    m_lines.insert(m_lines.begin(), std::make_move_iterator(linesAdded.rbegin()),
                   std::make_move_iterator(linesAdded.rend()));
    for (int count = 0; count < linesAfter; ++count)
        m_lines.push_back(lineBeside(m_lines.back(), m_lines.front(), 1));

    // A grid of bins is regular: every CMP added stands where its numbers place it on the plane fitted to
    // the coordinates of the grid's own CMPs against theirs. Steps from the line ends would carry the
    // rounding of coordinates held to the metre (13 m for bins of 12.5) and the scatter of the end CMPs'
    // midpoints into every CMP added, and place the far ones metres away from their numbers.
    for (std::vector<FieldCmp>& line : m_lines)
        for (FieldCmp& cmp : line)
            if (!given.contains({cmp.Line, cmp.Location}))
                fit.Place(cmp);
    return true;
}
