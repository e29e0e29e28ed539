// A graphics view that shows the whole of its own scene, pixel for pixel, and never scrolls.
#pragma once

#include <QGraphicsView>

class FixedView : public QGraphicsView
{
public:
    explicit FixedView(QSize sceneSize, QFrame::Shape frame = QFrame::Box, QWidget* parent = nullptr)
        : QGraphicsView(parent)
    {
        setScene(new QGraphicsScene(QRectF(QPointF(), sceneSize), this));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameStyle(static_cast<int>(frame) | QFrame::Plain);
        setFixedSize(sceneSize + 2 * QSize(frameWidth(), frameWidth()));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};
