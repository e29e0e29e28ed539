// The root of the pick plots: a scene with display settings, and the conversions between pixels and values.
#pragma once

#include "project/SeismicDisplaySettings.h"
#include "widgets/plot/PlotFrame.h"

#include <QGraphicsScene>

class DisplayScene : public QGraphicsScene
{
public:
    /// Fractions of 1.
    struct Hsl
    {
        double Hue = 0;
        double Saturation = 0;
        double Lightness = 0;
    };

    double PixelToX(double pixel) const { return m_frame.PixelToX(pixel); }
    double PixelToY(double pixel) const { return m_frame.PixelToY(pixel); }
    int XToPixel(double x) const { return m_frame.XToPixel(x); }
    int YToPixel(double y) const { return m_frame.YToPixel(y); }

    /// One of twelve colours, from 1. Black for any other index, and on a display of type 1.
    QColor PickColor(int index) const;
    static Hsl RgbToHsl(const QColor& color);
    static QColor HslToRgb(const Hsl& color);

protected:
    DisplayScene(const SeismicDisplaySettings& settings, const PlotFrame& frame, QObject* parent);

    const SeismicDisplaySettings& Settings() const { return m_settings; }
    const PlotFrame& Frame() const { return m_frame; }

private:
    const SeismicDisplaySettings m_settings;
    const PlotFrame m_frame;
};
