/*
 * Cuts a line given by its bends into locations at even distances along it, and finds the location
 * nearest to a position. Resample has to succeed before the searches give anything: it places the
 * samples, decides whether the line counts as straight, and then builds the search index from
 * both. The queries all start from NearestSample and differ in their test of its answer, a plain
 * distance or a bin measured along and across the line's segment.
 */
#include "voklib/geometry/SampledLine.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// With fewer locations a line is not `Straight`, however even its course, which also changes the
// tie rule in IndexSamples and leaves the line without a direction.
constexpr std::size_t FewestSamplesOfStraightLine = 501;
/// Far more than any survey has; a spacing that gives more is a mistake.
constexpr double MostSamples = 10'000'000;

QPointF PositionOf(const LinePoint& sample) { return {sample.Easting, sample.Northing}; }
double Length(QPointF vector) { return std::hypot(vector.x(), vector.y()); }

bool FitsBin(const LineBin& bin, float lineWidth, double binLength)
{
    return bin.Across <= lineWidth / 2.0 && bin.Along <= binLength / 2;
}

} // namespace

bool SampledLine::Resample(std::vector<QPointF> definedPoints, int startLocation, double spacing)
{
    *this = {};
    m_definedPoints = std::move(definedPoints);
    m_spacing = spacing;
    // With fewer than two defined points this succeeds and leaves no locations. On failure the
    // second reset removes the samples that were already placed.
    if (!std::isfinite(spacing) || spacing <= 0 || !PlaceSamples(startLocation)) {
        *this = {};
        return false;
    }
    IndexSamples();
    return true;
}

// A step too short to hold a sample is dropped, so the next one is a chord from the same point.
bool SampledLine::PlaceSamples(int startLocation)
{
    // The distance is a product and not a running sum, so rounding errors do not add up along a
    // long line.
    const auto nextDistance = [this] { return static_cast<double>(m_samples.size()) * m_spacing; };
    ValueRange directions{0, 0};
    double walked = 0;

    for (std::size_t from = 0, to = 1; to < m_definedPoints.size(); ++to) {
        const QPointF step = m_definedPoints[to] - m_definedPoints[from];
        const double length = Length(step);
        const double total = (walked + length) / m_spacing;
        // The negated comparison also refuses a total that is not a number. The second test keeps
        // the last location number within an int.
        if (!(total <= MostSamples) || !numerics::fits_integer(startLocation + total))
            return false;
        // A step of no length always ends here, so the division by `length` below is never by
        // zero.
        if (nextDistance() >= walked + length)
            continue;

        // The end of a step belongs to the next one: a single step of 100 at a spacing of 25 gives
        // samples at 0, 25, 50 and 75, and none at 100.
        while (nextDistance() < walked + length) {
            const QPointF position = m_definedPoints[from] + step / length * (nextDistance() - walked);
            const int location = startLocation + static_cast<int>(m_samples.size());
            m_samples.push_back({position.x(), position.y(), static_cast<int>(to) - 1, location});
        }

        if (to == 1)
            directions = {};
        directions.Widen(std::atan2(step.y(), step.x()));
        walked += length;
        from = to;
    }
    m_straight = directions.Maximum - directions.Minimum < std::numbers::pi &&
                 m_samples.size() >= FewestSamplesOfStraightLine;
    return true;
}

// The search prefers the later of two equally near entries; to prefer the earlier sample, it gets them
// reversed.
void SampledLine::IndexSamples()
{
    std::vector<QPointF> positions(m_samples.size());
    std::ranges::transform(m_samples, positions.begin(), PositionOf);
    if (!m_straight)
        std::ranges::reverse(positions);
    m_search = NearestFunctions(positions);
}

std::optional<int> SampledLine::NearestSample(QPointF position) const
{
    if (m_samples.empty())
        return std::nullopt;
    const int entry = m_search.NearestTo(position);
    // Turns a place in the reversed entries back into a sample index: of four samples, entry 0 is
    // sample 3.
    return m_straight ? entry : static_cast<int>(m_samples.size()) - 1 - entry;
}

