/*
 * Checks the survey's bin sizes and corners and turns them into a grid with an origin, a rotation
 * and signed spacings. SurveyBinGrid tests the sizes first and then asks SurveyBinGridFault, so a
 * grid comes out placed, with NaN for its place, or not at all. A placed grid goes through
 * OrientBinGrid, and a 2-D line is handed to it as corners too. The crooked line takes a path of
 * its own: it is loaded from a file and kept in state that the step shares.
 */
#include "steps/kit/SurveyBinGrid.h"

#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "voklib/geometry/LineDefinition.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <utility>

namespace {

/// Across a 2-D line, so wide that all its traces fall into one row of bins.
constexpr double WidthOfALine = 1000;

// The sign that `spacing` came with is dropped, and a direction of 0 counts as positive: -25 with
// direction 0 gives 25.
double WithSignOf(double direction, double spacing)
{
    const float magnitude = std::abs(static_cast<float>(spacing));
    return direction < 0 ? -magnitude : magnitude;
}

// Tested after narrowing to float, as WithSignOf narrows too: a tiny double can become 0 there and
// leave bins of no width. A negative size passes, because the grid takes only its magnitude.
bool IsBinSize(double size) { return IsDefinedDouble(size) && std::abs(static_cast<float>(size)) > 0; }

BinPosition PositionOf(QPointF point, const BinGrid& grid)
{
    return ConvertToBinGrid(point.x(), point.y(), grid);
}

} // namespace

BinGrid OrientBinGrid(BinGrid grid, const GridCorners& corners)
{
    const QPointF along = corners.AlongLocations - corners.Origin;
    const QPointF across = corners.AcrossLines - corners.Origin;
    const double length = std::hypot(along.x(), along.y());

    // The rotation stays within a quarter turn of north. A grid that runs south has a negative spacing.
    grid.OriginEasting = corners.Origin.x();
    grid.OriginNorthing = corners.Origin.y();
    // Corners at (300, 400) and at (-300, -400) from the origin both give sine -0.6 and cosine
    // 0.8; only the sign of LocationSpacing tells them apart. Coinciding corners have length 0 and
    // get no rotation instead of a division by zero.
    grid.Sine = length == 0 ? 0 : (along.y() < 0 ? along.x() : -along.x()) / length;
    grid.Cosine = std::cos(static_cast<float>(std::asin(grid.Sine)));

    // Where the third corner lies due north or south of the origin, its easting cannot tell the
    // side, so its northing and the run of the locations do: along (100, 0) and across (0, -50)
    // give 5000, a positive spacing.
    constexpr double sameEasting = 0.001;
    const double side = std::abs(across.x()) < sameEasting ? -across.y() * along.x() : across.x();
    grid.LocationSpacing = WithSignOf(along.y(), grid.LocationSpacing);
    grid.LineSpacing = WithSignOf(side, grid.LineSpacing);

    // Tries the signs out on the corners themselves: one whose number falls below the first flips
    // its spacing. This needs the origin, the rotation and both spacings already set.
    if (PositionOf(corners.AlongLocations, grid).Location < grid.FirstLocation)
        grid.LocationSpacing = -grid.LocationSpacing;
    if (PositionOf(corners.AcrossLines, grid).Line < grid.FirstLine)
        grid.LineSpacing = -grid.LineSpacing;
    return grid;
}

namespace {

bool IsPoint(double easting, double northing)
{
    return IsDefinedDouble(easting) && IsDefinedDouble(northing);
}

bool HasDirection(const SurveyRecord& survey)
{
    // A sine and cosine of one angle have length 1, so 0.5 leaves ample room for rounding and
    // still turns down a pair of zeros.
    return survey.SurveyIsDefined && IsDefinedDouble(survey.InlineSine) &&
           IsDefinedDouble(survey.InlineCosine) && std::hypot(survey.InlineSine, survey.InlineCosine) > 0.5;
}

BinGrid GridMagnitudes(const SurveyRecord& survey, bool isLine)
{
    // Lines lie a crossline bin size apart, and locations an inline bin size. The signs are still
    // the survey's own; SurveyBinGrid settles them afterwards.
    return {.LineSpacing = isLine ? WidthOfALine : survey.CrosslineBinSize,
            .LocationSpacing = isLine ? survey.MidpointDimension : survey.InlineBinSize,
            .FirstLine = survey.FirstInline,
            .FirstLocation = survey.FirstCrossline,
            .LineIncrement = survey.InlineIncrement,
            .LocationIncrement = static_cast<float>(survey.CrosslineIncrement)};
}

} // namespace

