// Prediction of the water-layer multiples of a 2-D marine shot gather, and their subtraction. Every trace
// is extrapolated from the sea surface down to the sea floor and back up to each receiver of its gather by
// a 2-D Kirchhoff sum over one-way traveltime tables. That adds one round trip through the water to every
// event, so that a primary becomes its receiver-side peg-leg and the sea-floor reflection the first
// water-bottom multiple. The prediction is matched to each trace in overlapping windows by the least
// absolute misfit, given a gain of its own about each event, and subtracted.
#pragma once

#include "steps/kit/TraveltimeTables.h"
#include "voklib/kernels/Datuming.h"

#include <map>
#include <optional>
#include <span>
#include <vector>

/// The one-way tables of the table positions that a record needs, in seconds. A place between two
/// positions takes both, each at the same distance from its own position as the node from the place, so
/// that a medium that varies slowly along the line is followed; one beyond them takes the nearest.
class OneWayTables
{
public:
    explicit OneWayTables(const TableGrid& grid) : m_grid(grid) {}

    const TableGrid& Grid() const { return m_grid; }
    float PositionAt(int position) const;
    /// The two positions whose tables serve `place`, and the weight of the second.
    void Bracket(float place, int& first, int& second, float& weight) const;
    bool Holds(int position) const { return m_tables.contains(position); }
    /// The times of a position in milliseconds, lateral node by lateral node.
    void Keep(int position, std::vector<float> milliseconds);
    void KeepOnly(int first, int last);

    /// From the surface at `place` to the node at `lateral` and `depth`; none where no ray came.
    std::optional<float> Time(float place, float lateral, float depth) const;
    /// The depth below `place` that lies `time` below it, straight down; none beyond the tables.
    std::optional<float> DepthBelow(float place, float time) const;

private:
    std::optional<float> TimeIn(int position, float distance, float depth) const;

    TableGrid m_grid;
    std::map<int, std::vector<float>> m_tables;
};

struct WaterMultipleSettings
{
    float SurfaceVelocity = 1500; ///< m/s, of the reference medium that weights the sum.
    float Gradient = 0;           ///< 1/s.
    float HighCut = 0;            ///< Hz.
    float MaxOffset = 0;          ///< Traces farther from their source take no part.
    float LateralAperture = 0;
    float AngleAperture = 60; ///< Degrees from the vertical.
    bool AntiAlias = true;
};

/// A shot gather along the line.
struct WaterGather
{
    std::vector<std::vector<float>> Traces;
    std::vector<float> Places; ///< Of the receivers.
    float Source = 0;
    float Spacing = 0;    ///< Of the receivers.
    float Interval = 0;   ///< Seconds.
    float Start = 0;      ///< The time of the traces' first sample, seconds.
    float SeaFloor = 0;   ///< Depth below the source.
    float FloorSlope = 0; ///< The sea floor's change of depth along the places, m/m.
    /// Whether the slope is that of the record's own picks, on its traces, rather than the next shots'.
    bool FloorOfItsOwnPicks = false;

    /// The sea floor's depth below a place.
    float SeaFloorAt(float place) const { return SeaFloor + (place - Source) * FloorSlope; }
};

struct WaterPrediction
{
    std::vector<std::vector<float>> Traces; ///< Of the gather's traces.
    std::vector<bool> Reached;              ///< A trace that some trace was summed into.
    std::vector<float> SeaFloorTimes;       ///< The sea-floor reflection's time at each trace, seconds.
    bool FilterFailed = false;
};

/// Sums every trace of the gather within the offset, and its mirror about the source where the gather has
/// no trace there, into every receiver within the apertures; the places nearer the source than the nearest
/// trace take that trace, moved out to their offsets at the reference velocity at the surface.
/// The side of a trace's path at which the prediction adds the round trip through the water. Over a flat
/// floor both give the same times; over a dipping one a peg-leg's two paths come apart.
enum class PredictedSide { Receiver, Source };

WaterPrediction PredictWaterMultiples(const WaterGather& gather, const OneWayTables& tables,
                                      const WaterMultipleSettings& settings, kaj::DatumingFilter& filter,
                                      PredictedSide side = PredictedSide::Receiver);

/// Subtracts from `data` the prediction, matched in windows of `window` samples, half overlapping, by
/// filters of `2 * halfLength + 1` taps, and then given a gain of its own in windows of `shortWindow`
/// samples, half overlapping. The windows stand on the trace's time axis, whose first sample is the
/// `firstIndex`-th sample after time 0 (before it, below 0): a window starts at every time that is a multiple
/// of half a window, whatever time the trace starts at. The windows' filters are held towards one fitted to
/// the whole trace, or towards `wholeTrace` where that is given; the result is the filter they were held to.
std::vector<double> SubtractMatched(std::span<float> data, std::span<const float> prediction, int window,
                                    int halfLength, int shortWindow, int firstIndex,
                                    std::span<const double> wholeTrace = {});

/// Where `data` holds more than `most` times the energy of `given` in a window of `shortWindow` samples, half
/// overlapping on the trace's time axis as in SubtractMatched, it takes `given` there: with `most` 1, a
/// subtraction leaves no more than was there.
void KeepWhereLower(std::span<float> data, std::span<const float> given, int shortWindow, int firstIndex,
                    double most = 1);

/// Where what a subtraction took from `given` to leave `data` holds more than `reach` times the energy of
/// the unmatched `prediction` in a window of `shortWindow` samples, half overlapping as in KeepWhereLower, it
/// takes `given` there: a prediction scaled up past what it holds is fitting an event that it does not hold.
void KeepWhereHeld(std::span<float> data, std::span<const float> given, std::span<const float> prediction,
                   double reach, int shortWindow, int firstIndex);
