/*
 * Paints dots and discs straight into the memory of an image, with Fill as the one place that
 * clips and writes pixels. AddTo copies the image into a pixmap, so it has to come after the
 * painting.
 */
#include "widgets/plot/DotImage.h"

#include "base/VokConsole.h"
#include "numerics/CheckedConversion.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

#include <algorithm>

DotImage::DotImage(QSize size, VokConsole* console) : m_image(size, QImage::Format_ARGB32)
{
    m_image.fill(Qt::white);
    if (IsNull() && console)
        console->Error("Cannot allocate space for map", true);
}

void DotImage::Fill(const QRect& pixels, QRgb color)
{
    // Without an overlap, or with a null image, this is empty and the loop does not run.
    const QRect inside = pixels & m_image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(m_image.scanLine(y)) + inside.left(), inside.width(), color);
}

void DotImage::DrawDot(QPoint centre, int size, QRgb color)
{
    Fill({centre - QPoint(size / 2, size / 2), QSize(size + 1, size + 1)}, color);
}

void DotImage::DrawDisc(QPoint centre, double radius, QRgb color)
{
    // The midpoint circle algorithm. Each point of one octant spans two rectangles about the centre.
    int along = 0;
    // For a radius of 1.5, out is 1 and the error -0.25 truncates to 0. The first pass fills a
    // cross of five pixels, then out drops to 0 and the loop ends.
    int out = numerics::truncate_to(radius);
    int error = numerics::truncate_to((5 - 4 * radius) / 4);
    while (along <= out) {
        Fill({centre - QPoint(along, out), centre + QPoint(along, out)}, color);
        Fill({centre - QPoint(out, along), centre + QPoint(out, along)}, color);
        ++along;
        error += error >= 0 ? 2 * (along - --out) + 1 : 2 * along + 1;
    }
}

void DotImage::AddTo(QGraphicsScene& scene) const
{
    scene.addPixmap(QPixmap::fromImage(m_image))->setZValue(-1);
}
