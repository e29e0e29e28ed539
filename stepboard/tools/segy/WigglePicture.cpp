#include "tools/segy/WigglePicture.h"

#include "numerics/CheckedConversion.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

using numerics::truncate_to;

constexpr int WidthUnit = 32;
constexpr int HighestPlot = LongestPictureSide - 2 * PictureMargin;
constexpr int WidestPlot = HighestPlot / WidthUnit * WidthUnit;
constexpr double FullScale = 32768;
constexpr double MillisecondsPerSecond = 1000;
constexpr int LabelPointSize = 8;
constexpr int TraceLabelBaseline = PictureMargin - 2;

struct TraceLabel
{
    int Primary;
    int Secondary;
};

int LabelValue(const SeismicTrace& trace, int key)
{
    const bool isKnown = key >= 0 && key < std::ssize(TraceLabelKeys);
    return isKnown ? truncate_to(trace.Header.Field(TraceLabelKeys[key].Field)) : 0;
}

/// Bresenham's line, from its left end to its right one.
void WalkLine(QPoint from, QPoint to, auto plot)
{
    if (from.x() > to.x())
        std::swap(from, to);
    const int width = to.x() - from.x();
    const int height = std::abs(to.y() - from.y());
    const QPoint across(1, 0);
    const QPoint along(0, to.y() < from.y() ? -1 : 1);
    const QPoint majorStep = width >= height ? across : along;
    const QPoint minorStep = width >= height ? along : across;
    const auto [minor, major] = std::minmax(width, height);

    plot(from);
    for (int step = 0, decision = 2 * minor - major; step < major; ++step) {
        from += majorStep;
        if (decision > 0) {
            from += minorStep;
            decision -= 2 * major;
        }
        decision += 2 * minor;
        plot(from);
    }
}

class WigglePainter
{
public:
    WigglePainter(const TraceSource& traces, const TraceDisplayParameters& display)
        : m_traces(traces), m_display(display)
    {}

    QImage Paint()
    {
        if (!SetupGeometry() || !CreateImage())
            return {};
        RenderTraces();
        Annotate();
        return m_image;
    }

private:
    bool SetupGeometry();
    bool CreateImage();
    int ZeroColumn(int place) const;

    void RenderTraces();
    double ScaleFactor(std::span<const double> samples) const;
    void DrawTrace(std::span<const double> samples, int zeroColumn);
    void Plot(QPoint point, int zeroColumn);

    void Annotate();
    void ForEachTime(int increment, auto visit) const;
    void DrawTimeLines(QPainter& painter) const;
    void DrawTimeLabels(QPainter& painter) const;
    void DrawFirstTraceLabel(QPainter& painter) const;
    void DrawTraceLabels(QPainter& painter) const;

    const TraceSource& m_traces;
    const TraceDisplayParameters& m_display;
    int m_firstTrace = 0;
    int m_lastTrace = 0;
    double m_pixelsPerTrace = 0;
    double m_pixelsPerSample = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_pad = 0; ///< Centres the traces in the rounded width.
    QImage m_image;
    std::vector<TraceLabel> m_labels;
};

bool WigglePainter::SetupGeometry()
{
    m_firstTrace = std::max(m_display.firstTrace, 1);
    m_lastTrace = std::min(m_display.lastTrace, m_traces.TraceCount());
    m_pixelsPerTrace = m_display.dpiX / m_display.horizontalScale;
    const double pixelsPerSecond = m_display.verticalScale * m_display.dpiY;
    const auto isPositive = [](double value) { return value > 0 && std::isfinite(value); };
    if (!m_traces.HasSamples() || m_lastTrace < m_firstTrace || !isPositive(m_pixelsPerTrace) ||
        !isPositive(pixelsPerSecond) || !isPositive(m_display.excursion))
        return false;

    const int samples = m_traces.SamplesPerTrace();
    const double height = std::trunc((samples - 1) * (m_traces.SampleInterval() / MillisecondsPerSecond) *
                                     m_display.verticalScale * m_display.dpiY);
    m_pixelsPerSample = height / samples;
    m_plotHeight = std::min(truncate_to(height), HighestPlot);

    const float spacings = 2 * m_display.excursion + static_cast<float>(m_lastTrace - m_firstTrace);
    const int width = std::min(truncate_to(spacings * m_pixelsPerTrace), WidestPlot);
    m_plotWidth = (width + WidthUnit - 1) / WidthUnit * WidthUnit;
    m_pad = (m_plotWidth - width) / 2;

    const double spacingsThatFit = WidestPlot / m_pixelsPerTrace - 2 * m_display.excursion;
    m_lastTrace = std::min(m_lastTrace, truncate_to(m_firstTrace + spacingsThatFit));
    return m_lastTrace >= m_firstTrace;
}

bool WigglePainter::CreateImage()
{
    m_image =
        QImage(m_plotWidth + 2 * PictureMargin, m_plotHeight + 2 * PictureMargin, QImage::Format_MonoLSB);
    m_image.setColorTable({QColor(Qt::white).rgb(), QColor(Qt::black).rgb()});
    m_image.fill(0U);
    return !m_image.isNull();
}

int WigglePainter::ZeroColumn(int place) const
{
    return PictureMargin + m_pad +
           truncate_to((static_cast<float>(place) + m_display.excursion) * m_pixelsPerTrace);
}

void WigglePainter::RenderTraces()
{
    m_traces.ForEachTrace(m_firstTrace, m_lastTrace, [this](const SeismicTrace& trace) {
        DrawTrace(trace.Samples(), ZeroColumn(static_cast<int>(m_labels.size())));
        m_labels.push_back(
            {LabelValue(trace, m_display.primaryLabelKey), LabelValue(trace, m_display.secondaryLabelKey)});
    });
}

