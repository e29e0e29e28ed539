// The map of the points of a VSP card: surface points from above, downhole points as a section with the
// depth downwards. It is drawn when it is made.
#pragma once

#include "voklib/geometry/VspPointCard.h"

#include <QGraphicsScene>

class PlotFrame;

class VspScene : public QGraphicsScene
{
public:
    /// The console may be null.
    VspScene(VokConsole* console, const VspPointCard& card, QSize size, QObject* parent = nullptr);

private:
    void DrawSurface(const VspPointCard& card, QSize size);
    void DrawDownhole(const VspPointCard& card, QSize size);
    void DrawPoints(const PlotFrame& frame, const QPolygonF& points, QRgb color);

    VokConsole* m_console;
};
