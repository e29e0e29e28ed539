// The bin grid of the steps that bin converted waves by their conversion points: three corners, the bin
// sizes and the numbering, from which a conversion point gets its line and location.
#pragma once

#include "steps/kit/CornerBinGrid.h"
#include "widgets/form/Form.h"

class KajStep;
class SeismicData;
class SeismicTrace;

/// The grid of the conversion-point binning steps, with their defaults.
struct CcpGrid : CornerBinGrid
{
    CcpGrid()
    {
        X1 = 100000;
        Y1 = 100000;
        X2 = 100000;
        Y2 = 200000;
        X3 = 200000;
        Y3 = 100000;
    }
};

/// The asymptotic conversion point of a trace for a gamma: the fraction gamma/(1 + gamma) of the way from
/// the source to the receiver. Easting and northing.
QPointF ConversionPoint(const SeismicTrace& trace, float gamma);

/// The keys that binning by conversion points sets: CMP, CMP location, CMP line and the CMP coordinates.
void DeclareCcpKeys(SeismicData& output);

namespace Ui {

/// The corners, bin sizes, numbering, corner definition and dimension of a grid, with a button that takes
/// them from the project's survey. `extra` is the field of the step's own, beside the button.
Form CcpGridForm(CcpGrid& grid, const KajStep& step, const Form& extra, bool richTips);

} // namespace Ui
