// A bin grid laid over the survey by three corners, with its bin sizes and numbering, as the binning steps
// take it from their parameters. Each step gives its own defaults.
#pragma once

#include "voklib/seismic/BinGrid.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <initializer_list>

class ParameterTable;
class SbProcessingStep;
struct DatasetDescription;

struct CornerBinGrid
{
    /// What the corners are of the bins that they name.
    enum class Corners { BinCentres = 0, BinCorners = 1 };

    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    double X3 = 0;
    double Y3 = 0;
    float InlineDimension = 25;
    float CrosslineDimension = 25;
    int FirstInline = 1000;
    int InlineIncrement = 1;
    int FirstCrossline = 2000;
    int CrosslineIncrement = 1;
    Corners CoordinateDefinition = Corners::BinCorners;
    int ItsSurveyDimension = 3;

    /// `lineCodes` are the dimension codes that count as a line; a step takes them and 3, for a grid, and
    /// no bin size of 0. `otherCorners` says what a CoordinateDefinition other than 0 and 1 does; where it
    /// is empty, such a code is refused. `afterCorners` adds what a step keeps between the corners and the
    /// bin sizes. `lineTakesCorner3` says whether a line reads corner 3, for the side whose points keep the
    /// line's number; where it does not, a line lies along corners 1 and 2 alone.
    void Describe(ParameterTable& table, std::initializer_list<int> lineCodes, const QString& otherCorners,
                  const std::function<void()>& afterCorners = {}, bool lineTakesCorner3 = true);
    bool IsLine(int dimension) const { return dimension != 3; }
    /// Why the corners lay no grid: corner 2 at corner 1 gives no inline direction, and every trace would
    /// fall into one bin; in a grid, corner 3 on the line through corners 1 and 2 (or on corner 1) gives
    /// no crossline direction, and the grid would have no area. Empty when they do.
    QString CornersObjection() const;
    /// Why the grid numbers bins beyond what a header key holds: the location of corner 2 or, in a grid,
    /// the line of corner 3, as the grid gives them. Empty when both fit.
    QString NumbersObjection(const BinPosition& corner2, const BinPosition& corner3) const;
    QString NumbersObjection(const BinGrid& grid) const;
    /// Corner 1 is the bin (FirstInline, FirstCrossline); locations grow towards corner 2, lines towards
    /// the side of corner 3. A line is 1000 units wide.
    BinGrid Derive() const { return Derive({X3, Y3}); }
    BinGrid Derive(QPointF corner3) const;
    /// Gives the description the grid, and the dimension of a line or a grid.
    void Stamp(DatasetDescription& description, const BinGrid& grid) const;
    /// Before the first line or the first location.
    bool IsBeforeGrid(const BinPosition& position) const
    {
        return position.Line < FirstInline || position.Location < FirstCrossline;
    }
    /// In no bin: before the first location or, in a grid, before the first line. Off a line, on the side
    /// away from corner 3, a point keeps its location.
    bool IsOutsideBins(const BinPosition& position) const
    {
        return position.Location < FirstCrossline ||
               (!IsLine(ItsSurveyDimension) && position.Line < FirstInline);
    }
};

/// The number of the bin in which a grid coordinate lies: bin k spans [k, k + 1), below 0 as above it,
/// so that a grid whose numbers start below 0 keeps every bin its own. Clipped to the integers.
int BinNumberOf(double coordinate);

/// The line and location written to the headers, whole numbers kept exactly: each is 0 when it lies
/// before the first of the grid.
struct BinNumbers
{
    double Line = 0;
    double Location = 0;
};
BinNumbers HeaderNumbers(const BinPosition& position, const CornerBinGrid& grid);
