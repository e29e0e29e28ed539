/*
 * Moves a recorded trace to new positions on a datum by weighted summation along tabulated
 * traveltimes. referenceTraveltimeTables fills tables by offset and depth for a constant or
 * linearly changing velocity; subtractTraveltimeByOffset takes such a reference out of a full
 * table, and blendTables mixes two tables. datumTrace adds reference and residual times again,
 * collects shifts and weights for the output positions, extends the trace by the zeros these
 * shifts need, has the filter prepare it, and sums. The filter keeps its design and buffers
 * between calls, so one object must not serve two threads at once.
 */
#include "voklib/kernels/Datuming.h"

#include "numerics/Pfa.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaj {

namespace {

constexpr double Pi = std::numbers::pi;

/// trunc(value) within [lowest, highest]; a NaN gives lowest.
int TruncatedWithin(double value, int lowest, int highest)
{
    if (!(value > lowest))
        return lowest;
    if (!(value < highest))
        return highest;
    return static_cast<int>(value);
}

/// The fraction beyond trunc(value), snapped to 0 and 1 near either.
float SnappedFraction(double value)
{
    const auto fraction = static_cast<float>(value - std::trunc(value));
    if (fraction <= 0.01F)
        return 0;
    if (fraction >= 0.99F)
        return 1;
    return fraction;
}

struct ReferenceNode
{
    double time = 0, rayParameter = 0, spreading = 0, angle = 0;
};

// A straight ray: offset 300 and depth 400 below the source at velocity 2000 give a distance of
// 500, a time of 0.25, a ray parameter of 0.0003, a spreading of 1,000,000 and an angle of
// asin(0.6).
ReferenceNode ConstantVelocityNode(double offset, double below, double depthInterval, double velocity)
{
    // At the source itself the distance would be 0 and divide below, so it counts as at least one
    // depth interval.
    const double distance = std::max(std::hypot(offset, below), depthInterval);
    return {.time = distance / velocity,
            .rayParameter = offset / (distance * velocity),
            .spreading = distance * velocity,
            .angle = std::asin(std::min(1.0, offset / distance))};
}

// Where velocity changes linearly with depth, a ray is an arc of a circle whose centre lies at the
// level where the velocity vanishes. Heights are counted from that level, which makes velocity
// equal to gradient times height.
ReferenceNode GradientNode(double offset, double below, double depthInterval, double gradient,
                           double sourceVelocity)
{
    const double sourceHeight = sourceVelocity / gradient; // above the level where the velocity vanishes
    const double nodeHeight = sourceHeight + below;
    const double nodeVelocity = gradient * nodeHeight;
    // The centre of the arc runs off to infinity for a vertical ray. The spreading is the limit of
    // the general one, depth difference times mean velocity; the extra tenth of an interval keeps
    // it above 0 at the source's own depth.
    if (offset == 0) {
        // Up or down, the time of the vertical ray is positive.
        return {.time = std::abs(std::log(nodeVelocity / sourceVelocity)) / gradient,
                .spreading = (below + 0.1 * depthInterval) * (nodeVelocity + sourceVelocity) / 2};
    }
    // Source and node are equally far from the centre, which fixes its horizontal distance from
    // the source. With gradient 0.5, source velocity 2000, offset 1000 and the node at source
    // depth, the source height is 4000, the centre 500, the radius about 4031 and the time about
    // 0.499, a little under the straight ray's 0.5.
    const double centre =
        (nodeHeight * nodeHeight + offset * offset - sourceHeight * sourceHeight) / (2 * offset);
    const double radius = std::hypot(centre, sourceHeight);
    const double rayParameter = 1 / (gradient * radius);
    return {.time =
                std::log((centre + radius) * nodeVelocity / ((centre + radius - offset) * sourceVelocity)) /
                gradient,
            .rayParameter = rayParameter,
            .spreading = radius * gradient * offset,
            .angle = std::asin(std::min(1.0, rayParameter * sourceVelocity))};
}

} // namespace

