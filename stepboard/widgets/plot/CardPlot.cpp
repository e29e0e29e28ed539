/*
 * Turns points given in a card's values into whole pixels and adds them to a scene as markers,
 * curves and circles, with a frame, grid and labels around them. Points of all three kinds pass
 * through PixelsOf, which converts them with m_frame and thins them out. Both axes take their
 * lines from GridValues, which may change the step. The scene owns the added items and nothing
 * here removes them, so a second call adds to what is there.
 */
#include "widgets/plot/CardPlot.h"

#include "widgets/plot/Station.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

/// Lines run through the middle of the small markers.
constexpr QPoint MarkerMiddle{1, 1};
/// For a pen or a radius that comes from a card.
constexpr double LargestPixels = 5000;
// With six digits, the 'g' format would write 1234567 as 1.23457e+06.
constexpr int LabelDigits = 10;

QPen CurvePen(const QColor& color, double width)
{
    return {color, std::clamp(width, 1.0, LargestPixels), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin};
}

QFont AxisFont() { return {"Helvetica", 8}; }

/// Paints its lines one by one: as a single path, a long and jagged curve takes minutes.
class CurveItem : public QGraphicsItem
{
public:
    CurveItem(QPolygon pixels, QPen pen) : m_pixels(std::move(pixels)), m_pen(std::move(pen))
    {
        // Half the width is not enough: on a slanting line the corners of a square cap lie 0.71
        // widths from the end point.
        const double reach = m_pen.widthF();
        m_bounds = QRectF(m_pixels.boundingRect()).adjusted(-reach, -reach, reach, reach);
    }

    QRectF boundingRect() const override { return m_bounds; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setPen(m_pen);
        for (int i = 1; i < m_pixels.size(); ++i)
            painter->drawLine(m_pixels[i - 1], m_pixels[i]);
    }

private:
    QPolygon m_pixels;
    QPen m_pen;
    QRectF m_bounds;
};

/// Also gives the step that was taken.
std::vector<double> GridValues(const ValueRange& range, double& step)
{
    constexpr double mostLines = 100;
    // Keeps a multiple on the end of the range: 0.3 / 0.1 comes out just below 3, and floor would
    // lose that line.
    constexpr double roundingError = 1e-6;
    if (!(step > 0) || !std::isfinite(step))
        return {};
    const auto first = [&] { return std::ceil(range.Minimum / step - roundingError); };
    const auto count = [&] { return std::floor(range.Maximum / step + roundingError) - first() + 1; };
    // From 0 to 5000 a step of 10 gives 501 lines and becomes 100, with 51 lines. From 100 to 900
    // a step of 1000 gives none and becomes 100, with 9.
    while (count() > mostLines)
        step *= 10;
    if (count() < 2)
        step /= 10;

    std::vector<double> values;
    for (int line = 0; line < std::min(count(), mostLines); ++line)
        values.push_back((first() + line) * step);
    return values;
}

} // namespace

// Reads the scene's rectangle once, so it has to be set before; later changes are not followed.
CardPlot::CardPlot(QGraphicsScene& scene, ValueRange x, ValueRange y, PlotFrame::Direction yGrows)
    : m_scene(scene), m_frame(scene.sceneRect().size().toSize(), {Margin, Margin}, x, y, yGrows)
{}

QPolygon CardPlot::PixelsOf(const QPolygonF& points) const
{
    QPolygon pixels;
    for (const QPointF& point : points) {
        const QPoint pixel = m_frame.ToPixel(point) + MarkerMiddle;
        // Compares with the last pixel kept, not with all of them, so that a curve can return to
        // an earlier pixel.
        if (PlotFrame::IsPlottable(point) && (pixels.isEmpty() || pixels.back() != pixel))
            pixels << pixel;
    }
    return pixels;
}

void CardPlot::AddMarkers(const QPolygonF& points, int size)
{
    // PixelsOf drops repeats that follow one another; the set also catches those further apart.
    std::set<std::pair<int, int>> marked;
    for (const QPoint& pixel : PixelsOf(points)) {
        if (marked.emplace(pixel.x(), pixel.y()).second)
            m_scene.addItem(new Station(Qt::red, pixel.x() - size / 2, pixel.y() - size / 2, size));
    }
}

void CardPlot::AddLines(const QPolygonF& points, const QColor& color, double width)
{
    m_scene.addItem(new CurveItem(PixelsOf(points), CurvePen(color, width)));
}

void CardPlot::AddCircle(QPointF centre, double radius)
{
    const double reach = std::clamp(radius, 0.0, LargestPixels);
    // Runs once, or not at all for a centre without a value.
    for (const QPoint& pixel : PixelsOf(QPolygonF() << centre))
        m_scene.addEllipse(pixel.x() - reach, pixel.y() - reach, 2 * reach, 2 * reach,
                           CurvePen(Qt::blue, LineWidth));
}

void CardPlot::DrawPlotFrame() { m_scene.addRect(m_frame.Area()); }

void CardPlot::DrawHorizontalAxis(double step, const QString& title)
{
    const QRectF& area = m_frame.Area();
    const QFontMetricsF metrics(AxisFont());
    double endOfLastLabel = 0;
    for (const double value : GridValues(m_frame.XRange(), step)) {
        const double x = m_frame.XToPixel(value);
        PlotFrame::DrawGridLine(m_scene, {x, area.top(), x, area.bottom()});

        const QString label = QString::number(value, 'g', LabelDigits);
        // Half the label and a tenth more as a gap. A label 40 pixels wide at 100 takes 76 to 124,
        // so the next of that width needs an x above 148.
        const double reach = 0.6 * metrics.horizontalAdvance(label);
        if (x - reach > endOfLastLabel) {
            PlotFrame::DrawText(m_scene, label, AxisFont(), {x, area.bottom()}, Qt::AlignBottom);
            endOfLastLabel = x + reach;
        }
    }
    PlotFrame::DrawText(m_scene, title, AxisFont(), {area.center().x(), Margin / 2.0}, Qt::AlignCenter);
}

void CardPlot::DrawVerticalAxis(double step, const QString& title)
{
    const QRectF& area = m_frame.Area();
    for (const double value : GridValues(m_frame.YRange(), step)) {
        const double y = m_frame.YToPixel(value);
        PlotFrame::DrawGridLine(m_scene, {area.left(), y, area.right(), y});
        // This is the step that GridValues took, which may differ from the one passed in.
        if (step <= 1)
            continue;
        // Scaling keeps the top left corner in place. In a scene 600 wide the label starts at 555,
        // so a text of 55 pixels shrinks to 0.8 to fit the 44 that are left.
        QGraphicsItem* const label = PlotFrame::DrawText(m_scene, QString::number(value, 'g', LabelDigits),
                                                         AxisFont(), {area.right(), y}, Qt::AlignRight);
        // A northing of seven digits is a little wider than the margin.
        label->setScale(std::min(1.0, (m_scene.width() - label->x() - 1) / label->boundingRect().width()));
    }

    // On the left, because long numbers fill the margin on the right.
    QGraphicsItem* const text =
        PlotFrame::DrawText(m_scene, title, AxisFont(), {Margin / 2.0, area.center().y()}, Qt::AlignCenter);
    // Without this the title would turn about its top left corner and end up off its place.
    text->setTransformOriginPoint(text->boundingRect().center());
    text->setRotation(-90);
}
