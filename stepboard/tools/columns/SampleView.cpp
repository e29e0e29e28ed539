/*
 * Shows fixed-column text with a ruler strip above it and two marker lines across both. Ruler and
 * markers are children of one overlay, which PlaceOverlay lays out from the font, the scroll
 * position and the viewport after each move, resize or scroll.
 */
#include "tools/columns/SampleView.h"

#include "numerics/CheckedConversion.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr QSize LeastSize(880, 257);
constexpr int RulerHeight = 20;
constexpr int MarkerWidth = 2;

QFont SampleFont()
{
    QFont font("Courier", 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Ligatures and kerning would move characters out of their columns.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

// The overlay must be made first, as the ruler and MakeMarker use it as parent.
SampleView::SampleView(const QString& ruler, QWidget* parent)
    : QPlainTextEdit(parent), m_overlay(new QWidget(this)), m_ruler(new QLabel(ruler, m_overlay)),
      m_startMarker(MakeMarker("StartColumn")), m_stopMarker(MakeMarker("StopColumn"))
{
    // Comes before the tab distance and the ruler's font, which are taken from it.
    setFont(SampleFont());
    setMinimumSize(LeastSize);
    setLineWrapMode(NoWrap);
    setTabStopDistance(CharacterWidth());
    setTabChangesFocus(true);
    setViewportMargins(0, RulerHeight, 0, 0);
    // Clicks and selection must reach the text beneath.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ruler->setObjectName("Columns");
    m_ruler->setFont(font());
}

void SampleView::MoveMarkers(int firstColumn, int lastColumn)
{
    m_marked = {std::max(firstColumn, 1), lastColumn};
    PlaceOverlay();
}

void SampleView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    PlaceOverlay();
}

void SampleView::scrollContentsBy(int right, int down)
{
    QPlainTextEdit::scrollContentsBy(right, down);
    PlaceOverlay();
}

double SampleView::CharacterWidth() const { return QFontMetricsF(font()).horizontalAdvance('0'); }

int SampleView::EdgeAfter(double columns) const
{
    const double pixel =
        document()->documentMargin() + columns * CharacterWidth() - horizontalScrollBar()->value();
    // Clamped before rounding, so that a huge column number cannot overflow an int.
    return numerics::round_to(std::clamp<double>(pixel, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

QFrame* SampleView::MakeMarker(const QString& name)
{
    auto* const marker = new QFrame(m_overlay);
    marker->setObjectName(name);
    marker->setFrameShape(QFrame::VLine);
    marker->hide();
    return marker;
}

void SampleView::PlaceOverlay()
{
    m_overlay->setGeometry(viewport()->geometry().adjusted(0, -RulerHeight, 0, 0));
    m_ruler->setGeometry(EdgeAfter(0), 0, m_ruler->sizeHint().width(), RulerHeight);
    // The markers stay hidden until the first MoveMarkers.
    if (!m_marked)
        return;

    const auto place = [this](QFrame& marker, int columnsBefore) {
        marker.setGeometry(EdgeAfter(columnsBefore) - MarkerWidth / 2, 0, MarkerWidth, m_overlay->height());
        marker.show();
    };
    // Columns 5 to 8 put the lines after 4 and after 8 columns, so they enclose the field.
    place(*m_startMarker, m_marked->first - 1);
    place(*m_stopMarker, m_marked->second);
}
