/*
 * Works out the colour of each pixel once, on construction, and paints from that picture. ColorAt
 * serves both the picture and the clicks, so the two follow one formula; it takes its size from
 * m_picture, which must be set up first.
 */
#include "widgets/ColorWheel.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>

#include <cmath>

ColorWheel::ColorWheel(std::function<void(const QColor&)> choose, int diameter)
    : QGraphicsEllipseItem(0, 0, diameter, diameter), m_choose(std::move(choose)),
      m_picture(diameter, diameter, QImage::Format_RGB32)
{
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x)
            m_picture.setPixelColor(x, y, ColorAt(QPoint(x, y)).value_or(Qt::white));
    }
}

void ColorWheel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->drawImage(0, 0, m_picture);
}

void ColorWheel::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const std::optional<QColor> color = ColorAt(event->pos());
    if (color && event->button() == Qt::LeftButton)
        m_choose(*color);
}

std::optional<QColor> ColorWheel::ColorAt(QPointF point) const
{
    const int centre = m_picture.width() / 2;
    const double radius = m_picture.width() / 2.0;
    const QPointF offset = point - QPointF(centre, centre);
    const double distance = std::hypot(offset.x(), offset.y());
    if (distance > radius)
        return std::nullopt;
    // atan2 gives -180 to 180 degrees; adding 360 avoids negative hues, and the remainder turns
    // 360 into 0. Straight up is -90, thus hue 270.
    const int hue = static_cast<int>(qRadiansToDegrees(std::atan2(offset.y(), offset.x())) + 360) % 360;
    return QColor::fromHsv(hue, static_cast<int>(distance / radius * 255), 255);
}
