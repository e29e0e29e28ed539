#include "steps/radon_taup/WaterMultiples.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

/// A table time at or above this, in milliseconds, is a node that no ray reached.
constexpr float Unreached = UnreachedTableTime / 2;

/// The traces at each end of the summation that are tapered, so that its ends make no edge of their own.
constexpr int EndTaper = 5;

/// The part of the angle aperture, at its edge, over which the summation's weights fall to 0 by a cos²
/// taper, so that the aperture's edge makes no event of its own: 10 degrees of the default 60.
constexpr double ApertureTaper = 1.0 / 6;

/// The anti-alias triangle's half-length, of the time between neighbouring traces along the operator.
constexpr double AntiAliasLength = 1.25;

/// The most bounces in the floor of which the moveout over a dipping floor takes the dip.
constexpr double DipOrders = 6;
/// Seconds about a water-bottom multiple's time below the source within which an event takes its dip.
constexpr double MultipleWidth = 0.035;

int Truncated(double value, int least, int most)
{
    if (!(value > least))
        return least;
    if (!(value < most))
        return most;
    return static_cast<int>(value);
}

} // namespace

float OneWayTables::PositionAt(int position) const
{
    return m_grid.FirstPositionOffset + static_cast<float>(position) * m_grid.PositionSpacing;
}

void OneWayTables::Bracket(float place, int& first, int& second, float& weight) const
{
    const int last = m_grid.PositionCount - 1;
    const double u = (place - m_grid.FirstPositionOffset) / m_grid.PositionSpacing;
    first = Truncated(std::floor(u), 0, std::max(0, last - 1));
    second = std::min(first + 1, last);
    weight = static_cast<float>(std::clamp(u - first, 0.0, 1.0));
    if (second == first)
        weight = 0;
}

void OneWayTables::Keep(int position, std::vector<float> milliseconds)
{
    for (float& time : milliseconds)
        time = time < Unreached ? time / 1000 : UnreachedTableTime;
    m_tables[position] = std::move(milliseconds);
}

void OneWayTables::KeepOnly(int first, int last)
{
    std::erase_if(m_tables, [&](const auto& entry) { return entry.first < first || entry.first > last; });
}

// At `distance` from the position along the line; where the grid ends there, at the same distance on the
// other side.
std::optional<float> OneWayTables::TimeIn(int position, float distance, float depth) const
{
    const auto found = m_tables.find(position);
    if (found == m_tables.end())
        return std::nullopt;
    const float place = PositionAt(position);
    const float last = m_grid.LateralAt(m_grid.LateralCount - 1);
    float lateral = place + distance;
    if (lateral < m_grid.FirstLateral || lateral > last)
        lateral = place - distance;
    if (lateral < m_grid.FirstLateral || lateral > last)
        return std::nullopt;
    const double column = (lateral - m_grid.FirstLateral) / m_grid.LateralInterval;
    const double row = (depth - m_grid.FirstDepth) / m_grid.DepthInterval;
    if (row < 0 || row > m_grid.DepthCount - 1)
        return std::nullopt;
    const int c = Truncated(column, 0, m_grid.LateralCount - 2);
    const auto fc = static_cast<float>(column - c);
    const std::vector<float>& times = found->second;
    const auto at = [&](int lateralNode, int depthNode) {
        return times[static_cast<std::size_t>(lateralNode) * static_cast<std::size_t>(m_grid.DepthCount) +
                     static_cast<std::size_t>(depthNode)];
    };
    // Between the depths of cell `r`, or beyond them by up to half a node; none where a ray missed a corner.
    const auto inCell = [&](int r) -> std::optional<float> {
        const float corners[4] = {at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)};
        if (std::ranges::any_of(corners, [](float time) { return time >= Unreached; }))
            return std::nullopt;
        const auto fr = static_cast<float>(row - r);
        return (1 - fr) * ((1 - fc) * corners[0] + fc * corners[1]) +
               fr * ((1 - fc) * corners[2] + fc * corners[3]);
    };
    const int r = Truncated(row, 0, m_grid.DepthCount - 2);
    if (const std::optional<float> time = inCell(r))
        return time;
    // Where the rays reach one depth of the cell and not the other, as at the edge of their fan, the point
    // takes the cell of the depth nearer it on its other side, so that the reach of the rays between the
    // depth nodes does not depend on how far apart they lie.
    const int nearer = row - r < 0.5 ? r - 1 : r + 1;
    if (nearer < 0 || nearer > m_grid.DepthCount - 2)
        return std::nullopt;
    return inCell(nearer);
}

std::optional<float> OneWayTables::Time(float place, float lateral, float depth) const
{
    int first = 0, second = 0;
    float weight = 0;
    Bracket(place, first, second, weight);
    const std::optional<float> near = TimeIn(first, lateral - place, depth);
    const std::optional<float> far = weight > 0 ? TimeIn(second, lateral - place, depth) : near;
    if (near && far)
        return (1 - weight) * *near + weight * *far;
    return near ? near : far;
}