void referenceTraveltimeTables(const ReferenceMedium& medium, ReferenceTables& tables)
{
    for (int row = 0; row < tables.offsets(); ++row) {
        const double offset = static_cast<double>(row) * medium.offsetInterval;
        for (int column = 0; column < tables.depths(); ++column) {
            const double depth =
                static_cast<double>(medium.firstDepth) + static_cast<double>(column) * medium.depthInterval;
            const double below = depth - medium.sourceDepth;
            const ReferenceNode node =
                medium.gradient == 0
                    ? ConstantVelocityNode(offset, below, medium.depthInterval, medium.sourceVelocity)
                    : GradientNode(offset, below, medium.depthInterval, medium.gradient,
                                   medium.sourceVelocity);
            tables.time[row][column] = static_cast<float>(node.time);
            tables.rayParameter[row][column] = static_cast<float>(node.rayParameter);
            tables.spreading[row][column] = static_cast<float>(node.spreading);
            tables.angle[row][column] = static_cast<float>(node.angle);
        }
    }
}

void subtractTraveltimeByOffset(float firstPosition, float positionInterval,
                                numerics::MatrixView<const float> reference, float offsetInterval,
                                numerics::MatrixView<float> table, float sourcePosition)
{
    // The reference needs two rows or more. Past its last row the last pair extrapolates, with a
    // fraction above 1.
    const int lastPair = reference.rows() - 2;
    const int columns = std::min(table.columns(), reference.columns());
    for (int row = 0; row < table.rows(); ++row) {
        const double position =
            static_cast<double>(firstPosition) + static_cast<double>(row) * positionInterval;
        const double offsetRow = std::abs(position - sourcePosition) / offsetInterval;
        const int below = TruncatedWithin(offsetRow, 0, lastPair);
        const auto fraction = static_cast<float>(offsetRow - below);
        const std::span<const float> near = reference[below];
        const std::span<const float> far = reference[below + 1];
        const std::span<float> values = table[row];
        for (int column = 0; column < columns; ++column)
            values[column] -= (1 - fraction) * near[column] + fraction * far[column];
    }
}

void blendTables(float a, float b, numerics::MatrixView<const float> first,
                 numerics::MatrixView<const float> second, numerics::MatrixView<float> out)
{
    const std::span<const float> firstValues = first.flat();
    const std::span<const float> secondValues = second.flat();
    const std::span<float> outValues = out.flat();
    // The shortest view sets the count, and shapes are not compared. out may be one of the inputs,
    // since element k depends on element k alone.
    const std::size_t count = std::min({firstValues.size(), secondValues.size(), outValues.size()});
    for (std::size_t k = 0; k < count; ++k)
        outValues[k] = a * firstValues[k] + b * secondValues[k];
}

// ---- The trace filter -------------------------------------------------------------------------------

bool DatumingFilter::Design(int samples, int padding, float interval, float highCut)
{
    // The design is kept while these four values stay exactly the same. A refusal returns before a
    // member is changed, so the previous design stays whole.
    if (samples == m_samples && padding == m_padding && interval == m_interval && highCut == m_highCut)
        return true;
    const long long padded = static_cast<long long>(samples) + 2LL * padding;
    if (padded <= 0 || 2 * padded > LongestTransform)
        return false;
    // At least half of the transform is left as zeros, which take up what the filter spreads past
    // the trace, before its start as well as after its end.
    const int length =
        numerics::pfa_optimal_length_real(static_cast<int>(2 * padded), static_cast<int>(4 * padded));
    if (length > LongestTransform)
        return false;

    const int frequencies = length / 2 + 1;
    const double step = 2 * Pi / (static_cast<double>(length) * interval);
    // In bins, not Hz: length 1000, interval 0.004 and highCut 60 give 60 * 1000 * 0.004 = 240.
    // The half taper is then 24 and the taper covers bins 216 to 264 of 501.
    const double cutoff = 2 * Pi * static_cast<double>(highCut) / step;
    // Far above the Nyquist the taper would reach past the last frequency; it ends there.
    const int halfTaper = TruncatedWithin(0.1 * cutoff + 0.5, 0, frequencies - 1);
    // Held low enough for the taper's end, cutIndex + halfTaper, to stay at or below the last
    // frequency.
    const int cutIndex =
        std::max(0, std::min(TruncatedWithin(cutoff + 0.5, 0, frequencies), frequencies - halfTaper - 1));
    m_taper.resize(static_cast<std::size_t>(2 * halfTaper + 1));
    for (int k = -halfTaper; k <= halfTaper; ++k) {
        // The weight falls from near 1 through 0.5 at the cutoff to near 0; the divisor halfTaper
        // + 1 keeps the exact 1 and 0 just outside the table.
        const double u = static_cast<double>(k) / (halfTaper + 1);
        m_taper[static_cast<std::size_t>(k + halfTaper)] =
            static_cast<float>((1 - u) * (1 - u) * (u + 2) / 4);
    }
    const auto weights = static_cast<std::size_t>(cutIndex + halfTaper + 1);
    m_halfDerivative.assign(weights, 0);
    m_doubleIntegral.assign(weights, 0);
    // Bin 0 keeps weight 0: the mean is removed, and 1 - cos(0) would divide by 0.
    for (std::size_t k = 1; k < weights; ++k) {
        const double omega = static_cast<double>(k) * step;
        m_halfDerivative[k] = static_cast<float>(std::sqrt(omega) / length);
        // Inverse of the second difference 2y[q] - y[q - 1] - y[q + 1], whose spectrum is 2 -
        // 2cos(omega * interval). AddTriangleFiltered later takes a wider difference of the
        // result.
        m_doubleIntegral[k] = static_cast<float>(0.5 / (1 - std::cos(omega * interval)));
    }
    m_samples = samples;
    m_padding = padding;
    m_interval = interval;
    m_highCut = highCut;
    m_length = length;
    m_halfTaper = halfTaper;
    m_cutoff = cutIndex;
    m_buffer.resize(static_cast<std::size_t>(length));
    m_spectrum.resize(static_cast<std::size_t>(frequencies));
    m_filtered.resize(static_cast<std::size_t>(frequencies));
    return true;
}

