// The first-arrival traveltimes from one surface position by a fan of paraxial rays: through the window of
// the velocity field within the aperture of the position, onto the nodes of a table, with the nodes that no
// ray reaches filled from above by the eikonal equation. The ray tracing steps trace one such fan for each
// position of a line.
#pragma once

#include "voklib/kernels/RayGrid.h"
#include "voklib/kernels/SharePieces.h"

#include <functional>
#include <span>
#include <vector>

struct FanSettings
{
    int TimeSamples = 0;     ///< Points of a ray at most.
    double TimeInterval = 0; ///< Seconds.
    int RayCount = 0;
    double FirstAngle = 0; ///< Radians from the vertical, added to the surface dip.
    double LastAngle = 0;
    double AngleIncrement = 0;
    double MinEmergence = 0;
    double MaxEmergence = 0;
    double BeamFactor = 0;
    double Aperture = 0;   ///< Lateral half-width of the window.
    float MaximumTime = 0; ///< Seconds: later nodes are filled from above.
    bool Eikonal = true;
};

struct FanField
{
    const kaj::RayGrid& Grid;
    std::span<const float> Velocities;      ///< Column by column.
    const kaj::RayGrid& Nodes;              ///< Of the table.
    std::span<const float> SlownessOnNodes; ///< Squared, for the fill.
};

struct FanSource
{
    float Lateral = 0;
    float Depth = 0;
    float Dip = 0; ///< Radians.
};

/// Milliseconds on every node, column by column. Only a position at the first or the last place of its
/// window sends just the rays that go into it. `givesUp`, where given, is asked before each ray: a yes
/// ends the fan, and the result is empty. `share`, where given, traces the rays on the pieces that it
/// hands out, with the same times however it cuts them.
std::vector<float> TraceFan(const FanField& field, const FanSettings& settings, const FanSource& source,
                            const std::function<bool()>& givesUp = {}, const kaj::SharePieces& share = {});
