// What the spectrum and the histogram share: a scene laid out for the size of the parent, centred in a view
// that does not scroll.
#pragma once

#include "widgets/plot/PlotFrame.h"

#include <QGraphicsView>

class AmplitudePlot : public QGraphicsView
{
protected:
    static constexpr int Margin = 48;

    explicit AmplitudePlot(QWidget& parent);

    /// The parent's area less the margins, standing for these values.
    PlotFrame Frame(ValueRange x, ValueRange y) const;
    /// See PlotFrame::DrawText.
    void AddLabel(const QString& text, QPointF point,
                  Qt::Alignment side = Qt::AlignHCenter | Qt::AlignBottom);
};