// Filters the trace in place and writes its double integral, which needs room for trace.size() + 2
// * padding samples. When the design is refused, both are left as they were.
bool DatumingFilter::prepare(std::span<float> trace, float interval, float highCut, int padding,
                             std::span<float> integrated, int sign)
{
    const int samples = static_cast<int>(trace.size());
    if (!Design(samples, padding, interval, highCut))
        return false;

    std::ranges::fill(m_buffer, 0.0F);
    std::ranges::copy(trace, m_buffer.begin());
    numerics::pfa_r2c(1, m_buffer, m_spectrum);

    const int firstTapered = m_cutoff - m_halfTaper;
    const int lastKept = m_cutoff + m_halfTaper;
    for (int k = std::max(0, firstTapered); k <= lastKept; ++k)
        m_spectrum[static_cast<std::size_t>(k)] *= m_taper[static_cast<std::size_t>(k - firstTapered)];
    for (std::size_t k = static_cast<std::size_t>(lastKept) + 1; k < m_spectrum.size(); ++k)
        m_spectrum[k] = 0;
    // Unit size and a turn of 45 degrees, forwards or backwards by sign; with sqrt(omega) this
    // makes a half derivative.
    const numerics::complex phase =
        numerics::complex(1, static_cast<float>(sign)) / static_cast<float>(std::numbers::sqrt2);
    for (int k = 0; k <= lastKept; ++k)
        m_spectrum[static_cast<std::size_t>(k)] *= m_halfDerivative[static_cast<std::size_t>(k)] * phase;

    m_filtered = m_spectrum;
    numerics::pfa_c2r(-1, m_filtered, m_buffer, false);
    std::copy_n(m_buffer.begin(), samples, trace.begin());

    for (int k = 0; k <= lastKept; ++k)
        m_spectrum[static_cast<std::size_t>(k)] *= m_doubleIntegral[static_cast<std::size_t>(k)];
    numerics::pfa_c2r(-1, m_spectrum, m_buffer, false);
    // The transform is periodic, so the times before the trace are at the buffer's end. With
    // padding 3 and 10 samples, integrated gets the last 3 values of the buffer and then its first
    // 13, and sample q is found at q + 3.
    const auto negative = static_cast<std::ptrdiff_t>(padding);
    std::copy(m_buffer.end() - negative, m_buffer.end(), integrated.begin());
    std::copy_n(m_buffer.begin(), samples + padding, integrated.begin() + negative);
    return true;
}

bool prepareDatumingTrace(DatumingFilter& filter, std::span<float> trace, float interval, float highCut,
                          int padding, std::span<float> integrated, int sign)
{
    return filter.prepare(trace, interval, highCut, padding, integrated, sign);
}

