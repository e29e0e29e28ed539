// One source station, receiver station or CMP bin with its static, as the statics steps collect it. A
// static card takes its line, location, bin index, coordinates, elevation and static.
#pragma once

struct StationStatic
{
    int TraceNumber = 0; ///< Of the trace that created the record.
    int Line = 0;        ///< As in the trace's header.
    int Location = 0;    ///< The same; the field file for a field-file card.
    int BinIndex = 0;    ///< On a 2-D line the location, else the place in the grid.
    int Count = 0;       ///< Of a bin: the traces that were summed.

    /// By which the steps order their lists: from the header, the grid or the line definition.
    double LineValue = 0;
    double LocationValue = 0;

    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    double DatumElevation = 0;
    double ReplacementVelocity = 0;
    double UpholeTerm = 0; ///< Of a source: its uphole time, if upholes are used.
    double Depth = 0;      ///< Of a source.
    double Offset = 0;     ///< Of a bin: that of the trace that created it.

    double Static = 0;       ///< Milliseconds. Of a bin, at first the sum and later the mean.
    double SmoothingSum = 0; ///< Of a bin.
};
