// A colour scale as a graphics item: either a movable legend with labels beside it, or the bar of the
// colour scale editor, on which a click places a pick.
#pragma once

#include "project/ColorPick.h"

#include <QGraphicsObject>
#include <QStringList>

#include <functional>
#include <vector>

class ColorBar : public QGraphicsObject
{
public:
    /// Gives the colour and the value of the next pick.
    using PickSource = std::function<ColorPick()>;

    /// A legend: the bar takes the left half, the labels the right. A vertical scale runs upwards.
    ColorBar(QSizeF size, Qt::Orientation orientation, std::vector<ColorPick> picks, int numberOfColors);
    /// An editable bar, which fills the item.
    ColorBar(PickSource nextPick, QSizeF size, Qt::Orientation orientation, std::vector<ColorPick> picks,
             int numberOfColors);

    const std::vector<ColorPick>& GetPicks() const { return m_picks; }
    /// The picks between two more that carry their outer colours to index 0 and to `lastIndex`. None for
    /// none.
    std::vector<ColorPick> PicksWithEnds(int lastIndex) const;
    void SetPicks(std::vector<ColorPick> picks);
    /// Takes back the last click that has not been taken back.
    void DeleteLastPick();
    /// From bottom to top.
    void SetLabels(const QStringList& labels);

    QRectF boundingRect() const override { return {QPointF(), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double BarWidth() const { return m_nextPick ? m_size.width() : m_size.width() / 2; }
    void PaintLabels(QPainter& painter) const;

    PickSource m_nextPick;
    QSizeF m_size;
    Qt::Orientation m_orientation;
    std::vector<ColorPick> m_picks;
    int m_numberOfColors;
    std::vector<ColorPick> m_clicked;
    QStringList m_labels;
};