std::optional<float> OneWayTables::DepthBelow(float place, float time) const
{
    std::optional<float> above;
    for (int node = 0; node < m_grid.DepthCount; ++node) {
        const float depth = m_grid.FirstDepth + static_cast<float>(node) * m_grid.DepthInterval;
        // Nodes near the surface between two lateral nodes may lie beyond the rays' reach.
        const std::optional<float> here = Time(place, place, depth);
        if (!here) {
            above.reset();
            continue;
        }
        if (*here >= time) {
            if (!above || *here <= *above)
                return depth;
            return depth - m_grid.DepthInterval * (*here - time) / (*here - *above);
        }
        above = here;
    }
    return std::nullopt;
}

namespace {

/// A trace of the summation: one of the gather's, at its receiver or mirrored about the source.
struct Contributor
{
    int Trace = 0;
    float Place = 0;
    float Taper = 1;
};

/// A trace that stands where the spread has none, between the source and its nearest receiver.
struct NearTrace
{
    float Place = 0;
    std::vector<float> Samples;
};

/// The dip, in parts of the sea floor's, at which the water layer's events at `atSource` below the source
/// come: an event of n bounces in the floor, which lies about n times the floor's time below the source,
/// comes as from a plane dipping n times as steeply, through the line where the floor meets the surface. A
/// primary from below the floor, or its peg-leg, comes apart from those times and dips about as the floor
/// does, for it crosses the water no more than once each way: between the multiples' times the dip falls to
/// the floor's by a cos² taper over `MultipleWidth`.
double DipOrderAt(double atSource, double floorTime, double dip)
{
    const double nearest = std::clamp(std::round(atSource / floorTime), 1.0, DipOrders);
    double order = 1;
    for (const double bounces : {nearest - 1, nearest, nearest + 1}) {
        if (bounces < 1 || bounces > DipOrders)
            continue;
        const double time = floorTime * (dip != 0 ? std::sin(bounces * dip) / std::sin(dip) : bounces);
        const double apart = std::abs(atSource - time) / MultipleWidth;
        if (apart < 1)
            order =
                std::max(order, 1 + (bounces - 1) * std::pow(std::cos(0.5 * std::numbers::pi * apart), 2));
    }
    return order;
}

/// The time at signed offset `from` of what lies at `time` at signed offset `to` of one shot, for the events
/// of the water layer over a sea floor that dips: from a plane of dip φ, whose reflection lies T below the
/// source, the event comes at offset h at t² = T² + h²/v² + 2·T·h·sin(φ)/v. None where the event has no time
/// at `to`.
std::optional<double> DippingMoveout(const WaterGather& gather, double velocity, double time, double to,
                                     double from)
{
    const double dip = std::atan(static_cast<double>(gather.FloorSlope));
    const double floorTime = 2 * gather.SeaFloor * std::cos(dip) / velocity;
    if (!(floorTime > 0))
        return std::nullopt;
    double atSource = time;
    for (int pass = 0; pass < 4; ++pass) {
        const double along = std::sin(DipOrderAt(atSource, floorTime, dip) * dip) / velocity;
        const double a = to * along;
        const double square = a * a + time * time - to * to / (velocity * velocity);
        if (!(square >= 0))
            return std::nullopt;
        atSource = -a + std::sqrt(square);
        if (!(atSource >= 0))
            return std::nullopt;
    }
    const double along = std::sin(DipOrderAt(atSource, floorTime, dip) * dip) / velocity;
    const double square =
        atSource * atSource + from * from / (velocity * velocity) + 2 * atSource * from * along;
    if (!(square >= 0))
        return std::nullopt;
    return std::sqrt(square);
}

/// The trace at signed offset `from` moved out to signed offset `to` over the dipping floor.
std::vector<float> MovedOverTheDip(const WaterGather& gather, const std::vector<float>& trace,
                                   double velocity, double from, double to)
{
    const int samples = static_cast<int>(trace.size());
    std::vector<float> moved(trace.size(), 0.0F);
    for (int m = 0; m < samples; ++m) {
        const double time = gather.Start + m * static_cast<double>(gather.Interval);
        if (time < 0)
            continue;
        const std::optional<double> there = DippingMoveout(gather, velocity, time, to, from);
        if (!there)
            continue;
        const double u = (*there - gather.Start) / gather.Interval;
        if (!(u >= 0 && u < samples - 1))
            continue;
        const auto k = static_cast<int>(std::floor(u));
        const double f = u - k;
        moved[static_cast<std::size_t>(m)] = static_cast<float>((1 - f) * trace[static_cast<std::size_t>(k)] +
                                                                f * trace[static_cast<std::size_t>(k + 1)]);
    }
    return moved;
}

/// The places every receiver spacing from the source out to the nearest receiver, on both sides, where the
/// gather has no trace: the nearest trace moved out from its offset to theirs along the hyperbolas of the
/// reference velocity at the surface, as the water-layer events lie, or over a floor that the record's own
/// picks give as dipping, as they lie under that dip. Without them, the receivers within
/// twice the nearest offset, whose multiples' paths turn at the surface in that gap, lack what the sum
/// takes from there.
std::vector<NearTrace> NearTraces(const WaterGather& gather, float velocity, float maxOffset)
{
    int nearest = -1;
    for (int k = 0; k < std::ssize(gather.Places); ++k) {
        const float offset = std::abs(gather.Places[static_cast<std::size_t>(k)] - gather.Source);
        if (offset <= maxOffset &&
            (nearest < 0 ||
             offset < std::abs(gather.Places[static_cast<std::size_t>(nearest)] - gather.Source)))
            nearest = k;
    }
    std::vector<NearTrace> near;
    if (nearest < 0 || !(gather.Spacing > 0) || !(velocity > 0) || !(gather.Interval > 0))
        return near;
    const double reach = std::abs(gather.Places[static_cast<std::size_t>(nearest)] - gather.Source);
    const std::vector<float>& trace = gather.Traces[static_cast<std::size_t>(nearest)];
    const int samples = static_cast<int>(trace.size());
    for (int step = 0; (step + 0.5) * gather.Spacing < reach; ++step)
        for (const int side : {-1, 1}) {
            if (step == 0 && side > 0)
                continue;
            const double offset = step * static_cast<double>(gather.Spacing);
            const auto place = static_cast<float>(gather.Source + side * offset);
            if (std::ranges::any_of(gather.Places,
                                    [&](float p) { return std::abs(p - place) < 0.5F * gather.Spacing; }))
                continue;
            // Over a floor that the record's own picks give as dipping, the water layer's events come
            // earlier on the side where it rises, the more so the more bounces they have made.
            if (gather.FloorSlope != 0 && gather.FloorOfItsOwnPicks) {
                near.push_back(
                    {.Place = place,
                     .Samples = MovedOverTheDip(
                         gather, trace, velocity,
                         gather.Places[static_cast<std::size_t>(nearest)] - gather.Source, side * offset)});
                continue;
            }
            // The time on the nearest trace of what lies at `time` here.
            const double lag = (reach * reach - offset * offset) / (static_cast<double>(velocity) * velocity);
            NearTrace moved{.Place = place, .Samples = std::vector<float>(static_cast<std::size_t>(samples))};
            for (int m = 0; m < samples; ++m) {
                const double time = gather.Start + m * static_cast<double>(gather.Interval);
                if (time < 0)
                    continue;
                const double u = (std::sqrt(time * time + lag) - gather.Start) / gather.Interval;
                // A slow water or a wide gap moves a sample out past any trace.
                if (!(u >= 0 && u < samples - 1))
                    continue;
                const auto k = static_cast<int>(std::floor(u));
                const double f = u - k;
                moved.Samples[static_cast<std::size_t>(m)] =
                    static_cast<float>((1 - f) * trace[static_cast<std::size_t>(k)] +
                                       f * trace[static_cast<std::size_t>(k + 1)]);
            }
            near.push_back(std::move(moved));
        }
    return near;
}

/// `near` counts the traces that stand nearer the source than the gather's, which follow the gather's.
std::vector<Contributor> ContributorsOf(const WaterGather& gather, float maxOffset,
                                        const std::vector<NearTrace>& near)
{
    std::vector<Contributor> contributors;
    const float half = 0.5F * gather.Spacing;
    const auto occupied = [&](float place) {
        return std::ranges::any_of(gather.Places, [&](float p) { return std::abs(p - place) < half; }) ||
               std::ranges::any_of(near,
                                   [&](const NearTrace& n) { return std::abs(n.Place - place) < half; });
    };
    for (int k = 0; k < std::ssize(gather.Places); ++k) {
        const float place = gather.Places[static_cast<std::size_t>(k)];
        if (std::abs(place - gather.Source) > maxOffset)
            continue;
        contributors.push_back({k, place});
        const float mirror = 2 * gather.Source - place;
        if (std::abs(mirror - place) >= half && !occupied(mirror))
            contributors.push_back({k, mirror});
    }
    for (int k = 0; k < std::ssize(near); ++k)
        contributors.push_back(
            {static_cast<int>(gather.Places.size()) + k, near[static_cast<std::size_t>(k)].Place});
    std::ranges::sort(contributors, {}, &Contributor::Place);
    const int count = static_cast<int>(contributors.size());
    for (int k = 0; k < std::min(EndTaper, count); ++k) {
        const float taper = static_cast<float>(k + 1) / (EndTaper + 1);
        contributors[static_cast<std::size_t>(k)].Taper *= taper;
        contributors[static_cast<std::size_t>(count - 1 - k)].Taper *= taper;
    }
    return contributors;
}

/// One-way times from a place on the surface to the sea floor, on a lateral axis.
struct SeaFloorTimes
{
    float First = 0, Step = 1;
    std::vector<std::vector<float>> Times; ///< By place, then lateral node; infinite where none came.
};

/// The round trip from `a` down to the sea floor and up to `b`: the least sum over the nodes between.
float RoundTrip(const SeaFloorTimes& times, int a, float placeA, int b, float placeB)
{
    const int from = Truncated(std::floor((std::min(placeA, placeB) - times.First) / times.Step), 0,
                               static_cast<int>(times.Times[0].size()) - 1);
    const int to = Truncated(std::ceil((std::max(placeA, placeB) - times.First) / times.Step), 0,
                             static_cast<int>(times.Times[0].size()) - 1);
    float least = std::numeric_limits<float>::infinity();
    const std::vector<float>& down = times.Times[static_cast<std::size_t>(a)];
    const std::vector<float>& up = times.Times[static_cast<std::size_t>(b)];
    for (int node = from; node <= to; ++node)
        least = std::min(least, down[static_cast<std::size_t>(node)] + up[static_cast<std::size_t>(node)]);
    return least;
}

/// Sums `weight` times the trace shifted `shift` samples later; with a half-length above 1 sample, from the
/// doubly integrated trace, as a triangle filter of that half-length, which need not be a whole number of
/// samples.
void SumShifted(std::span<float> out, std::span<const float> trace, std::span<const float> integrated,
                int padding, double shift, float weight, double halfLength)
{
    const int samples = static_cast<int>(out.size());
    const auto whole = static_cast<int>(std::floor(shift));
    const auto fraction = static_cast<float>(shift - whole);
    if (halfLength <= 1) {
        for (int m = std::max(whole + 1, 0); m < std::min(samples, samples + whole); ++m) {
            const int k = m - whole - 1;
            out[static_cast<std::size_t>(m)] +=
                weight * (fraction * trace[static_cast<std::size_t>(k)] +
                          (1 - fraction) * trace[static_cast<std::size_t>(k + 1)]);
        }
        return;
    }
    const auto below = static_cast<int>(std::floor(halfLength));
    const auto part = static_cast<float>(halfLength - below);
    const auto scaled = static_cast<float>(weight / (halfLength * halfLength));
    // The doubly integrated trace `halfLength` samples either side of sample q, between its samples.
    const auto smoothed = [&](int q) {
        const auto at = [&](int k) { return integrated[static_cast<std::size_t>(k)]; };
        return 2 * at(q) - ((1 - part) * at(q - below) + part * at(q - below - 1)) -
               ((1 - part) * at(q + below) + part * at(q + below + 1));
    };
    for (int m = 0; m < samples; ++m) {
        const int q = m - whole - 1 + padding;
        if (q - below - 1 < 0 || q + 2 + below >= static_cast<int>(integrated.size()))
            continue;
        out[static_cast<std::size_t>(m)] +=
            scaled * (fraction * smoothed(q) + (1 - fraction) * smoothed(q + 1));
    }
}

} // namespace

