/*
 * Turns three corners, bin sizes and first numbers into a bin grid, and explains why a set of them
 * gives none. Describe offers the values as table rows; CornersObjection judges the corners alone,
 * while NumbersObjection needs the derived grid, or positions taken from it. Derive therefore
 * belongs between the two objections. Whether the survey is a line or a grid decides throughout
 * whether corner 3 and the crossline size count.
 */
#include "steps/kit/CornerBinGrid.h"

#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/SurveyBinGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double WidthOfALine = 1000;
/// Closer to the line through corners 1 and 2 than this, corner 3 gives no side.
constexpr double SameLine = 0.001;

} // namespace

// The order of the calls is the order in which the rows are added. `lineCodes` also settles which
// dimensions are accepted: with 4 among them 2, 3 and 4 are, otherwise 2 and 3.
void CornerBinGrid::Describe(ParameterTable& table, std::initializer_list<int> lineCodes,
                             const QString& otherCorners, const std::function<void()>& afterCorners,
                             bool lineTakesCorner3)
{
    // Taken from the dimension held at the time of the call, and used below to check the crossline
    // size and the line increment in a grid only.
    const bool isLine = std::ranges::count(lineCodes, ItsSurveyDimension) > 0;
    table.Add("X1", X1, "easting of corner 1, the origin");
    table.Add("Y1", Y1, "northing of corner 1");
    table.Add("X2", X2, "easting of corner 2: corner 1 to corner 2 is the inline direction")
        .Needs("with Y2, a corner apart from corner 1");
    table.Add("Y2", Y2, "northing of corner 2").Needs("with X2, a corner apart from corner 1");
    const QString corner3 =
        lineTakesCorner3
            ? "easting of corner 3: in a grid, line numbers grow towards it; along a line, points on "
              "its side keep the line number, and those on the other side get CMP line 0 (from bin "
              "centres, once half the line's width away)"
            : "easting of corner 3, towards which line numbers grow; a grid only, as a line lies "
              "along corners 1 and 2 alone";
    table.Add("X3", X3, corner3).Needs("in a grid, with Y3, a corner off the line through corners 1 and 2");
    table.Add("Y3", Y3, lineTakesCorner3 ? "northing of corner 3" : "northing of corner 3; a grid only")
        .Needs("in a grid, with X3, a corner off the line through corners 1 and 2");
    // `afterCorners` is empty by default, and an empty std::function must not be called.
    if (afterCorners)
        afterCorners();
    table.Add("InlineDimension", InlineDimension, "bin size along the inline direction").NotZero();
    table.Add("CrosslineDimension", CrosslineDimension, "bin size across the inline direction; 3-D only")
        .NotZero()
        .CheckedIf(!isLine, "in a grid, ItsSurveyDimension 3");
    table.Add("FirstInline", FirstInline, "line number of the bin at corner 1");
    // An increment of 0 would give every bin the first number.
    table
        .Add("InlineIncrement", InlineIncrement,
             "change of the line number from bin to bin; numbers grow towards corner 3 either way")
        .NotZero()
        .CheckedIf(!isLine, "in a grid, ItsSurveyDimension 3");
    table.Add("FirstCrossline", FirstCrossline, "location number of the bin at corner 1");
    table
        .Add("CrosslineIncrement", CrosslineIncrement,
             "change of the location number from bin to bin; numbers grow towards corner 2 either way")
        .NotZero();
    const QString corners =
        "0 the corners are bin centres (numbers rounded), 1 bin corners (numbers rounded down)";
    ParameterTable::Entry& definition =
        table.Add("CoordinateDefinition", CoordinateDefinition,
                  otherCorners.isEmpty() ? corners : corners + "; " + otherCorners);
    // With other codes described, the row is left without a list of permitted values, so that they
    // get through.
    if (otherCorners.isEmpty())
        definition.OneOf({Corners::BinCentres, Corners::BinCorners});
    ParameterTable::Entry& dimension =
        table.Add("ItsSurveyDimension", ItsSurveyDimension,
                  std::ranges::count(lineCodes, 4) ? "2 or 4 a line, 3 a grid" : "2 a line, 3 a grid");
    if (std::ranges::count(lineCodes, 4))
        dimension.OneOf({2, 3, 4});
    else
        dimension.OneOf({2, 3});
}

