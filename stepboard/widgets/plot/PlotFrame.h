// The frame of a plot or a map: a rectangle inside the margins of a scene, the values that its sides stand
// for, the conversions between values and pixels, and its grid and numbers.
#pragma once

#include "voklib/cards/ValueRange.h"

#include <QLineF>
#include <QRect>
#include <QString>

class QFont;
class QGraphicsItem;
class QGraphicsScene;

class PlotFrame
{
public:
    enum class Direction { Up, Down };

    /// How an axis writes its numbers, as for QString::number.
    struct Notation
    {
        char Format = 'g';
        int Precision = 6;
    };

    /// `margins` has the width of those at the sides and the height of those above and below. A range without
    /// a width is widened around its value, so that any ranges can be plotted.
    PlotFrame(QSize sceneSize, QSize margins, ValueRange x, ValueRange y, Direction yGrows = Direction::Up);

    QSize SceneSize() const { return m_sceneSize; }
    const QRectF& Area() const { return m_area; }
    const ValueRange& XRange() const { return m_x; }
    const ValueRange& YRange() const { return m_y; }
    /// Pixels per unit.
    double XScale() const { return m_area.width() / m_x.Width(); }
    double YScale() const { return m_area.height() / m_y.Width(); }

    /// Truncated to whole pixels. Values outside the ranges fall into the margins or beyond.
    int XToPixel(double x) const;
    int YToPixel(double y) const;
    QPoint ToPixel(QPointF value) const { return {XToPixel(value.x()), YToPixel(value.y())}; }
    double PixelToX(double pixel) const;
    double PixelToY(double pixel) const;
    bool Contains(QPointF value) const { return m_x.Contains(value.x()) && m_y.Contains(value.y()); }
    /// Whether both coordinates are values; see ValueRange::IsValue.
    static bool IsPlottable(QPointF value);

    /// Dotted lines around `cells` equal cells, across and down.
    void DrawGrid(QGraphicsScene& scene, QSize cells) const;
    /// The value of each line of such a grid at both its ends.
    void DrawXLabels(QGraphicsScene& scene, int cells, Notation notation) const;
    void DrawYLabels(QGraphicsScene& scene, int cells, Notation notation) const;
    /// One text above and below the frame.
    void DrawXLabel(QGraphicsScene& scene, double pixel, const QString& text) const;

    static void DrawGridLine(QGraphicsScene& scene, const QLineF& line);
    /// The text lies on the `side` of the point, as with Qt::AlignLeft | Qt::AlignVCenter for its left.
    static QGraphicsItem* DrawText(QGraphicsScene& scene, const QString& text, const QFont& font,
                                   QPointF point, Qt::Alignment side);

private:
    QSize m_sceneSize;
    QRectF m_area;
    ValueRange m_x;
    ValueRange m_y;
    Direction m_yGrows;
};

/// Widens the ranges of a map until both have one scale in an area of this size, with a little room around
/// the one that limits it. A range that began at 0 or above is not widened below 0, but ends higher instead.
void FitEqualScale(ValueRange& x, ValueRange& y, QSizeF area);