WaterPrediction PredictWaterMultiples(const WaterGather& gather, const OneWayTables& tables,
                                      const WaterMultipleSettings& settings, kaj::DatumingFilter& filter,
                                      PredictedSide side)
{
    const int traces = static_cast<int>(gather.Traces.size());
    const int samples = traces > 0 ? static_cast<int>(gather.Traces[0].size()) : 0;
    WaterPrediction prediction{.Traces = std::vector(traces, std::vector<float>(samples, 0.0F)),
                               .Reached = std::vector<bool>(traces, false),
                               .SeaFloorTimes = std::vector<float>(traces, 0.0F)};
    if (traces == 0 || samples == 0)
        return prediction;
    const std::vector<NearTrace> near = NearTraces(gather, settings.SurfaceVelocity, settings.MaxOffset);
    const std::vector<Contributor> contributors = ContributorsOf(gather, settings.MaxOffset, near);

    // The filtered traces and their doubly integrated copies.
    const double slowness = 1.0 / settings.SurfaceVelocity;
    const int padding =
        Truncated(std::ceil(gather.Spacing * slowness / gather.Interval) + 1, 1, std::max(1, samples / 4));
    std::vector<std::vector<float>> filtered = gather.Traces;
    for (const NearTrace& trace : near)
        filtered.push_back(trace.Samples);
    std::vector<std::vector<float>> integrated(filtered.size(), std::vector<float>(samples + 2 * padding));
    for (std::size_t k = 0; k < filtered.size(); ++k)
        if (!filter.prepare(filtered[k], gather.Interval, settings.HighCut, padding, integrated[k], -1)) {
            prediction.FilterFailed = true;
            return prediction;
        }

    // One-way times to the sea floor from every place that takes part, the source and the receivers.
    float least = gather.Source, most = gather.Source;
    for (const float place : gather.Places) {
        least = std::min(least, place);
        most = std::max(most, place);
    }
    for (const Contributor& contributor : contributors) {
        least = std::min(least, contributor.Place);
        most = std::max(most, contributor.Place);
    }
    const float step = 0.5F * std::min(gather.Spacing, tables.Grid().LateralInterval);
    const int nodes = Truncated(std::ceil((most - least) / step), 0, 1 << 20) + 1;
    // The one-way times from every contributor, every receiver and the source down to a sea floor of the
    // given depth below the source and slope; the receivers' rows follow the contributors', and the
    // source's row is the last.
    const auto timesTo = [&](float seaFloor, float slope) {
        SeaFloorTimes times{.First = least, .Step = step};
        const auto timesFrom = [&](float place) {
            std::vector<float> row(nodes);
            for (int node = 0; node < nodes; ++node) {
                const float lateral = times.First + static_cast<float>(node) * times.Step;
                const std::optional<float> time =
                    tables.Time(place, lateral, seaFloor + (lateral - gather.Source) * slope);
                row[static_cast<std::size_t>(node)] = time ? *time : std::numeric_limits<float>::infinity();
            }
            return row;
        };
        for (const Contributor& contributor : contributors)
            times.Times.push_back(timesFrom(contributor.Place));
        for (int k = 0; k < traces; ++k)
            times.Times.push_back(timesFrom(gather.Places[static_cast<std::size_t>(k)]));
        times.Times.push_back(timesFrom(gather.Source));
        return times;
    };
    const auto receiverRow = [&](int k) { return static_cast<int>(contributors.size()) + k; };
    const int sourceRow = static_cast<int>(contributors.size()) + traces;

    // The weights of the reference medium, from the surface to the sea floor's image below it.
    const int offsets = Truncated(std::ceil((most - least) / gather.Spacing), 0, 1 << 20) + 2;
    const auto referenceTo = [&](float seaFloor) {
        auto reference = std::make_unique<kaj::ReferenceTables>(offsets, 1);
        kaj::referenceTraveltimeTables({.offsetInterval = gather.Spacing,
                                        .depthInterval = 1,
                                        .firstDepth = 2 * seaFloor,
                                        .gradient = settings.Gradient,
                                        .sourceVelocity = settings.SurfaceVelocity},
                                       *reference);
        return reference;
    };
    const double aperture = std::min(90.0F, settings.AngleAperture) * std::numbers::pi / 180;
    const double cosAperture = std::cos(aperture);
    // Without a taper the sum's ends at the aperture's edge are events of their own, which under shallow
    // water lie on the later, weaker multiples.
    const double taperFrom = (1 - ApertureTaper) * aperture;
    const auto apertureWeight = [&](double angle) {
        if (!(angle > taperFrom))
            return 1.0;
        return std::pow(
            std::cos(0.5 * std::numbers::pi * std::min(1.0, (angle - taperFrom) / (aperture - taperFrom))),
            2);
    };
    const double scale = gather.Spacing / std::sqrt(2 * std::numbers::pi);

    // The receiver's side: the sea floor as it lies. The source's side of a trace, by reciprocity: the
    // round trip that its source's side adds, as the receiver's side of the trace's reverse, from the
    // receiver to the source, adds it; under plane layers below the floor that is the receiver's side of
    // the trace in the floor mirrored about the trace's midpoint, whose depth below the source is the
    // floor's below the receiver and whose slope is the other way.
    const SeaFloorTimes asItLies = timesTo(gather.SeaFloor, gather.FloorSlope);
    const std::unique_ptr<kaj::ReferenceTables> referenceAsItLies = referenceTo(gather.SeaFloor);
    for (int r = 0; r < traces; ++r) {
        const float receiver = gather.Places[static_cast<std::size_t>(r)];
        prediction.SeaFloorTimes[r] = RoundTrip(asItLies, sourceRow, gather.Source, receiverRow(r), receiver);
        SeaFloorTimes mirroredTimes;
        std::unique_ptr<kaj::ReferenceTables> mirroredReference;
        if (side == PredictedSide::Source) {
            mirroredTimes = timesTo(gather.SeaFloorAt(receiver), -gather.FloorSlope);
            mirroredReference = referenceTo(gather.SeaFloorAt(receiver));
        }
        const SeaFloorTimes& times = side == PredictedSide::Source ? mirroredTimes : asItLies;
        const kaj::ReferenceTables& reference =
            side == PredictedSide::Source ? *mirroredReference : *referenceAsItLies;
        for (int c = 0; c < std::ssize(contributors); ++c) {
            const Contributor& contributor = contributors[static_cast<std::size_t>(c)];
            const float distance = std::abs(contributor.Place - receiver);
            if (distance > settings.LateralAperture)
                continue;
            const float roundTrip = RoundTrip(times, c, contributor.Place, receiverRow(r), receiver);
            if (!std::isfinite(roundTrip))
                continue;
            const double u = distance / gather.Spacing;
            const int row = std::min(static_cast<int>(u), offsets - 2);
            const auto f = static_cast<float>(u - row);
            const float angle = (1 - f) * reference.angle[row][0] + f * reference.angle[row + 1][0];
            const float spreading =
                (1 - f) * reference.spreading[row][0] + f * reference.spreading[row + 1][0];
            const float rayParameter =
                (1 - f) * reference.rayParameter[row][0] + f * reference.rayParameter[row + 1][0];
            if (std::cos(angle) < cosAperture - 1e-6 || !(spreading > 0))
                continue;
            const auto weight = static_cast<float>(scale * contributor.Taper * apertureWeight(angle) *
                                                   std::cos(angle) / std::sqrt(spreading));
            // The anti-alias filter is a triangle a quarter longer than the time between neighbouring traces
            // along the operator, to a fraction of a sample: rounded to whole samples, at 4 ms it filtered
            // nothing within 45 degrees, and the aliases lay as noise near the high cut on the weak late
            // multiples under shallow water.
            const double halfLength =
                settings.AntiAlias
                    ? std::clamp(AntiAliasLength * std::abs(rayParameter) * gather.Spacing / gather.Interval,
                                 1.0, std::max(1.0, padding - 1.0))
                    : 1.0;
            SumShifted(prediction.Traces[r], filtered[contributor.Trace], integrated[contributor.Trace],
                       padding, roundTrip / gather.Interval, weight, halfLength);
            prediction.Reached[r] = true;
        }
    }
    return prediction;
}

