// A wheel of hues, white at the centre and saturated at the rim, on which a click chooses a colour.
// Red lies to the right, and the hue grows clockwise.
#pragma once

#include <QGraphicsEllipseItem>
#include <QImage>

#include <functional>
#include <optional>

class ColorWheel : public QGraphicsEllipseItem
{
public:
    ColorWheel(std::function<void(const QColor&)> choose, int diameter);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    /// Nothing outside the wheel.
    std::optional<QColor> ColorAt(QPointF point) const;

    std::function<void(const QColor&)> m_choose;
    QImage m_picture;
};
