/*
 * Paints a plot marker as a solid square whose colour and size can be changed while it is shown.
 */
#include "widgets/plot/Station.h"

#include "numerics/CheckedConversion.h"

#include <QPainter>

Station::Station(const QColor& color, int x, int y, float size) : m_color(color), m_size(size)
{
    setPos(x, y);
    setZValue(1);
}

void Station::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void Station::SetSize(int size)
{
    // boundingRect is computed from m_size, so the scene has to be told before the size changes.
    prepareGeometryChange();
    m_size = static_cast<float>(size);
}

void Station::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const int side = numerics::truncate_to(m_size);
    painter->setPen(QPen(m_color, 1));
    painter->setBrush(m_color);
    if (side > 0)
        painter->drawRect(0, 0, side, side);
}
