// A view that scrolls over the wiggle picture of some traces. It reads them once, when it is made.
#pragma once

#include "tools/segy/TraceDisplayParameters.h"
#include "tools/segy/TraceSource.h"

#include <QGraphicsView>
#include <QImage>

class SegyImage : public QGraphicsView
{
public:
    SegyImage(QWidget* parent, const TraceSource& traces, const TraceDisplayParameters& display);

    const QImage& Picture() const { return m_picture; }

private:
    void drawBackground(QPainter* painter, const QRectF& exposed) override;

    QImage m_picture;
};
