// One bar of the histogram. A click pops up its range of values and its share of the samples.
#pragma once

#include "tools/segy/AmplitudeHistogram.h"

#include <QGraphicsRectItem>

class Bar : public QGraphicsRectItem
{
public:
    Bar(const QRectF& shape, const HistogramBin& bin);

private:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

    HistogramBin m_bin;
};