namespace {

/// Solves the symmetric positive system in place by Gaussian elimination; false when it is singular.
bool Solve(std::vector<double>& matrix, std::vector<double>& vector)
{
    const int n = static_cast<int>(vector.size());
    for (int i = 0; i < n; ++i) {
        const double pivot = matrix[static_cast<std::size_t>(i * n + i)];
        if (!(std::abs(pivot) > 0))
            return false;
        for (int j = i + 1; j < n; ++j) {
            const double factor = matrix[static_cast<std::size_t>(j * n + i)] / pivot;
            for (int k = i; k < n; ++k)
                matrix[static_cast<std::size_t>(j * n + k)] -=
                    factor * matrix[static_cast<std::size_t>(i * n + k)];
            vector[static_cast<std::size_t>(j)] -= factor * vector[static_cast<std::size_t>(i)];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = vector[static_cast<std::size_t>(i)];
        for (int k = i + 1; k < n; ++k)
            sum -= matrix[static_cast<std::size_t>(i * n + k)] * vector[static_cast<std::size_t>(k)];
        vector[static_cast<std::size_t>(i)] = sum / matrix[static_cast<std::size_t>(i * n + i)];
    }
    return true;
}

} // namespace

namespace {

/// The matching of a prediction to a trace by filters of a few taps that minimise the sum of the absolute
/// misfits, found by least squares reweighted in turn by the inverse of each sample's misfit.
class AbsoluteMatch
{
public:
    AbsoluteMatch(std::span<const float> data, std::span<const float> prediction, int halfLength)
        : m_data(data), m_prediction(prediction), m_halfLength(halfLength), m_taps(2 * halfLength + 1)
    {
        double energy = 0;
        for (const float value : prediction)
            energy += static_cast<double>(value) * value;
        m_averageEnergy = data.empty() ? 0 : energy / static_cast<double>(data.size());
    }

