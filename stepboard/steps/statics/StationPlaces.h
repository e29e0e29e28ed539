// Where the surface-consistent statics steps place a trace's source, receiver and CMP: a cell of the
// survey's grid, or of its crooked line. On a line the header gives the line; in an area, the grid.
#pragma once

#include "project/ProjectCodes.h"
#include "steps/kit/SurfaceConsistentTerm.h"
#include "voklib/seismic/BinGrid.h"
#include "voklib/seismic/TraceHeaderValues.h"

#include <memory>
#include <optional>

class LineDefinition;

struct StationPlaces
{
    SurveyType Dimension = SurveyType::Undefined;
    BinGrid Grid;                               ///< Its first line and location number the cells.
    std::shared_ptr<const LineDefinition> Line; ///< Of a crooked line.

    /// None for a position off the crooked line, or one that the grid cannot place.
    std::optional<TermKey> PlaceOf(double line, double easting, double northing) const;
    /// The source, receiver and CMP cells of a trace, and its offset class of `classWidth` (0 for none);
    /// none unless all three are placed.
    std::optional<ByTermKind<TermKey>> KeysOf(const TraceHeaderValues& header, float classWidth = 0) const;
};
