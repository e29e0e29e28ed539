// The radial traces of an offset gather: lines x = v t of constant apparent velocity from offset 0 at the
// start time. The offsets of a record are analysed first (sorting, split spreads, their spacing); the fan
// of velocities follows from the spacing, and the traces are sampled along it and mapped back.
#pragma once

#include "numerics/WorkArray.h"

#include <QString>

#include <span>
#include <vector>

/// The live offsets of a record as the transform takes them, the left arm of an unsigned split spread
/// negated, and the spacing measure: three quarters of the smallest step between distinct offsets.
struct RadialOffsets
{
    std::vector<float> Offsets;
    bool Split = false;
    float Spacing = 0;
};

/// Empty, or why the record cannot be transformed.
QString AnalyseOffsets(RadialOffsets& offsets);

/// The fan: ascending velocities, a split one symmetric about 0.
struct RadialFan
{
    std::vector<float> Velocities;
    bool Split = false;
    int Wanted = 0; ///< The count that the record asked for, before the cap.

    int Count() const { return static_cast<int>(Velocities.size()); }
};

/// Empty, or why there are too few radial traces. `span` is the window's length in seconds.
QString MakeFan(float minimumVelocity, float maximumVelocity, float spacing, float span, bool split, int cap,
                RadialFan& fan);

enum class RadialInterpolation { Nearest, Linear, Quadratic };

/// Rows of the gather in the transform's order: a zero row at each end, around the live traces, at the
/// padded positions of the offsets.
struct RadialGather
{
    numerics::MatrixView<float> Rows; ///< (live + 2) rows of the trace's samples
    std::vector<float> Positions;     ///< of the rows
    int FirstSample = 0;              ///< of the window
};

/// Positions of the rows: the offsets, with one spacing more at each end.
std::vector<float> PaddedPositions(const RadialOffsets& offsets);

/// For each radial trace the last window sample that lies within the spread; -1 for none.
std::vector<int> LiveEnds(const RadialFan& fan, const RadialOffsets& offsets, std::span<const float> times);

/// Samples the gather along the fan, into (fan count) rows of the window.
void ForwardRadial(const RadialGather& gather, const RadialFan& fan, std::span<const float> times,
                   RadialInterpolation method, numerics::MatrixView<float> panel);
/// Gives each row the radial trace at or below its position where one lies between it and the next; the
/// outermost radial traces on either side write nothing.
void InverseRadial(numerics::MatrixView<const float> panel, const RadialFan& fan,
                   std::span<const float> times, const RadialGather& gather);

/// Gives each row the radial traces on either side of its position, interpolated linearly, where both lie
/// inside the outermost ones; the other rows keep their samples.
void InterpolateRadial(numerics::MatrixView<const float> panel, const RadialFan& fan,
                       std::span<const float> times, const RadialGather& gather);

/// The mute weight of each of `count` radial traces: near 1 at both ends, a cosine down to the level over
/// `fraction` of them, the level between.
std::vector<float> MuteTaper(int count, float fraction, float level);