// ---- The summation ----------------------------------------------------------------------------------

namespace {

/// The weights of one trace by table column and depth, and the shallowest unaliased depth of each column.
struct ColumnWeights
{
    ColumnWeights(int columns, int depths)
        : plain(depths, columns), antiAlias(depths, columns), halfLength(depths, columns),
          unaliasedDepth(static_cast<std::size_t>(columns))
    {}

    numerics::WorkArray<float, 2> plain, antiAlias, halfLength;
    std::vector<float> unaliasedDepth;
};

struct ApertureColumns
{
    int first = 0, last = 0;
};

struct Interpolated
{
    int row = 0;
    float fraction = 0;
};

/// Between rows i and i + 1 of a table by offset, the last pair extrapolating.
Interpolated OffsetRow(double offset, double spacing, int rows)
{
    const double u = offset / spacing;
    const int row = TruncatedWithin(u, 0, rows - 2);
    return {row, static_cast<float>(u - row)};
}

float Between(std::span<const float> near, std::span<const float> far, float fraction, int column)
{
    return (1 - fraction) * near[column] + fraction * far[column];
}

void WeighColumns(const DatumingInput& input, const DatumingOutput& output, const DatumingSettings& settings,
                  const DatumingTables& tables, double cotangent, ApertureColumns columns,
                  ColumnWeights& weights)
{
    const DatumingAxis& depth = tables.depth;
    const DatumingAxis& lateral = tables.lateral;
    // Below this slowness the time step between neighbouring output traces is under half a period
    // of the highest frequency: spacing 25 and highCut 60 give 1 / 3000.
    const double unaliasedSlowness = 1 / (2.0 * output.spacing * settings.highCut);
    // A tenth of an interval above the last node. unaliasedDepth starts at the last node, so the
    // test at the loop's end passes until a shallower depth is stored, and the shallowest one
    // stays.
    const float unsetDepth = depth.first + (static_cast<float>(depth.count) - 1.1F) * depth.interval;
    const double cosSurface = std::cos(input.surfaceAngle);
    for (int ix = columns.first; ix <= columns.last; ++ix) {
        const double position = lateral.at(ix);
        const double offset = std::abs(position - input.position);
        const double side = position > input.position ? 1 : -1;
        float& unaliased = weights.unaliasedDepth[static_cast<std::size_t>(ix)];
        unaliased = depth.at(depth.count - 1);
        // Starts one column and one depth earlier than the angle aperture asks, so that datumTrace
        // finds weights on both sides of a position it interpolates.
        const int firstDepth =
            TruncatedWithin(((offset - lateral.interval) * cotangent - depth.first) / depth.interval - 1.0, 0,
                            depth.count - 1);
        // The output spacing serves as the tables' offset interval, so their rows must be spaced
        // like the output traces.
        const Interpolated row = OffsetRow(offset, output.spacing, tables.time.rows());
        for (int iz = firstDepth; iz < depth.count; ++iz) {
            const float angle = Between(tables.angle[row.row], tables.angle[row.row + 1], row.fraction, iz);
            const float spreading =
                Between(tables.spreading[row.row], tables.spreading[row.row + 1], row.fraction, iz);
            const float slowness =
                Between(tables.rayParameter[row.row], tables.rayParameter[row.row + 1], row.fraction, iz);
            // The ray's angle signed by side, less that of the surface: an angle of 0.5 with a
            // surface angle of 0.1 gives 0.4 at higher positions and -0.6 at lower ones.
            const double obliquity = angle * side - input.surfaceAngle;
            double weight = 0;
            if (std::abs(obliquity) < Pi / 2 && spreading > 0 && cosSurface > 0)
                weight = std::abs(std::cos(obliquity) / (std::sqrt(spreading) * cosSurface));
            if (!std::isfinite(weight))
                weight = 0;
            // Samples by which the arrival moves from one output trace to the next: slowness
            // 0.0004, spacing 25 and interval 0.004 give 2.5. padding caps it because the triangle
            // reads that far to either side.
            const double length = std::min<double>(
                std::max(1, settings.padding),
                std::max(1.0, std::abs(slowness) * output.spacing / static_cast<double>(input.interval)));
            weights.plain[ix][iz] = static_cast<float>(weight);
            // A triangle of half length L made by second differences sums to L * L, which is
            // divided out here.
            weights.antiAlias[ix][iz] = static_cast<float>(weight / (length * length));
            weights.halfLength[ix][iz] = static_cast<float>(length);
            if (std::abs(slowness) < unaliasedSlowness && unaliased > unsetDepth)
                unaliased = depth.at(iz);
        }
    }
}

/// The datum depth at an output position, from the target column of the datum samples.
float TargetDepth(const DatumingSurface& surface, double position)
{
    const DatumingAxis& sampling = surface.sampling;
    const double u = (position - sampling.first) / sampling.interval;
    const int sample = TruncatedWithin(u, 0, sampling.count - 2);
    const float fraction = u <= 0 ? 0 : (u >= sampling.count - 1 ? 1 : SnappedFraction(u));
    return std::abs((1 - fraction) * surface.depths[sample][1] + fraction * surface.depths[sample + 1][1]);
}

/// Adds weight * the trace shifted by `shift` samples into `out`, as far as the trace reaches.
void AddShifted(std::span<float> out, std::span<const float> trace, double shift, float weight)
{
    const int n = static_cast<int>(out.size());
    const int length = static_cast<int>(trace.size());
    // floor, not trunc, keeps e between 0 and 1 for negative shifts as well. Shift 2.25 adds 0.75
    // of trace[2] plus 0.25 of trace[3] to out[0]; shift -1.5 starts at out[2], from trace[0] and
    // trace[1].
    const double start = std::floor(shift);
    const int k = static_cast<int>(start);
    const auto e = static_cast<float>(shift - start);
    for (int m = std::max(0, -k); m < n && k + m + 1 < length; ++m)
        out[static_cast<std::size_t>(m)] += weight * ((1 - e) * trace[static_cast<std::size_t>(k + m)] +
                                                      e * trace[static_cast<std::size_t>(k + m + 1)]);
}

/// The same for the triangle-filtered trace, from the doubly integrated copy of a trace of `length` samples
/// with `padding` samples on either side.
void AddTriangleFiltered(std::span<float> out, std::span<const float> integrated, int length, int padding,
                         double shift, float weight, int halfLength)
{
    const int n = static_cast<int>(out.size());
    const double start = std::floor(shift + padding);
    const int k = static_cast<int>(start);
    const auto e = static_cast<float>(shift + padding - start);
    // Second difference over halfLength. A half length of 1 gives back the filtered sample; 2
    // gives the sample and its two neighbours with weights 1, 2, 1, which sum to 4.
    const auto D = [&](int q) {
        return 2 * integrated[static_cast<std::size_t>(q)] -
               integrated[static_cast<std::size_t>(q - halfLength)] -
               integrated[static_cast<std::size_t>(q + halfLength)];
    };
    // Keeps q within the trace proper, so that q - halfLength and q + halfLength stay inside the
    // copy as long as halfLength is at most padding.
    for (int m = std::max(0, padding - k); m < n && k + m + 1 <= padding + length - 1; ++m)
        out[static_cast<std::size_t>(m)] += weight * ((1 - e) * D(k + m) + e * D(k + m + 1));
}

/// What one output position takes of the trace.
struct Contribution
{
    int output = 0;
    double shift = 0; ///< Samples.
    float weight = 0;
    int halfLength = 0; ///< Of the anti-alias triangle; 0 for the plain branch.
};

/// The trace with as many zeros before and after as the contributions' shifts reach past its ends.
struct ExtendedTrace
{
    std::vector<float> samples;
    int lead = 0; ///< Samples before the trace's first.
};

ExtendedTrace Extended(std::span<const float> trace, std::span<const Contribution> contributions)
{
    // Starting from 0 leaves lead at 1 or more and trail at 2 or more. Shifts of -3.2 and 5.5 give
    // a lead of 5 and a trail of 8.
    double earliest = 0, latest = 0;
    for (const Contribution& contribution : contributions) {
        earliest = std::min(earliest, contribution.shift);
        latest = std::max(latest, contribution.shift);
    }
    // Within the shifts that are summed at all, and a sample beyond for the interpolation.
    const int lead = static_cast<int>(std::ceil(-earliest)) + 1;
    const int trail = static_cast<int>(std::ceil(latest)) + 2;
    ExtendedTrace extended{.samples = std::vector<float>(static_cast<std::size_t>(lead) + trace.size() +
                                                             static_cast<std::size_t>(trail),
                                                         0.0F),
                           .lead = lead};
    std::ranges::copy(trace, extended.samples.begin() + lead);
    return extended;
}

} // namespace

