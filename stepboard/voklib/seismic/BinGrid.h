// A rotated grid of bins, and the two ways in which a map position is turned into line and location.
#pragma once

struct BinGrid
{
    double OriginEasting = 0;
    double OriginNorthing = 0;
    double Sine = 0; ///< Of the grid's rotation.
    double Cosine = 0;
    double LineSpacing = 0;     ///< Signed; the crossline bin size.
    double LocationSpacing = 0; ///< Signed; the inline bin size.
    int FirstLine = 0;
    int FirstLocation = 0;
    int LineIncrement = 0;
    float LocationIncrement = 0;

    bool operator==(const BinGrid&) const = default;
};

/// Real numbers: callers truncate or round them. They are not finite when a spacing is 0.
struct BinPosition
{
    double Line = 0;
    double Location = 0;
};

struct RotatedPosition
{
    double Line = 0;
    double Location = 0;
    double Easting = 0;
    double Northing = 0;
};

/// For binning: lines advance along the rotated easting axis, locations along the rotated northing axis.
BinPosition ConvertToBinGrid(double easting, double northing, const BinGrid& grid);

/// For the geometry of an index: lines advance along the rotated northing axis, south of the origin as
/// north of it, and the numbering starts from the given numbers, not the grid's.
RotatedPosition RotateToGrid(double easting, double northing, const BinGrid& grid, double firstLine,
                             double firstLocation);
