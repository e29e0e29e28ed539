// A white picture on which a plot or a map paints its points, so that any number of them cost one item.
#pragma once

#include <QImage>

class QGraphicsScene;
class VokConsole;

class DotImage
{
public:
    /// Tells the console when there is no memory for it. It is then null, and painting does nothing.
    DotImage(QSize size, VokConsole* console);

    bool IsNull() const { return m_image.isNull(); }

    // What lies outside the picture is left out.

    /// A square of `size` + 1 pixels a side.
    void DrawDot(QPoint centre, int size, QRgb color);
    /// A radius of 1.5 gives the centre and its four neighbours.
    void DrawDisc(QPoint centre, double radius, QRgb color);

    /// As one item at the origin, under all others.
    void AddTo(QGraphicsScene& scene) const;

private:
    void Fill(const QRect& pixels, QRgb color);

    QImage m_image;
};
