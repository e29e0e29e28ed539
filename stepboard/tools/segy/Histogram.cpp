/*
 * Computes the bins once and turns each into a clickable bar, then labels the first, middle and
 * last with values. Without bins the scene stays empty.
 */
#include "tools/segy/Histogram.h"

#include "tools/segy/AmplitudeHistogram.h"
#include "tools/segy/Bar.h"

#include <algorithm>

Histogram::Histogram(QWidget& parent, const TraceSource& traces, const TraceWindow& window)
    : AmplitudePlot(parent)
{
    const std::vector<HistogramBin> bins = ComputeHistogram(traces, window);
    if (bins.empty())
        return;

    const int binCount = static_cast<int>(bins.size());
    const double largestShare = std::ranges::max(bins, {}, &HistogramBin::Percent).Percent;
    const PlotFrame frame = Frame({0, static_cast<double>(binCount)}, {0, 1});
    const QRectF area = frame.Area();

    // Bars scale to the fullest bin: if that holds 40 percent, a bin of 10 takes a quarter of the
    // area's height, plus the Margin of 48 that an empty bin gets as well.
    for (int index = 0; index < binCount; ++index) {
        // An empty bin has a bar too, which can be clicked.
        const double height = std::trunc(bins[index].Percent / largestShare * area.height()) + Margin;
        const QRectF shape(frame.XToPixel(index), area.bottom() - height, std::trunc(frame.XScale()), height);
        // The scene takes ownership of the bar.
        scene()->addItem(new Bar(shape, bins[index]));
    }

    const auto label = [&](int index, double value) {
        AddLabel(QString::number(value), QPointF(frame.XToPixel(index + 0.5), area.bottom()));
    };
    label(0, bins.front().Low);
    label(binCount / 2, 0);
    label(binCount - 1, bins.back().High);
}
