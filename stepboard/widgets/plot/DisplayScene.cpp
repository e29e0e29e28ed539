/*
 * Holds its own copies of the settings and the frame, so later changes to the caller's objects do
 * not reach the scene, and supplies the pick colours and HSL conversions.
 */
#include "widgets/plot/DisplayScene.h"

#include <algorithm>
#include <array>

DisplayScene::DisplayScene(const SeismicDisplaySettings& settings, const PlotFrame& frame, QObject* parent)
    : QGraphicsScene(QRectF(QPointF(), frame.SceneSize()), parent), m_settings(settings), m_frame(frame)
{}

QColor DisplayScene::PickColor(int index) const
{
    static constexpr std::array colors = {qRgb(138, 43, 226), qRgb(0, 0, 128),     qRgb(0, 0, 255),
                                          qRgb(0, 255, 255),  qRgb(0, 255, 0),     qRgb(102, 205, 0),
                                          qRgb(255, 255, 0),  qRgb(255, 165, 0),   qRgb(255, 0, 0),
                                          qRgb(205, 0, 0),    qRgb(192, 192, 192), qRgb(255, 255, 255)};
    // The index is checked before the table is read: 1 gives the first colour and 12 the last.
    const bool colored = m_settings.traceDisplayType != 1 && index >= 1 && index <= std::ssize(colors);
    return colored ? QColor(colors[index - 1]) : QColor(Qt::black);
}

DisplayScene::Hsl DisplayScene::RgbToHsl(const QColor& color)
{
    // Qt gives a grey the hue -1.
    return {std::max(color.hslHueF(), 0.0), color.hslSaturationF(), color.lightnessF()};
}

QColor DisplayScene::HslToRgb(const Hsl& color)
{
    // Going through rgb() leaves an RGB colour; QColor also compares the colour model, so an HSL
    // one would not equal it.
    return QColor::fromHslF(color.Hue, color.Saturation, color.Lightness).rgb();
}
