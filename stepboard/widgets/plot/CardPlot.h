// Draws the plot of a card editor into a scene: markers and lines given in the card's values, inside a frame
// with a grid at round numbers. Points that have no value are left out.
#pragma once

#include "widgets/plot/PlotFrame.h"

#include <QColor>
#include <QPolygonF>

class CardPlot
{
public:
    static constexpr int Margin = 48;
    static constexpr double LineWidth = 2;

    /// The plot fills the scene's rectangle.
    CardPlot(QGraphicsScene& scene, ValueRange x, ValueRange y, PlotFrame::Direction yGrows);

    const PlotFrame& Frame() const { return m_frame; }

    /// Red squares. Points on the same pixel share one.
    void AddMarkers(const QPolygonF& points, int size = 2);
    /// From each point to the next. Widths and radii are in pixels.
    void AddLines(const QPolygonF& points, const QColor& color = Qt::blue, double width = LineWidth);
    void AddCircle(QPointF centre, double radius);

    void DrawPlotFrame();
    /// Grid lines stand at the multiples of `step`, or of a power of ten times it where that gives too few or
    /// too many.
    void DrawHorizontalAxis(double step, const QString& title);
    void DrawVerticalAxis(double step, const QString& title);

private:
    QPolygon PixelsOf(const QPolygonF& points) const;

    QGraphicsScene& m_scene;
    PlotFrame m_frame;
};
