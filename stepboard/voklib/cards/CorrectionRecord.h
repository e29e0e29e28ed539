// One amplitude correction that a step has worked out, as the gain correction cards take it.
#pragma once

struct CorrectionRecord
{
    // For a source or receiver card.
    int Line = 0;
    int Location = 0;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;

    double Offset = 0; ///< For the offset card.
    double Factor = 0;
};
