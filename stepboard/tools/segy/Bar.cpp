/*
 * Draws a red bar with a black outline and answers a left click with a menu of its bin's figures
 * at the mouse.
 */
#include "tools/segy/Bar.h"

#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPen>

Bar::Bar(const QRectF& shape, const HistogramBin& bin) : QGraphicsRectItem(shape), m_bin(bin)
{
    setPen(QPen(Qt::black));
    setBrush(Qt::red);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void Bar::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    auto* const menu = new QMenu(event->widget());
    // popup() returns at once and leaves the menu open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("Minimum value : " + QString::number(m_bin.Low));
    menu->addAction("Maximum value : " + QString::number(m_bin.High));
    menu->addAction("Percent of all samples : " + QString::number(m_bin.Percent));
    menu->popup(event->screenPos());
    // The menu gets the release, so the bar must not wait for it.
    event->ignore();
}
