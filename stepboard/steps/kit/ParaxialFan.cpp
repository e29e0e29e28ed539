/*
 * Traces a fan of rays from one position through a slice of the velocity field and returns the
 * times on the table's nodes. TraceFan first cuts the window of columns around the position, then
 * FanOf sets up the shot for that window, since a position on its edge needs a different fan. The
 * ray times are then filled by the eikonal step, if wanted, and converted to milliseconds.
 */
#include "steps/kit/ParaxialFan.h"

#include "numerics/CheckedConversion.h"
#include "voklib/kernels/ParaxialRays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float QuarterTurn = 1.5707964F;

kaj::RayShot FanOf(const FanSettings& settings, const FanSource& source, const kaj::RayGrid& window)
{
    auto firstAngle = static_cast<float>(source.Dip + settings.FirstAngle);
    auto lastAngle = static_cast<float>(source.Dip + settings.LastAngle);
    // The shot gets a first angle, a step and a count, so the last angle serves only the edge
    // cases below.
    firstAngle = std::max(firstAngle, -QuarterTurn);
    lastAngle = std::min(lastAngle, QuarterTurn);
    int rays = settings.RayCount;
    // At the window's edge only the rays that go into it.
    if (source.Lateral == window.ox && firstAngle < 0) {
        firstAngle = 0;
        // Counts both ends, rounded to the nearest step: from 0 to 1.0 by 0.1 is 10 + 1.5, cut to
        // 11 rays.
        rays = numerics::truncate_to<int>(std::trunc(lastAngle / settings.AngleIncrement + 1.5));
    } else if (source.Lateral == window.LastX() && lastAngle > 0) {
        rays = numerics::truncate_to<int>(std::trunc(1.5 - settings.FirstAngle / settings.AngleIncrement));
    }
    return {
        .x = source.Lateral,
        .z = source.Depth,
        .stepCount = settings.TimeSamples,
        .timeStep = static_cast<float>(settings.TimeInterval),
        .rayCount = rays,
        .firstAngle = firstAngle,
        .angleStep = static_cast<float>(settings.AngleIncrement),
        .minAngle = static_cast<float>(settings.MinEmergence),
        .maxAngle = static_cast<float>(settings.MaxEmergence),
        .beamFactor = static_cast<float>(settings.BeamFactor),
    };
}

} // namespace

std::vector<float> TraceFan(const FanField& field, const FanSettings& settings, const FanSource& source,
                            const std::function<bool()>& givesUp, const kaj::SharePieces& share)
{
    // The window of velocity traces within the aperture of the position.
    const kaj::RayGrid& grid = field.Grid;
    const float lateral = source.Lateral;
    const auto aperture = static_cast<float>(settings.Aperture);
    float start = field.Nodes.ox;
    // A position outside the nodes widens the window to include itself, before the aperture limits
    // it.
    if (lateral < start)
        start = std::trunc(lateral);
    start = std::max(start, std::trunc(lateral - aperture));
    float end = std::trunc(field.Nodes.LastX());
    if (lateral > end)
        end = std::trunc(lateral);
    end = std::min(end, std::trunc(lateral + aperture));
    // A position off the line's straight course could reach past the field.
    const int firstColumn =
        std::clamp(numerics::truncate_to<int>(std::trunc((start - grid.ox) / grid.dx)), 0, grid.nx - 2);
    // Adding 0.99 rounds a partial column up. For position 1000, aperture 300 and columns every 25
    // from 0, the window runs from column 28 to 52. The limits leave at least two columns, given a
    // grid that has two.
    const int lastColumn = std::clamp(
        numerics::truncate_to<int>(std::trunc(static_cast<double>((end - grid.ox) / grid.dx) + 0.99)),
        firstColumn + 1, grid.nx - 1);
    kaj::RayGrid window = grid;
    window.nx = lastColumn - firstColumn + 1;
    window.ox = static_cast<float>(firstColumn) * grid.dx + grid.ox;
    // Columns lie one after another, so the window is one slice of the field and needs no copy.
    const std::span<const float> velocities = field.Velocities.subspan(
        static_cast<std::size_t>(firstColumn * grid.nz), static_cast<std::size_t>(window.Size()));

    std::vector<float> times(static_cast<std::size_t>(field.Nodes.Size()));
    if (!kaj::raytraceShot(FanOf(settings, source, window), window, velocities, field.Nodes, times, givesUp,
                           share))
        return {};
    // Has to run before the conversion below, because MaximumTime is in seconds.
    if (settings.Eikonal)
        kaj::eikonalFillBelowRays(field.Nodes, times, field.SlownessOnNodes, settings.MaximumTime);
    for (float& time : times)
        time *= 1000.0F;
    return times;
}
