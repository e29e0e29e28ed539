#include "voklib/seismic/BinGrid.h"

#include <cmath>

namespace {

struct GridOffsets
{
    double East;
    double North;
};

GridOffsets Rotate(double easting, double northing, const BinGrid& grid)
{
    const double east = easting - grid.OriginEasting;
    const double north = northing - grid.OriginNorthing;
    return {north * grid.Sine + east * grid.Cosine, north * grid.Cosine - east * grid.Sine};
}

/// The nudge keeps a point that lies on a bin's edge from being truncated into the bin before.
double Bins(double distance, double spacing)
{
    constexpr double nudge = 0.00001;
    return distance / spacing + nudge;
}

/// `bins` from the first number, `increment` apart. The nudge goes towards the higher number whatever the
/// increment's sign: the grid's spacings are signed so that numbers grow away from its origin, and a
/// negative increment must not turn the nudge into the bin before.
double Number(double first, double increment, double bins)
{
    constexpr double nudge = 0.00001;
    return first + increment * (bins + (increment < 0 ? -nudge : nudge));
}

} // namespace

BinPosition ConvertToBinGrid(double easting, double northing, const BinGrid& grid)
{
    const auto [east, north] = Rotate(easting, northing, grid);
    return {.Line = Number(grid.FirstLine, grid.LineIncrement, east / grid.LineSpacing),
            .Location = Number(grid.FirstLocation, grid.LocationIncrement, north / grid.LocationSpacing)};
}

RotatedPosition RotateToGrid(double easting, double northing, const BinGrid& grid, double firstLine,
                             double firstLocation)
{
    const auto [east, signedNorth] = Rotate(easting, northing, grid);
    const double north = std::abs(signedNorth);
    const double lines = Bins(north, grid.LineSpacing);
    const double locations = Bins(east, grid.LocationSpacing);
    return {.Line = firstLine + lines * grid.LineIncrement,
            .Location = firstLocation + locations * grid.LocationIncrement,
            .Easting = grid.OriginEasting + east,
            .Northing = grid.OriginNorthing + north};
}