LineBin SampledLine::SegmentDistances(QPointF position, int sampleIndex) const
{
    const LinePoint& sample = m_samples[sampleIndex];
    const QPointF start = m_definedPoints[sample.Segment];
    const QPointF segment = m_definedPoints[sample.Segment + 1] - start;
    const QPointF fromStart = position - start;
    const QPointF fromSample = position - PositionOf(sample);

    // The cross product gives the distance from the endless line through the segment, and
    // Pythagoras the rest. For a segment from (0, 0) to (100, 0), a sample at (25, 0) and a
    // position at (28, 4), across is 4 and along is the root of 25 - 16, or 3.
    const double across =
        std::abs(segment.x() * fromStart.y() - segment.y() * fromStart.x()) / Length(segment);
    const double squaredAlong = QPointF::dotProduct(fromSample, fromSample) - across * across;
    // Rounding can bring the difference just below 0, whose root would not be a number.
    return {sample, sampleIndex, std::sqrt(std::max(squaredAlong, 0.0)), across};
}

std::optional<LinePoint> SampledLine::LocatePoint(double easting, double northing,
                                                  float maximumDistance) const
{
    const QPointF position(easting, northing);
    const std::optional<int> nearest = NearestSample(position);
    if (nearest && Length(position - PositionOf(m_samples[*nearest])) <= maximumDistance)
        return m_samples[*nearest];
    return std::nullopt;
}

std::optional<LineBin> SampledLine::NearestSegment(double easting, double northing, float lineWidth) const
{
    const std::optional<int> nearest = NearestSample({easting, northing});
    if (!nearest)
        return std::nullopt;
    const LineBin bin = SegmentDistances({easting, northing}, *nearest);
    // Only the nearest location is tried; if its bin does not hold the position, no other is
    // looked at.
    return FitsBin(bin, lineWidth, m_spacing) ? std::optional(bin) : std::nullopt;
}

std::vector<LineBin> SampledLine::BinTrace(double easting, double northing, float lineWidth,
                                           float flexPercent) const
{
    const std::optional<LineBin> nearest = NearestSegment(easting, northing, lineWidth);
    if (!nearest)
        return {};

    const double flex = flexPercent / 100.0;
    // A flex of 150 at a spacing of 25 looks at up to two bins on each side, each reaching 31.25
    // from its location. A flex of 0 leaves the nearest bin alone.
    const int reach = numerics::truncate_to(std::ceil(flex));
    std::vector<LineBin> bins{*nearest};
    for (const int direction : {1, -1}) {
        int index = nearest->SampleIndex + direction;
        for (int taken = 0; taken < reach && index >= 0 && index < std::ssize(m_samples); ++taken) {
            const LineBin bin = SegmentDistances({easting, northing}, index);
            if (!FitsBin(bin, lineWidth, (1 + flex) * m_spacing))
                break;
            bins.push_back(bin);
            index += direction;
        }
    }
    return bins;
}

// Adds the chords between neighbouring samples, so a bend between two of them is cut short, and
// what lies beyond the last sample is not counted.
double SampledLine::LineLength() const
{
    double length = 0;
    for (std::size_t i = 1; i < m_samples.size(); ++i)
        length += Length(PositionOf(m_samples[i]) - PositionOf(m_samples[i - 1]));
    return length;
}

std::optional<LineStart> SampledLine::LineStartAndDirection() const
{
    if (m_samples.empty())
        return std::nullopt;

    LineStart start{m_samples.front().Easting, m_samples.front().Northing};
    const QPointF chord = PositionOf(m_samples.back()) - PositionOf(m_samples.front());
    // Without the length test, a line whose ends coincide would divide by zero.
    if (m_straight && Length(chord) > 0) {
        start.DirectionNorth = static_cast<float>(chord.y() / Length(chord));
        start.DirectionEast = static_cast<float>(chord.x() / Length(chord));
    }
    return start;
}
