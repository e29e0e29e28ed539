/*
 * Works out CMP, source and receiver values from other values of the same row and keeps the
 * dataset's ranges in step with them. Two functions make a RowChange, which pairs a function for
 * one row with the keys whose ranges are to be refreshed; ChangeRows runs that function over the
 * rows in memory and then scans the columns of those keys again. The functions reach a row through
 * Row, which joins its values to the key map. The map is held by reference, so it must outlive the
 * RowChange.
 */
#include "voklib/segy/IndexGeometry.h"

#include <cmath>

namespace {

using enum TraceHeaderKey;

/// The keys that place a CMP, a source or a receiver.
struct StationKeys
{
    TraceHeaderKey Line;
    TraceHeaderKey Location;
    TraceHeaderKey Easting;
    TraceHeaderKey Northing;
};

constexpr StationKeys Midpoint{CmpLine, CmpLocation, CmpEasting, CmpNorthing};
constexpr StationKeys Source{SourceLine, SourceLocation, SourceEasting, SourceNorthing};
constexpr StationKeys Receiver{ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing};

struct Station
{
    double Line;
    double Location;
    double Easting;
    double Northing;
};

// A view of one row: setting a value writes through the span into the caller's storage, which is
// why the setters can be const.
struct Row
{
    const TraceHeaderKeyMap& Keys;
    std::span<double> Values;

    double operator[](TraceHeaderKey key) const { return Keys.ValueOf(Values, key); }
    void Set(TraceHeaderKey key, double value) const { Keys.SetValue(Values, key, value); }

    void Set(const StationKeys& keys, const Station& station) const
    {
        Set(keys.Line, station.Line);
        Set(keys.Location, station.Location);
        Set(keys.Easting, station.Easting);
        Set(keys.Northing, station.Northing);
    }
};

// Positive halves go up: 2.4 gives 2 and 2.5 gives 3.
double Nearest(double value) { return std::trunc(value + 0.5); }

void RefreshRanges(const std::vector<TraceHeaderKey>& changed, const TraceHeaderKeyMap& keys,
                   const TraceHeadersList& rows, HeaderRanges& ranges)
{
    for (const TraceHeaderKey key : changed) {
        const std::optional<int> column = keys.ColumnOf(key);
        if (!column || rows.RowCount() == 0)
            continue;
        // Starts from nothing and not from the old range, so that extremes which no row holds any
        // more drop out.
        HeaderRange range = HeaderRange::Empty();
        for (int trace = 0; trace < rows.RowCount(); ++trace)
            range.Include(rows.Row(trace)[*column]);
        ranges[key] = range.OrZero();
    }
}

void CollapseOntoCmp(const Row& row, const DatasetDescription& dataset)
{
    const bool is2D = dataset.Dimension == 2;
    // In 2D the CMP number serves as the location and the line is 1; otherwise the line loses its
    // fraction, so that 12.7 becomes 12.
    const Station cmp{is2D ? 1 : std::trunc(row[CmpLine]), row[is2D ? Cmp : CmpLocation], row[CmpEasting],
                      row[CmpNorthing]};
    row.Set(Source, cmp);
    row.Set(Receiver, cmp);
    row.Set(Offset, 0);
}

void RotateOntoGrid(const Row& row, const DatasetDescription& dataset)
{
    const BinGrid& grid = dataset.Grid;
    const auto rotated = [&](const StationKeys& keys) {
        const RotatedPosition position =
            RotateToGrid(row[keys.Easting], row[keys.Northing], grid, dataset.MinHeaderValue(CmpLine),
                         dataset.MinHeaderValue(CmpLocation));
        return Station{dataset.Dimension == 2 ? 1 : Nearest(position.Line), Nearest(position.Location),
                       position.Easting, position.Northing};
    };
    // With origin 100 and spacing 25, position 140 lies 1.6 bins out, which rounds to 2 and gives
    // 150. The division is why a spacing must not be 0.
    const auto binCentre = [](double position, double origin, double spacing) {
        return origin + spacing * Nearest((position - origin) / spacing);
    };

    Station cmp = rotated(Midpoint);
    cmp.Easting = binCentre(cmp.Easting, grid.OriginEasting, grid.LocationSpacing);
    cmp.Northing = binCentre(cmp.Northing, grid.OriginNorthing, grid.LineSpacing);
    const Station source = rotated(Source);
    const Station receiver = rotated(Receiver);

    row.Set(Midpoint, cmp);
    row.Set(Cmp, cmp.Location);
    row.Set(Source, source);
    row.Set(Receiver, receiver);
    // Measured between the rotated source and receiver, whose coordinates are not moved to bin
    // centres as those of the CMP are.
    row.Set(Offset, std::hypot(source.Easting - receiver.Easting, source.Northing - receiver.Northing));
}

} // namespace

RowChange CmpsAtMidpoints(const TraceHeaderKeyMap& keys)
{
    return {[&keys](std::span<double> values) {
                const Row row{keys, values};
                row.Set(CmpEasting, (row[SourceEasting] + row[ReceiverEasting]) / 2);
                row.Set(CmpNorthing, (row[SourceNorthing] + row[ReceiverNorthing]) / 2);
            },
            {CmpEasting, CmpNorthing}};
}

// The key list also names some that neither derivation writes, such as Fold and GatherIndex; their
// ranges are then taken anew from the rows as they stand.
RowChange DerivedStations(const TraceHeaderKeyMap& keys, const DatasetDescription& dataset)
{
    const auto derive = dataset.ZeroOffsetGeometry ? CollapseOntoCmp : RotateOntoGrid;
    // The grid and the ranges as they are before any row changes.
    return {[&keys, derive, before = dataset](std::span<double> values) {
                derive({keys, values}, before);
            },
            {Cmp, CmpLine, CmpLocation, CmpEasting, CmpNorthing, SourceLine, SourceLocation, SourceEasting,
             SourceNorthing, ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, Offset,
             Attribute, Fold, SliceNumber, GatherIndex}};
}

void ChangeRows(const RowChange& change, const TraceHeaderKeyMap& keys, TraceHeadersList& rows,
                DatasetDescription& dataset)
{
    for (int trace = 0; trace < rows.RowCount(); ++trace)
        change.Change(rows.Row(trace));
    RefreshRanges(change.Refreshed, keys, rows, dataset.Ranges);
}