// The test of corner 2 has to come first: it keeps the length by which the distance is divided
// below from being 0.
QString CornerBinGrid::CornersObjection() const
{
    if (X1 == X2 && Y1 == Y2)
        return QString("corner 2 (X2 %1, Y2 %2) must lie apart from corner 1, from which it gives the inline "
                       "direction")
            .arg(X2, 0, 'f', 2)
            .arg(Y2, 0, 'f', 2);
    if (IsLine(ItsSurveyDimension))
        return {};
    // The distance of corner 3 from the line through corners 1 and 2.
    const double alongX = X2 - X1, alongY = Y2 - Y1;
    // The cross product over the length of the inline side is the distance at right angles to it.
    // With corners (0, 0) and (300, 400), corner 3 at (0, 100) gives 300 * 100 / 500 = 60. The
    // absolute value lets corner 3 lie on either side.
    const double off = std::abs(alongX * (Y3 - Y1) - alongY * (X3 - X1)) / std::hypot(alongX, alongY);
    if (off >= SameLine)
        return {};
    return QString("corner 3 (X3 %1, Y3 %2) must lie off the line through corners 1 and 2, towards the side "
                   "on which lines are numbered: %3 it gives the grid no area")
        .arg(X3, 0, 'f', 2)
        .arg(Y3, 0, 'f', 2)
        .arg(X3 == X1 && Y3 == Y1 ? "on corner 1" : "on that line");
}

// Corner 2 is judged by its location and corner 3 by its line, since these are the directions in
// which each lies from corner 1. The line of corner 3 is passed over for a line.
QString CornerBinGrid::NumbersObjection(const BinPosition& corner2, const BinPosition& corner3) const
{
    // The number of the bin in which the corner lies.
    const auto fits = [](double number) {
        // Rounded down before comparing, so 2147483647.5 still fits as bin 2147483647, while a NaN
        // fails both comparisons and is refused.
        return std::floor(number) >= INT_MIN && std::floor(number) <= INT_MAX;
    };
    if (!fits(corner2.Location))
        return QString(
                   "FirstCrossline %1 and CrosslineIncrement %2 number the location of corner 2 %3, beyond "
                   "the largest number that a header key holds, %4")
            .arg(FirstCrossline)
            .arg(CrosslineIncrement)
            .arg(corner2.Location, 0, 'g', 10)
            .arg(INT_MAX);
    if (!IsLine(ItsSurveyDimension) && !fits(corner3.Line))
        return QString("FirstInline %1 and InlineIncrement %2 number the line of corner 3 %3, beyond the "
                       "largest number that a header key holds, %4")
            .arg(FirstInline)
            .arg(InlineIncrement)
            .arg(corner3.Line, 0, 'g', 10)
            .arg(INT_MAX);
    return {};
}

// Places corners 2 and 3 on the given grid, which should be the one derived from these same
// members, as the messages quote their values.
QString CornerBinGrid::NumbersObjection(const BinGrid& grid) const
{
    return NumbersObjection(ConvertToBinGrid(X2, Y2, grid), ConvertToBinGrid(X3, Y3, grid));
}

// Takes corner 3 as an argument, so that a caller can orient the grid by another point than X3,
// Y3. The sizes and increments go in as they were entered; OrientBinGrid combines them with the
// corners. A line uses the fixed width in place of CrosslineDimension.
BinGrid CornerBinGrid::Derive(QPointF corner3) const
{
    const BinGrid magnitudes{.LineSpacing = IsLine(ItsSurveyDimension) ? WidthOfALine : CrosslineDimension,
                             .LocationSpacing = InlineDimension,
                             .FirstLine = FirstInline,
                             .FirstLocation = FirstCrossline,
                             .LineIncrement = InlineIncrement,
                             .LocationIncrement = static_cast<float>(CrosslineIncrement)};
    return OrientBinGrid(magnitudes, {{X1, Y1}, {X2, Y2}, corner3});
}

// Every line code is stored as 2, so a step's code 4 does not reach the description.
void CornerBinGrid::Stamp(DatasetDescription& description, const BinGrid& grid) const
{
    description.Dimension = IsLine(ItsSurveyDimension) ? 2 : 3;
    description.Grid = grid;
}

// Rounding down puts 0.25 in bin 0 and -0.25 in bin -1; truncation would put both in bin 0 and
// make it twice as wide.
int BinNumberOf(double coordinate) { return numerics::floor_to(coordinate); }

BinNumbers HeaderNumbers(const BinPosition& position, const CornerBinGrid& grid)
{
    return {.Line = position.Line >= grid.FirstInline ? position.Line : 0,
            .Location = position.Location >= grid.FirstCrossline ? position.Location : 0};
}