// Adds into the output traces without clearing them. DatumingBeyondSurface and
// DatumingFilterFailed are returned before a sample is written; DatumingBelowRange comes after the
// positions ahead of the failing one were summed.
int datumTrace(DatumingFilter& filter, const DatumingInput& input, DatumingOutput& output,
               const DatumingAxis& vertical, const DatumingSurface& surface, const DatumingSettings& settings,
               const DatumingTables& tables)
{
    const int n = static_cast<int>(input.samples.size());
    const int padding = std::max(1, settings.padding);

    // Depth needed per unit of offset: 45 degrees gives 1, so an offset of 100 counts from depth
    // 100 down. 90 degrees is set to 0 by hand because tan does not come out infinite.
    const double cotangent = settings.angleAperture == 90
                                 ? 0
                                 : 1 / std::tan(static_cast<double>(settings.angleAperture) * Pi / 180);
    const DatumingAxis& lateral = tables.lateral;
    const DatumingAxis& depth = tables.depth;
    const ApertureColumns columns{
        TruncatedWithin((input.position - settings.aperture - lateral.first) / lateral.interval, 0,
                        lateral.count - 1),
        TruncatedWithin((input.position + settings.aperture - lateral.first) / lateral.interval + 1.0, 0,
                        lateral.count - 1)};
    if (surface.sampling.count < 2)
        return DatumingBeyondSurface;
    // Interpolation needs pairs of columns, depths and rows. An input whose aperture misses the
    // lateral axis ends here too, with nothing added.
    if (columns.last <= columns.first || depth.count < 2 || tables.time.rows() < 2)
        return DatumingDone;
    ColumnWeights weights(lateral.count, depth.count);
    WeighColumns(input, output, settings, tables, cotangent, columns, weights);

    // The output positions within the aperture, which the datum's sampling must hold: its last node too.
    const int outputs = output.traces.rows();
    const DatumingAxis& datum = surface.sampling;
    const double lastDatumPair = datum.at(datum.count - 2);
    const int firstOutput = TruncatedWithin(
        (input.position - settings.aperture - output.first) / output.spacing + 0.5, 0, outputs - 1);
    // The low limit lies far below 0, so an aperture well before the first output gives a negative
    // last index and an empty loop. The 0.5 rounds to the nearest output.
    const int lastOutput =
        TruncatedWithin((std::min<double>(input.position + settings.aperture, lastDatumPair) - output.first) /
                                output.spacing +
                            0.5,
                        -(1 << 29), outputs - 1);
    const auto beyondDatum = [&](double place) {
        return (place - datum.first) / datum.interval > datum.count - 1 + 1e-4;
    };
    if (beyondDatum(output.first) ||
        beyondDatum(static_cast<double>(output.first) + lastOutput * static_cast<double>(output.spacing)))
        return DatumingBeyondSurface;

    // What each output position takes; the positions before one below the range keep theirs.
    int result = DatumingDone;
    std::vector<Contribution> contributions;
    std::vector<float> times(static_cast<std::size_t>(depth.count));
    std::vector<float> plain(times.size()), antiAlias(times.size()), halfLength(times.size());
    for (int j = firstOutput; j <= lastOutput; ++j) {
        const double position = output.first + static_cast<double>(j) * output.spacing;
        const double apertureDepth = std::abs(position - input.position) * cotangent;
        const int firstDepth =
            TruncatedWithin((apertureDepth - depth.first) / depth.interval, 0, depth.count - 1);
        const int firstVertical =
            TruncatedWithin((apertureDepth - vertical.first) / vertical.interval, 0, vertical.count - 1);

        const double u = (position - lateral.first) / lateral.interval;
        const float fx = u <= 0 ? 0 : SnappedFraction(u);
        // Held inside the aperture's columns, since c and c + 1 must both have been weighed.
        const int c = std::clamp(TruncatedWithin(u, 0, lateral.count - 2), columns.first, columns.last - 1);
        const Interpolated row =
            OffsetRow(std::abs(position - input.position), output.spacing, tables.time.rows());
        for (int iz = firstDepth; iz < depth.count; ++iz) {
            const auto z = static_cast<std::size_t>(iz);
            times[z] = fx * tables.residual[c + 1][iz] + (1 - fx) * tables.residual[c][iz] +
                       Between(tables.time[row.row], tables.time[row.row + 1], row.fraction, iz);
            plain[z] = (1 - fx) * weights.plain[c][iz] + fx * weights.plain[c + 1][iz];
            antiAlias[z] = (1 - fx) * weights.antiAlias[c][iz] + fx * weights.antiAlias[c + 1][iz];
            halfLength[z] = (1 - fx) * weights.halfLength[c][iz] + fx * weights.halfLength[c + 1][iz];
        }
        const double unaliased = (1 - fx) * weights.unaliasedDepth[static_cast<std::size_t>(c)] +
                                 fx * weights.unaliasedDepth[static_cast<std::size_t>(c + 1)];
        const int topVertical = std::clamp(
            TruncatedWithin((unaliased - vertical.first) / vertical.interval + 0.5, 0, vertical.count),
            firstVertical, vertical.count);

        const float target = TargetDepth(surface, position);
        const double verticalIndex =
            std::trunc((static_cast<double>(target) - vertical.first) / vertical.interval);
        if (!(verticalIndex < vertical.count)) {
            result = DatumingBelowRange;
            break;
        }
        // The vertical index in units of the depth table: vertical interval 5, depth interval 20
        // and equal firsts turn index 6 into 1.5, so r is 1 and phi 0.5.
        const double tableDepth = vertical.interval / depth.interval * verticalIndex +
                                  (vertical.first - depth.first) / depth.interval;
        // At least -1, which the next test rejects, and at most the last pair. times and the
        // weights are reused between positions, and above firstDepth they may hold values of an
        // earlier one.
        const int r = std::min(static_cast<int>(std::floor(std::max(tableDepth, -1.0))), depth.count - 2);
        if (r < firstDepth)
            continue; // outside the angle aperture
        const auto phi = static_cast<float>(tableDepth - r);
        const auto rz = static_cast<std::size_t>(r);
        const double time = (1 - phi) * times[rz] + phi * times[rz + 1];
        // In samples: time 0.5, sign 1, origin 0.1 and interval 0.004 give 100, and output sample
        // m takes trace sample m + 100. The limit below also bounds the memory that Extended asks
        // for.
        const double shift = (time * settings.sign - input.timeOrigin) / input.interval;
        // A shift of more than twice the trace reads nothing of it.
        if (!std::isfinite(shift) || std::abs(shift) > 2.0 * n + 2)
            continue;
        if (verticalIndex < topVertical && settings.antiAlias) {
            const int length = std::clamp(
                static_cast<int>((1 - phi) * halfLength[rz] + 0.5F + phi * halfLength[rz + 1]), 1, padding);
            contributions.push_back({j, shift, (1 - phi) * antiAlias[rz] + phi * antiAlias[rz + 1], length});
        } else {
            contributions.push_back({j, shift, (1 - phi) * plain[rz] + phi * plain[rz + 1], 0});
        }
    }

    // The trace is filtered with zeros before and after it, as far as the shifts read: what the filter
    // spreads past the trace's ends is summed as that of a longer record, whatever the trace's delay.
    ExtendedTrace extended = Extended(input.samples, contributions);
    const int length = static_cast<int>(extended.samples.size());
    std::vector<float> integrated(static_cast<std::size_t>(length + 2 * padding));
    if (!filter.prepare(extended.samples, input.interval, settings.highCut, padding, integrated,
                        settings.sign))
        return DatumingFilterFailed;
    for (const Contribution& contribution : contributions) {
        const std::span<float> out = output.traces[contribution.output];
        // The trace's first sample now stands at lead, so a shift of -3.2 with a lead of 5 becomes
        // 1.8.
        const double shift = contribution.shift + extended.lead;
        if (contribution.halfLength > 0)
            AddTriangleFiltered(out, integrated, length, padding, shift, contribution.weight,
                                contribution.halfLength);
        else
            AddShifted(out, extended.samples, shift, contribution.weight);
    }
    return result;
}

} // namespace kaj
