/*
 * Converts between values and scene pixels, and draws grids, numbers and texts with the result.
 * The constructor settles the area and gives both ranges a width, on which the scales and all
 * conversions rest. Labels are read back from the pixel of their grid line, so the two agree for
 * any range. FitEqualScale works on the ranges before a frame is made from them.
 */
#include "widgets/plot/PlotFrame.h"

#include "numerics/CheckedConversion.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>

#include <algorithm>
#include <cmath>

namespace {

/// Between a text and what it names.
constexpr double TextGap = 3;

ValueRange WithWidth(const ValueRange& range)
{
    // The scales divide by the width, so it has to be finite and above 0.
    return range.Width() > 0 && std::isfinite(range.Width()) ? range : range.RoundedOut();
}

int WholePixel(double pixel)
{
    constexpr double farOutside = 30000; // Painters fail on coordinates much larger.
    constexpr double roundingError = 1e-9;
    // Without the small addition, a result of 119.99999999999999 would land on pixel 119 instead
    // of 120. The clamp comes before the conversion, so that a huge value still fits an integer.
    return numerics::truncate_to(std::clamp(pixel + roundingError, -farOutside, farOutside));
}

QFont LabelFont() { return {"Times", 8}; }

QString NumberText(double value, const ValueRange& range, PlotFrame::Notation notation)
{
    // Read back from a pixel, the line at 0 may have a value such as -7e-15, which would show as
    // that or as -0.
    const bool isZero = std::abs(value) < 1e-9 * range.Width();
    return QString::number(isZero ? 0 : value, notation.Format, notation.Precision);
}

void WidenTo(ValueRange& range, double width)
{
    const double margin = (width - range.Width()) / 2;
    // Keeps the middle but not the full width: 10 to 30 widened to 100 becomes 0 to 40. FillTo
    // then moves the end to 100.
    if (range.Minimum >= 0 && range.Minimum < margin)
        range = {0, range.Minimum + range.Maximum};
    else
        range = {range.Minimum - margin, range.Maximum + margin};
}

/// Gives the range all of the width, even where it is held at 0.
void FillTo(ValueRange& range, double width)
{
    WidenTo(range, width);
    range.Maximum = range.Minimum + width;
}

} // namespace

// A scene of 600 by 400 with margins of 72 and 36 has an area of 456 by 328. One smaller than its
// margins still gets 1 by 1, so that no scale is 0.
PlotFrame::PlotFrame(QSize sceneSize, QSize margins, ValueRange x, ValueRange y, Direction yGrows)
    : m_sceneSize(sceneSize),
      m_area(QPointF(margins.width(), margins.height()), (sceneSize - 2 * margins).expandedTo({1, 1})),
      m_x(WithWidth(x)), m_y(WithWidth(y)), m_yGrows(yGrows)
{}

int PlotFrame::XToPixel(double x) const { return WholePixel((x - m_x.Minimum) * XScale() + m_area.left()); }

int PlotFrame::YToPixel(double y) const
{
    // Pixels count downwards, so an axis that grows upwards is measured from its maximum. With 0
    // to 100 on 328 pixels below a top of 36, the value 75 lies at 25 * 3.28 + 36 = 118.
    const double belowTop = m_yGrows == Direction::Down ? y - m_y.Minimum : m_y.Maximum - y;
    return WholePixel(belowTop * YScale() + m_area.top());
}

double PlotFrame::PixelToX(double pixel) const { return (pixel - m_area.left()) / XScale() + m_x.Minimum; }

double PlotFrame::PixelToY(double pixel) const
{
    const double belowTop = (pixel - m_area.top()) / YScale();
    return m_yGrows == Direction::Down ? m_y.Minimum + belowTop : m_y.Maximum - belowTop;
}

bool PlotFrame::IsPlottable(QPointF value)
{
    return ValueRange::IsValue(value.x()) && ValueRange::IsValue(value.y());
}

void PlotFrame::DrawGridLine(QGraphicsScene& scene, const QLineF& line)
{
    scene.addLine(line, QPen(Qt::black, 0.25, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
}

QGraphicsItem* PlotFrame::DrawText(QGraphicsScene& scene, const QString& text, const QFont& font,
                                   QPointF point, Qt::Alignment side)
{
    QGraphicsItem* const item = scene.addSimpleText(text, font);
    // Used for both directions. A text 30 wide at 100 starts at 67 before the point, at 103 after
    // it, and at 85 if neither flag is set.
    const auto start = [&](double at, double length, Qt::Alignment before, Qt::Alignment after) {
        return std::round(side & before  ? at - length - TextGap
                          : side & after ? at + TextGap
                                         : at - length / 2);
    };
    const QSizeF size = item->boundingRect().size();
    item->setPos(start(point.x(), size.width(), Qt::AlignLeft, Qt::AlignRight),
                 start(point.y(), size.height(), Qt::AlignTop, Qt::AlignBottom));
    return item;
}

void PlotFrame::DrawGrid(QGraphicsScene& scene, QSize cells) const
{
    for (int line = 0; line <= cells.height(); ++line) {
        const double y = m_area.top() + line * m_area.height() / cells.height();
        DrawGridLine(scene, {m_area.left(), y, m_area.right(), y});
    }
    for (int line = 0; line <= cells.width(); ++line) {
        const double x = m_area.left() + line * m_area.width() / cells.width();
        DrawGridLine(scene, {x, m_area.top(), x, m_area.bottom()});
    }
}

void PlotFrame::DrawXLabel(QGraphicsScene& scene, double pixel, const QString& text) const
{
    // Clear of the numbers at the sides, which are centred on the corners.
    DrawText(scene, text, LabelFont(), {pixel, m_area.top() - TextGap}, Qt::AlignTop);
    // DrawText adds its own gap, so the text stands about 6 pixels off the frame.
    DrawText(scene, text, LabelFont(), {pixel, m_area.bottom() + TextGap}, Qt::AlignBottom);
}

void PlotFrame::DrawXLabels(QGraphicsScene& scene, int cells, Notation notation) const
{
    for (int line = 0; line <= cells; ++line) {
        const double x = m_area.left() + line * m_area.width() / cells;
        DrawXLabel(scene, x, NumberText(PixelToX(x), m_x, notation));
    }
}

void PlotFrame::DrawYLabels(QGraphicsScene& scene, int cells, Notation notation) const
{
    for (int line = 0; line <= cells; ++line) {
        const double y = m_area.top() + line * m_area.height() / cells;
        const QString text = NumberText(PixelToY(y), m_y, notation);
        DrawText(scene, text, LabelFont(), {m_area.left(), y}, Qt::AlignLeft);
        DrawText(scene, text, LabelFont(), {m_area.right(), y}, Qt::AlignRight);
    }
}

void FitEqualScale(ValueRange& x, ValueRange& y, QSizeF area)
{
    // One range of width 0 can stay, as FillTo widens it. With both at 0 there is no scale to
    // share.
    if (x.IsEmpty() || y.IsEmpty() || (x.Width() == 0 && y.Width() == 0)) {
        x = WithWidth(x);
        y = WithWidth(y);
    }

    constexpr double room = 1.025;
    // The range with more units per pixel sets the scale. In an area of 400 by 200, two ranges of
    // width 100 are limited by y: it grows to 102.5, and x is filled to 205.
    if (area.height() * x.Width() <= area.width() * y.Width()) {
        WidenTo(y, room * y.Width());
        FillTo(x, y.Width() * area.width() / area.height());
    } else {
        WidenTo(x, room * x.Width());
        FillTo(y, x.Width() * area.height() / area.width());
    }
}
