// A filled square that marks a point of a plot. Its position is its top left corner.
#pragma once

#include <QColor>
#include <QGraphicsItem>

class Station : public QGraphicsItem
{
public:
    Station(const QColor& color, int x, int y, float size);

    void SetColor(const QColor& color);
    void SetSize(int size);

    QRectF boundingRect() const override { return {0, 0, m_size, m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QColor m_color;
    float m_size;
};
