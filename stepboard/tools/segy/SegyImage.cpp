#include "tools/segy/SegyImage.h"

#include "tools/segy/WigglePicture.h"

#include <QPainter>

SegyImage::SegyImage(QWidget* parent, const TraceSource& traces, const TraceDisplayParameters& display)
    : QGraphicsView(parent), m_picture(DrawWigglePicture(traces, display))
{
    setScene(new QGraphicsScene(m_picture.rect(), this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centerOn(0, 0);
}

// Only the part in sight is converted for the screen: as a pixmap, a large picture would take gigabytes.
void SegyImage::drawBackground(QPainter* painter, const QRectF& exposed)
{
    const QRect part = exposed.toAlignedRect() & m_picture.rect();
    painter->fillRect(exposed, Qt::white);
    if (!part.isEmpty())
        painter->drawImage(part.topLeft(), m_picture.copy(part));
}