QString SurveyBinGridFault(const SurveyRecord& survey, SurveyType dimension)
{
    if (dimension == SurveyType::TwoD) {
        if (!IsBinSize(survey.MidpointDimension))
            return SurveyParameterFaultText({"MidpointDimension"}).chopped(1);
        if (!IsPoint(survey.StartLineEasting, survey.StartLineNorthing))
            return "the 2D survey's line has no start: StartLineEasting and StartLineNorthing are unassigned";
        if (!IsPoint(survey.EndLineEasting, survey.EndLineNorthing) && !HasDirection(survey))
            return "the 2D survey's line has no end (EndLineEasting and EndLineNorthing are unassigned), and "
                   "the survey gives it no direction";
        return {};
    }
    if (dimension != SurveyType::ThreeD)
        return "the survey must be 2D or 3D";
    // Both sizes are gathered so that one message names them together, while the corners below are
    // reported one at a time, the first that is missing.
    QStringList sizes;
    for (const auto& [name, size] : {std::pair{"InlineBinSize", survey.InlineBinSize},
                                     std::pair{"CrosslineBinSize", survey.CrosslineBinSize}}) {
        if (!IsBinSize(size))
            sizes << name;
    }
    if (!sizes.isEmpty())
        return SurveyParameterFaultText(sizes).chopped(1);
    const std::pair<const char*, bool> corners[] = {
        {"the origin (OriginEasting, OriginNorthing)", IsPoint(survey.OriginEasting, survey.OriginNorthing)},
        {"corner two (CornerTwoEasting, CornerTwoNorthing)",
         IsPoint(survey.CornerTwoEasting, survey.CornerTwoNorthing)},
        {"corner three (CornerThreeEasting, CornerThreeNorthing)",
         IsPoint(survey.CornerThreeEasting, survey.CornerThreeNorthing)}};
    for (const auto& [corner, assigned] : corners) {
        if (!assigned)
            return QString("the 3D survey's grid has no %1: it is unassigned").arg(corner);
    }
    return {};
}

std::optional<BinGrid> SurveyBinGrid(const SurveyRecord& survey, SurveyType dimension)
{
    const bool isLine = dimension == SurveyType::TwoD;
    const bool hasSizes = isLine ? IsBinSize(survey.MidpointDimension)
                                 : dimension == SurveyType::ThreeD && IsBinSize(survey.InlineBinSize) &&
                                       IsBinSize(survey.CrosslineBinSize);
    if (!hasSizes)
        return std::nullopt;
    // The sizes have passed by now, so a fault found here concerns only the place.
    if (!SurveyBinGridFault(survey, dimension).isEmpty()) {
        // Its spacings, and no place: whatever is binned on it is not a number.
        constexpr double nowhere = std::numeric_limits<double>::quiet_NaN();
        BinGrid unplaced = GridMagnitudes(survey, isLine);
        unplaced.OriginEasting = unplaced.OriginNorthing = unplaced.Sine = unplaced.Cosine = nowhere;
        // This grid does not go through OrientBinGrid, so a negative size is made positive here.
        unplaced.LineSpacing = std::abs(unplaced.LineSpacing);
        unplaced.LocationSpacing = std::abs(unplaced.LocationSpacing);
        return unplaced;
    }
    const BinGrid grid = GridMagnitudes(survey, isLine);
    if (isLine) {
        const QPointF start(survey.StartLineEasting, survey.StartLineNorthing);
        // Without its end, the line runs from its start in the survey's direction: the grid's rotation
        // is then the survey's (see OrientBinGrid).
        const QPointF end = IsPoint(survey.EndLineEasting, survey.EndLineNorthing)
                                ? QPointF(survey.EndLineEasting, survey.EndLineNorthing)
                                : start + QPointF(-survey.InlineSine, survey.InlineCosine);
        // The third corner is the start again, which makes the side 0 and keeps the line spacing
        // positive. Without an end, sine 0.6 and cosine 0.8 put the second corner at (-0.6, 0.8)
        // from the start, and OrientBinGrid gets 0.6 and 0.8 back.
        return OrientBinGrid(grid, {start, end, start});
    }
    return OrientBinGrid(grid, {{survey.OriginEasting, survey.OriginNorthing},
                                {survey.CornerTwoEasting, survey.CornerTwoNorthing},
                                {survey.CornerThreeEasting, survey.CornerThreeNorthing}});
}

bool HoldsThreeDData(const SbProcessingStep& step)
{
    // A dataset that says 2 gives false even in a 3-D project.
    const DatasetDescription& data = step.InputData();
    return data.Dimension == 3 ||
           (data.Dimension == 0 && step.Project() && step.Project()->SurveyDimension == SurveyType::ThreeD);
}

std::shared_ptr<const LineDefinition> SurveyCrookedLine(SbProcessingStep& step)
{
    struct Loaded
    {
        std::shared_ptr<const LineDefinition> Line;
    };
    Loaded& loaded = step.Shared<Loaded>();
    if (loaded.Line)
        return loaded.Line;

    const SurveyRecord survey = step.Survey();
    if (survey.LineDefinition.isEmpty()) {
        step.Refuse("the crooked-line survey names no line definition");
        return nullptr;
    }
    const QString path = QDir(step.Project()->GetProjectDirectory()).absoluteFilePath(survey.LineDefinition);
    auto line = std::make_shared<LineDefinition>(step.Console(), path);
    // Fails the job without a text of its own, unlike the refusals around it.
    if (!line->Load())
        return step.FailJob(), nullptr;
    // The definedness test comes first, so an unassigned dimension never reaches ResampleLine. The
    // parameter's fault is added to the message only when the dimension is unassigned or not
    // positive.
    if (!IsDefinedDouble(survey.InlineDimension) ||
        !line->ResampleLine(survey.FirstCrossline, static_cast<float>(survey.InlineDimension)))
        return step.Refuse("the crooked line cannot be resampled at the survey's inline dimension" +
                           QString(IsDefinedDouble(survey.InlineDimension) && survey.InlineDimension > 0
                                       ? ""
                                       : ". " + step.SurveyParameterFault({"InlineDimension"}).chopped(1))),
               nullptr;
    // Stored only once loaded and resampled, so a failed attempt leaves it null and later calls
    // never return a half-prepared line.
    loaded.Line = std::move(line);
    return loaded.Line;
}
