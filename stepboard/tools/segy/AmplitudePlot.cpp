/*
 * A graphics view without scroll bars that owns its scene and supplies plots with a frame and text
 * labels.
 */
#include "tools/segy/AmplitudePlot.h"

AmplitudePlot::AmplitudePlot(QWidget& parent) : QGraphicsView(&parent)
{
    setScene(new QGraphicsScene(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PlotFrame AmplitudePlot::Frame(ValueRange x, ValueRange y) const
{
    // Measured from the parent's size, not the view's own.
    return {parentWidget()->size(), {Margin, Margin}, x, y};
}

void AmplitudePlot::AddLabel(const QString& text, QPointF point, Qt::Alignment side)
{
    PlotFrame::DrawText(*scene(), text, font(), point, side);
}
