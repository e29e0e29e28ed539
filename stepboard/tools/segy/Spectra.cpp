#include "tools/segy/Spectra.h"

#include "numerics/CheckedConversion.h"

#include <QGraphicsPathItem>

#include <algorithm>

namespace {

constexpr int LevelStep = 12;
constexpr int FrequencyDivisions = 5;
constexpr int TitleOffset = 40;

} // namespace

Spectra::Spectra(QWidget& parent, const TraceSource& traces, const TraceWindow& window)
    : AmplitudePlot(parent)
{
    const AmplitudeSpectrum spectrum = ComputeSpectrum(traces, window);
    if (spectrum.Levels.empty())
        return;
    const int lowestLevel =
        (numerics::truncate_to(std::ranges::min(spectrum.Levels) / LevelStep) - 1) * LevelStep;
    const int highestFrequency = std::max(numerics::truncate_to(spectrum.Nyquist), 1);
    const PlotFrame frame =
        Frame({0, static_cast<double>(highestFrequency)}, {static_cast<double>(lowestLevel), 0});

    DrawLevelAxis(frame, lowestLevel);
    DrawFrequencyAxis(frame, highestFrequency);
    DrawCurve(frame, spectrum);
    scene()->addRect(frame.Area(), QPen(Qt::black));
}

void Spectra::DrawLevelAxis(const PlotFrame& frame, int lowestLevel)
{
    const QRectF area = frame.Area();
    for (int level = 0; level >= lowestLevel; level -= LevelStep) {
        const double row = frame.YToPixel(level);
        AddLabel(QString::number(level), {area.left(), row}, Qt::AlignLeft | Qt::AlignVCenter);
        if (level != 0 && level != lowestLevel)
            PlotFrame::DrawGridLine(*scene(), {area.left(), row, area.right(), row});
    }
}

void Spectra::DrawFrequencyAxis(const PlotFrame& frame, int highestFrequency)
{
    const QRectF area = frame.Area();
    const int step = std::max(highestFrequency / FrequencyDivisions, 1);
    for (int division = 0; division <= highestFrequency / step; ++division) {
        const double column = frame.XToPixel(division * step);
        AddLabel(QString::number(division * step), {column, area.bottom()});
        if (division > 0 && division < FrequencyDivisions)
            PlotFrame::DrawGridLine(*scene(), {column, area.top(), column, area.bottom()});
    }
    AddLabel("Frequency (Hz)", {area.center().x(), area.bottom() + TitleOffset});
}

void Spectra::DrawCurve(const PlotFrame& frame, const AmplitudeSpectrum& spectrum)
{
    QPolygonF points;
    for (const double level : spectrum.Levels)
        points << frame.Area().topLeft() + QPointF(points.size() * spectrum.FrequencyStep * frame.XScale(),
                                                   -level * frame.YScale());
    QPainterPath curve;
    curve.addPolygon(points);
    scene()->addPath(curve, QPen(Qt::red));
}
