// The bin grid of the steps that bin converted waves by their conversion points: three corners, the bin
// sizes and the numbering, from which a conversion point gets its line and location.
#pragma once

#include "voklib/seismic/BinGrid.h"
#include "widgets/form/Form.h"

class KajStep;
class ParameterTable;
class SbProcessingStep;
class SeismicData;
class SeismicTrace;
struct DatasetDescription;

struct CcpGrid
{
    /// What the corners are of the bins that they name.
    enum class Corners { BinCentres = 0, BinCorners = 1 };

    double X1 = 100000;
    double Y1 = 100000;
    double X2 = 100000;
    double Y2 = 200000;
    double X3 = 200000;
    double Y3 = 100000;
    float InlineDimension = 25;
    float CrosslineDimension = 25;
    int FirstInline = 1000;
    int InlineIncrement = 1;
    int FirstCrossline = 2000;
    int CrosslineIncrement = 1;
    Corners CoordinateDefinition = Corners::BinCorners;
    int ItsSurveyDimension = 3;

    void Describe(ParameterTable& table);
    /// Refuses a bin size of 0 and a dimension that is neither a line nor a grid. `lineCodes` are the
    /// dimension codes that count as a line.
    bool Check(SbProcessingStep& step, std::initializer_list<int> lineCodes) const;
    bool IsLine(int dimension) const { return dimension != 3; }
    /// Corner 1 is the bin (FirstInline, FirstCrossline); locations grow towards corner 2, lines towards
    /// the side of corner 3. A line is 1000 units wide.
    BinGrid Derive() const;
    /// Gives the description the grid, and the dimension of a line or a grid.
    void Stamp(DatasetDescription& description, const BinGrid& grid) const;
};

/// The asymptotic conversion point of a trace for a gamma: the fraction gamma/(1 + gamma) of the way from
/// the source to the receiver. Easting and northing.
QPointF ConversionPoint(const SeismicTrace& trace, float gamma);

/// The line and location written to the headers: each is 0 when it lies before the first of the grid.
struct BinNumbers
{
    float Line = 0;
    float Location = 0;
};
BinNumbers HeaderNumbers(const BinPosition& position, const CcpGrid& grid);

/// The keys that binning by conversion points sets: CMP, CMP location, CMP line and the CMP coordinates.
void DeclareCcpKeys(SeismicData& output);

namespace Ui {

/// The corners, bin sizes, numbering, corner definition and dimension of a grid, with a button that takes
/// them from the project's survey. `extra` is the field of the step's own, beside the button.
Form CcpGridForm(CcpGrid& grid, const KajStep& step, const Form& extra, bool richTips);

} // namespace Ui