    double Predicted(int m) const
    {
        return m >= 0 && m < std::ssize(m_prediction)
                   ? static_cast<double>(m_prediction[static_cast<std::size_t>(m)])
                   : 0.0;
    }
    double Matched(const std::vector<double>& filter, int m) const
    {
        double matched = 0;
        for (int a = 0; a < m_taps; ++a)
            matched += filter[static_cast<std::size_t>(a)] * Predicted(m - a + m_halfLength);
        return matched;
    }

    /// The filter of the samples from `start` under the weights `taper`, held towards `prior` by `hold`
    /// times the window's prediction energy; empty where none fits.
    std::vector<double> Fit(int start, std::span<const double> taper, const std::vector<double>& prior,
                            double hold) const
    {
        constexpr int Reweightings = 12;
        constexpr double SmallestMisfit = 1e-3; ///< Of the window's RMS, below which a misfit weighs as that.
        const int samples = static_cast<int>(m_data.size());
        double dataEnergy = 0, weightSum = 0;
        for (std::size_t i = 0; i < taper.size(); ++i)
            if (const int m = start + static_cast<int>(i); m >= 0 && m < samples) {
                dataEnergy += taper[i] * Squared(m_data[static_cast<std::size_t>(m)]);
                weightSum += taper[i];
            }
        const double floor = SmallestMisfit * std::sqrt(dataEnergy / std::max(weightSum, 1e-30)) + 1e-30;
        std::vector<double> weights(taper.begin(), taper.end());
        std::vector<double> filter = Solved(start, weights, prior, hold, taper.size());
        for (int pass = 0; pass < Reweightings && !filter.empty(); ++pass) {
            for (std::size_t i = 0; i < taper.size(); ++i) {
                const int m = start + static_cast<int>(i);
                const double misfit = m >= 0 && m < samples
                                          ? std::abs(m_data[static_cast<std::size_t>(m)] - Matched(filter, m))
                                          : 0;
                weights[i] = taper[i] / std::max(misfit, floor);
            }
            std::vector<double> next = Solved(start, weights, prior, hold, taper.size());
            if (next.empty())
                break;
            filter = std::move(next);
        }
        return filter;
    }

private:
    static double Squared(double value) { return value * value; }