/// From a sample to 16 bits.
double WigglePainter::ScaleFactor(std::span<const double> samples) const
{
    const auto gain = static_cast<float>(std::pow(10.0, m_display.gainDb / 20));
    const bool byValue = m_display.normalisationMode == TraceDisplayParameters::Normalisation::ByValue;
    const double divisor =
        byValue ? m_display.normalisationValue : static_cast<float>(PeakMagnitude(samples));
    return (m_display.reversePolarity ? -gain : gain) * FullScale / divisor;
}

void WigglePainter::DrawTrace(std::span<const double> samples, int zeroColumn)
{
    const double factor = ScaleFactor(samples);
    const double spacingsPerUnit = m_display.excursion / FullScale;
    const auto pointAt = [&](int index) {
        const int scaled = IsDrawable(samples[index]) ? truncate_to<qint16>(factor * samples[index]) : 0;
        return QPoint(zeroColumn + truncate_to(scaled * m_pixelsPerTrace * spacingsPerUnit),
                      std::min(truncate_to(index * m_pixelsPerSample), LongestPictureSide));
    };

    QPoint previous = pointAt(0);
    for (int index = 0; index < std::ssize(samples) && previous.y() <= m_plotHeight; ++index) {
        const QPoint next = pointAt(index);
        WalkLine(previous, next, [&](QPoint point) { Plot(point, zeroColumn); });
        previous = next;
    }
}

/// Right of the zero column, the row is filled up to the point.
void WigglePainter::Plot(QPoint point, int zeroColumn)
{
    if (point.y() > m_plotHeight)
        return;
    uchar* const row = m_image.scanLine(PictureMargin + point.y());
    for (int column = std::min(point.x(), zeroColumn); column <= point.x(); ++column)
        row[column / 8] |= 1 << column % 8;
}

void WigglePainter::Annotate()
{
    QPainter painter(&m_image);
    painter.setPen(Qt::black);
    QFont font("Times", LabelPointSize);
    font.setHintingPreference(QFont::PreferFullHinting); // One bit a pixel has no greys to smooth with.
    painter.setFont(font);
    DrawTimeLines(painter);
    DrawTimeLabels(painter);
    if (m_labels.empty())
        return;
    DrawFirstTraceLabel(painter);
    DrawTraceLabels(painter);
}

/// Calls `visit(time, row)` for the multiples of the increment that are in the picture; for one a row at
/// most.
void WigglePainter::ForEachTime(int increment, auto visit) const
{
    increment = std::max(increment, 1);
    const float endTime = static_cast<float>(m_traces.SamplesPerTrace()) * m_traces.SampleInterval();
    const double spacing = static_cast<double>(increment) / m_traces.SampleInterval() * m_pixelsPerSample;
    const double stride = spacing > 0 ? std::ceil(1 / spacing) : std::numeric_limits<double>::infinity();
    for (double count = 0; count * increment <= endTime; count += stride) {
        // Rounding must not lift a line that falls just on a row.
        const int row = truncate_to(static_cast<float>(count * spacing));
        if (row > m_plotHeight)
            return;
        visit(truncate_to<qint64>(count * increment), PictureMargin + row);
    }
}

void WigglePainter::DrawTimeLines(QPainter& painter) const
{
    ForEachTime(m_display.timeLineIncrement, [&](qint64, int row) {
        painter.drawLine(PictureMargin, row, PictureMargin + m_plotWidth, row);
    });
}

void WigglePainter::DrawTimeLabels(QPainter& painter) const
{
    const QFontMetrics font = painter.fontMetrics();
    const int gap = font.horizontalAdvance('1');
    ForEachTime(m_display.timeLabelIncrement, [&](qint64 time, int row) {
        const QString text = QString::number(time);
        const int baseline = row - font.height() / 2 + font.ascent();
        painter.drawText(PictureMargin - gap - font.horizontalAdvance(text), baseline, text);
        painter.drawText(PictureMargin + m_plotWidth + gap, baseline, text);
    });
}

void WigglePainter::DrawFirstTraceLabel(QPainter& painter) const
{
    const QFontMetrics font = painter.fontMetrics();
    const QString text = QString::number(m_labels.front().Primary);
    painter.drawText(ZeroColumn(0) - font.horizontalAdvance(text) / 2, font.height(), text);
}

/// The values of the outer traces are written wherever they occur, the others where there is room.
void WigglePainter::DrawTraceLabels(QPainter& painter) const
{
    const auto widthOf = [&](int value) {
        return painter.fontMetrics().horizontalAdvance(QString::number(value));
    };
    const int count = static_cast<int>(m_labels.size());
    const int lastLeft = ZeroColumn(count - 1) - m_pad - widthOf(m_labels.back().Secondary);

    int previousColumn = 0;
    for (int place = 0; place < count; ++place) {
        const int value = m_labels[place].Secondary;
        const int column = ZeroColumn(place);
        bool isDrawn = value == m_labels.front().Secondary || value == m_labels.back().Secondary;
        if (!isDrawn && place % std::max(m_display.secondaryLabelIncrement, 1) == 0) {
            isDrawn = column - widthOf(value) > previousColumn && column < lastLeft;
            previousColumn = column;
        }
        if (isDrawn)
            painter.drawText(column - widthOf(value) / 2, TraceLabelBaseline, QString::number(value));
    }
}

} // namespace

QImage DrawWigglePicture(const TraceSource& traces, const TraceDisplayParameters& display)
{
    return WigglePainter(traces, display).Paint();
}
