// A marker of the SPS map, which knows the point that it stands for.
#pragma once

#include "widgets/plot/Station.h"

class AttributeItem : public Station
{
public:
    AttributeItem(const QColor& color, QPoint position, float size, int lineNumber, int pointNumber,
                  int pointIndex)
        : Station(color, position.x(), position.y(), size), m_lineNumber(lineNumber),
          m_pointNumber(pointNumber), m_pointIndex(pointIndex)
    {
        setFlag(ItemIsSelectable);
    }

    int LineNumber() const { return m_lineNumber; }
    int PointNumber() const { return m_pointNumber; }
    /// The point's place in its card.
    int PointIndex() const { return m_pointIndex; }

protected:
    // A click does not select it; a rubber band does.
    void mousePressEvent(QGraphicsSceneMouseEvent*) override {}
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

private:
    int m_lineNumber;
    int m_pointNumber;
    int m_pointIndex;
};