    std::vector<double> Solved(int start, const std::vector<double>& weights,
                               const std::vector<double>& prior, double hold, std::size_t length) const
    {
        const int samples = static_cast<int>(m_data.size());
        std::vector<double> normal(static_cast<std::size_t>(m_taps * m_taps), 0.0);
        std::vector<double> right(static_cast<std::size_t>(m_taps), 0.0);
        double predictionEnergy = 0, weightSum = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const int m = start + static_cast<int>(i);
            if (m < 0 || m >= samples)
                continue;
            const double w = weights[i];
            for (int a = 0; a < m_taps; ++a) {
                const double pa = Predicted(m - a + m_halfLength);
                right[static_cast<std::size_t>(a)] += w * pa * m_data[static_cast<std::size_t>(m)];
                for (int b = 0; b < m_taps; ++b)
                    normal[static_cast<std::size_t>(a * m_taps + b)] +=
                        w * pa * Predicted(m - b + m_halfLength);
            }
            predictionEnergy += w * Squared(Predicted(m));
            weightSum += w;
        }
        double diagonal = 0;
        for (int a = 0; a < m_taps; ++a)
            diagonal += normal[static_cast<std::size_t>(a * m_taps + a)];
        if (!(diagonal > 0))
            return {};
        // A window's filter is damped by a part of its own prediction's energy, and of the energy that the
        // trace's prediction holds on average: where the prediction is no more than rounding, as before the
        // first multiple, no filter fits it to the data, and the result does not turn on the scale.
        const double damping = 1e-3 * std::max(diagonal / m_taps, 1e-6 * m_averageEnergy * weightSum);
        const double held = hold * predictionEnergy;
        for (int a = 0; a < m_taps; ++a) {
            normal[static_cast<std::size_t>(a * m_taps + a)] += damping + held;
            if (!prior.empty())
                right[static_cast<std::size_t>(a)] += held * prior[static_cast<std::size_t>(a)];
        }
        if (!Solve(normal, right))
            return {};
        return right;
    }

