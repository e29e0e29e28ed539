/*
 * Draws a VSP card once, in the constructor: a sources file as a map of easting against northing,
 * any other kind as a section of depth against distance. Both ways gather the points that can be
 * plotted, choose a frame and hand the two to DrawPoints, which paints all discs into one image
 * before it adds the grid.
 */
#include "widgets/plot/VspScene.h"

#include "widgets/plot/DotImage.h"
#include "widgets/plot/MapFrame.h"

#include <algorithm>

namespace {

constexpr QSize Margins(72, 72);
constexpr int GridCells = 6;
constexpr double DiscRadius = 3;

/// How far a map reaches to each side of a single coordinate, and a section to each side of a vertical well.
constexpr double ReachAroundPoint = 50;
constexpr double ReachAroundWell = 100;
/// Leaves room beyond the deepest and the farthest point.
constexpr double Room = 1.025;

QPointF Position(const VspPointRecord& point) { return {point.PointEasting, point.PointNorthing}; }

ValueRange Extent(const VspPointCard& card, RangeField field) { return PaddedExtent(card.FieldRange(field)); }

PlotFrame SurfaceFrame(QSize size, ValueRange easting, ValueRange northing)
{
    // Taken before the loop, which leaves neither range without width.
    const bool onePlace = easting.Width() == 0 && northing.Width() == 0;
    for (ValueRange* const range : {&easting, &northing}) {
        // Points that share one easting of 500 get a range from 450 to 550.
        if (range->Width() == 0)
            *range = {range->Minimum - ReachAroundPoint, range->Maximum + ReachAroundPoint};
    }
    return onePlace ? PlotFrame(size, Margins, easting, northing)
                    : MapFrame(size, Margins, easting, northing);
}

} // namespace

VspScene::VspScene(VokConsole* console, const VspPointCard& card, QSize size, QObject* parent)
    : QGraphicsScene(QRectF({}, size), parent), m_console(console)
{
    if (card.FileKind() == SurveyFileKind::Sources)
        DrawSurface(card, size);
    else
        DrawDownhole(card, size);
}

void VspScene::DrawSurface(const VspPointCard& card, QSize size)
{
    QPolygonF points;
    for (const VspPointRecord& point : card.Records()) {
        if (PlotFrame::IsPlottable(Position(point)))
            points << Position(point);
    }
    DrawPoints(SurfaceFrame(size, Extent(card, RangeField::Easting), Extent(card, RangeField::Northing)),
               points, qRgb(255, 0, 0));
}

void VspScene::DrawDownhole(const VspPointCard& card, QSize size)
{
    // Distances are measured from this corner of the points' extent. With the corner at (100,
    // 500), a point at (400, 100) lies 500 away.
    const QPointF northWest(Extent(card, RangeField::Easting).Minimum,
                            Extent(card, RangeField::Northing).Maximum);
    QPolygonF points;
    for (const VspPointRecord& point : card.Records()) {
        // A point needs both a position and a depth to appear in the section.
        if (PlotFrame::IsPlottable(Position(point)) && ValueRange::IsValue(point.PointDepth))
            points << QPointF(QLineF(northWest, Position(point)).length(), point.PointDepth);
    }

    const QRectF bounds = points.boundingRect();
    // Depth 0 is kept in the range whatever the points are: depths from 800 to 2000 give 0 to
    // 2050.
    const ValueRange depths{Room * std::min(bounds.top(), 0.0), Room * std::max(bounds.bottom(), 0.0)};
    const double farthest = bounds.right();
    // The reach is at least half the greatest depth. With depths to 2050 and the farthest point at
    // 400 it is the larger of 1025 and 410.
    const double reach = farthest == 0 ? ReachAroundWell : std::max(depths.Maximum / 2, Room * farthest);
    DrawPoints({size, Margins, {-reach, reach}, depths, PlotFrame::Direction::Down}, points, qRgb(0, 0, 255));
}

void VspScene::DrawPoints(const PlotFrame& frame, const QPolygonF& points, QRgb color)
{
    DotImage image(frame.SceneSize(), m_console);
    for (const QPointF& point : points)
        image.DrawDisc(frame.ToPixel(point), DiscRadius, color);
    image.AddTo(*this);
    DrawMapGrid(*this, frame, GridCells, 1);
}