    std::span<const float> m_data;
    std::span<const float> m_prediction;
    int m_halfLength;
    int m_taps;
    double m_averageEnergy = 0;
};

} // namespace

namespace {

/// The gain g, within `least` and `most`, for which g·matched comes nearest what the trace holds beyond
/// `matched`, by the least absolute misfit over the samples from `start` under the weights `taper`: a median
/// of the ratios weighted by the prediction, found by least squares reweighted in turn.
double GainOf(std::span<const float> original, std::span<const double> matched, int start,
              std::span<const double> taper, double least, double most)
{
    constexpr int Reweightings = 12;
    const int samples = static_cast<int>(original.size());
    double energy = 0, dataEnergy = 0, weightSum = 0;
    for (std::size_t i = 0; i < taper.size(); ++i)
        if (const int m = start + static_cast<int>(i); m >= 0 && m < samples) {
            energy += taper[i] * matched[static_cast<std::size_t>(m)] * matched[static_cast<std::size_t>(m)];
            dataEnergy += taper[i] * static_cast<double>(original[static_cast<std::size_t>(m)]) *
                          original[static_cast<std::size_t>(m)];
            weightSum += taper[i];
        }
    if (!(energy > 0))
        return 0;
    const double floor = 1e-3 * std::sqrt(dataEnergy / std::max(weightSum, 1e-30)) + 1e-30;
    double gain = 0;
    for (int pass = 0; pass <= Reweightings; ++pass) {
        double along = 0, across = 1e-3 * energy;
        for (std::size_t i = 0; i < taper.size(); ++i) {
            const int m = start + static_cast<int>(i);
            if (m < 0 || m >= samples)
                continue;
            const double p = matched[static_cast<std::size_t>(m)];
            const double residual = original[static_cast<std::size_t>(m)] - p;
            const double weight =
                pass == 0 ? taper[i] : taper[i] / std::max(std::abs(residual - gain * p), floor);
            along += weight * p * residual;
            across += weight * p * p;
        }
        gain = std::clamp(along / across, least, most);
    }
    return gain;
}

/// Sin² tapers of `length` samples, which add to 1 where they overlap by half.
std::vector<double> HalfOverlapTaper(int length)
{
    std::vector<double> taper(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        taper[static_cast<std::size_t>(i)] = std::pow(std::sin(std::numbers::pi * (i + 0.5) / length), 2);
    return taper;
}

/// The first start of windows of `hop` samples' step at the multiples of the hop on the trace's time axis, at
/// least a hop before the trace's first sample, so that two tapers cover every sample.
int FirstStart(int hop, int firstIndex) { return -hop - ((firstIndex % hop) + hop) % hop; }

} // namespace

std::vector<double> SubtractMatched(std::span<float> data, std::span<const float> prediction, int window,
                                    int halfLength, int shortWindow, int firstIndex,
                                    std::span<const double> wholeTrace)
{
    // The prediction is matched to the trace by the least absolute misfit, not the least squares: a primary
    // that the prediction does not hold, as one that crosses a multiple, is a large misfit on a few samples,
    // which least squares would spread into the filter and subtract with the multiple, and which the
    // absolute misfit leaves standing. One filter is fitted to the whole trace, where each primary is a
    // small part of the samples; each window's own filter, which follows how the prediction's amplitude
    // changes down the trace, is held towards it, so that where a primary lies on a multiple the window
    // cannot take it for a change of the multiple's.
    constexpr double Hold = 32; ///< Of a window's prediction energy, towards the whole trace's filter.
    // A window holds several events, whose predictions need other gains: a peg-leg comes by two paths, of
    // which the prediction holds one, where a water-bottom multiple comes by one. The matched prediction
    // then takes a gain of its own in short windows, about one event long, within these bounds, which keep
    // a primary that the prediction hardly reaches from being matched by a prediction scaled up to it.
    constexpr double LeastGain = -0.4, MostGain = 0.5;
    const int samples = static_cast<int>(data.size());
    const std::vector<float> original(data.begin(), data.end());
    const AbsoluteMatch match(original, prediction, halfLength);
    const std::vector<double> whole =
        wholeTrace.size() == static_cast<std::size_t>(2 * halfLength + 1)
            ? std::vector<double>(wholeTrace.begin(), wholeTrace.end())
            : match.Fit(0, std::vector<double>(static_cast<std::size_t>(samples), 1.0), {}, 0);

    std::vector<double> matched(static_cast<std::size_t>(samples), 0.0);
    const int hop = std::max(1, window / 2);
    const std::vector<double> taper = HalfOverlapTaper(window);
    for (int start = FirstStart(hop, firstIndex); start < samples; start += hop) {
        const std::vector<double> filter = match.Fit(start, taper, whole, whole.empty() ? 0 : Hold);
        if (filter.empty())
            continue;
        for (int i = 0; i < window; ++i)
            if (const int m = start + i; m >= 0 && m < samples)
                matched[static_cast<std::size_t>(m)] +=
                    taper[static_cast<std::size_t>(i)] * match.Matched(filter, m);
    }

    std::vector<double> gain(static_cast<std::size_t>(samples), 0.0);
    const int shortHop = std::max(1, shortWindow / 2);
    const std::vector<double> shortTaper = HalfOverlapTaper(2 * shortHop);
    for (int start = FirstStart(shortHop, firstIndex); start < samples; start += shortHop) {
        const double windowGain = GainOf(original, matched, start, shortTaper, LeastGain, MostGain);
        for (int i = 0; i < 2 * shortHop; ++i)
            if (const int m = start + i; m >= 0 && m < samples)
                gain[static_cast<std::size_t>(m)] += shortTaper[static_cast<std::size_t>(i)] * windowGain;
    }
    for (int m = 0; m < samples; ++m)
        data[static_cast<std::size_t>(m)] -= static_cast<float>((1 + gain[static_cast<std::size_t>(m)]) *
                                                                matched[static_cast<std::size_t>(m)]);
    return whole;
}

namespace {

/// Puts `given` back into `data`, tapered, over each of the half-overlapping windows of `shortWindow` samples
/// from `firstIndex` on that `restores(sum)` names, where `sum(f)` gives the window's taper times `f(n)`
/// summed over its samples n.
template <class Restores>
void RestoreWindows(std::span<float> data, std::span<const float> given, int shortWindow, int firstIndex,
                    Restores restores)
{
    const int samples = static_cast<int>(data.size());
    const int hop = std::max(1, shortWindow / 2);
    const std::vector<double> taper = HalfOverlapTaper(2 * hop);
    std::vector<double> kept(static_cast<std::size_t>(samples), 0.0);
    for (int start = FirstStart(hop, firstIndex); start < samples; start += hop) {
        const auto sum = [&](auto f) {
            double total = 0;
            for (int i = 0; i < 2 * hop; ++i)
                if (const int m = start + i; m >= 0 && m < samples)
                    total += taper[static_cast<std::size_t>(i)] * f(static_cast<std::size_t>(m));
            return total;
        };
        if (!restores(sum))
            continue;
        for (int i = 0; i < 2 * hop; ++i)
            if (const int m = start + i; m >= 0 && m < samples)
                kept[static_cast<std::size_t>(m)] += taper[static_cast<std::size_t>(i)];
    }
    for (int m = 0; m < samples; ++m) {
        const auto share = static_cast<float>(std::min(1.0, kept[static_cast<std::size_t>(m)]));
        data[static_cast<std::size_t>(m)] +=
            share * (given[static_cast<std::size_t>(m)] - data[static_cast<std::size_t>(m)]);
    }
}

} // namespace

void KeepWhereLower(std::span<float> data, std::span<const float> given, int shortWindow, int firstIndex,
                    double most)
{
    RestoreWindows(data, given, shortWindow, firstIndex, [&](const auto& sum) {
        const double after = sum([&](std::size_t n) { return std::pow(data[n], 2); });
        const double before = sum([&](std::size_t n) { return std::pow(given[n], 2); });
        return after > most * before;
    });
}

void KeepWhereHeld(std::span<float> data, std::span<const float> given, std::span<const float> prediction,
                   double reach, int shortWindow, int firstIndex)
{
    RestoreWindows(data, given, shortWindow, firstIndex, [&](const auto& sum) {
        const double taken = sum([&](std::size_t n) { return std::pow(given[n] - data[n], 2); });
        const double held = sum([&](std::size_t n) { return std::pow(prediction[n], 2); });
        return taken > reach * held;
    });
}
