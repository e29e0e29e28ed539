/*
 * Draws a gradient through colour picks, with labels at its right, and can take picks by mouse.
 * Without a pick source the bar is a movable item; with one, a left click adds a pick both to
 * m_picks, then sorted by ColorIndex, and to m_clicked, which keeps the order of clicking so that
 * DeleteLastPick can take back the newest.
 */
#include "widgets/ColorBar.h"

#include "numerics/CheckedConversion.h"
#include "widgets/ColorScaleDescription.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>

using numerics::truncate_to;

ColorBar::ColorBar(QSizeF size, Qt::Orientation orientation, std::vector<ColorPick> picks, int numberOfColors)
    : ColorBar({}, size, orientation, std::move(picks), numberOfColors)
{
    // setFlags replaces the whole set, so ItemIgnoresTransformations from the other constructor is
    // gone and this bar scales with the view.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

ColorBar::ColorBar(PickSource nextPick, QSizeF size, Qt::Orientation orientation,
                   std::vector<ColorPick> picks, int numberOfColors)
    : m_nextPick(std::move(nextPick)), m_size(size), m_orientation(orientation), m_picks(std::move(picks)),
      m_numberOfColors(numberOfColors)
{
    setFlags(ItemIgnoresTransformations);
}

// Repeats the outer colours at both ends: picks at 10 and 200 with a `lastIndex` of 255 become 0,
// 10, 200, 255.
std::vector<ColorPick> ColorBar::PicksWithEnds(int lastIndex) const
{
    if (m_picks.empty())
        return {};
    std::vector<ColorPick> picks = {{0, 0, UndefinedFloat, m_picks.front().Color}};
    picks.insert(picks.end(), m_picks.begin(), m_picks.end());
    picks.emplace_back(static_cast<float>(m_size.width()), lastIndex, UndefinedFloat, m_picks.back().Color);
    return picks;
}

void ColorBar::SetPicks(std::vector<ColorPick> picks)
{
    m_picks = std::move(picks);
    update();
}

void ColorBar::DeleteLastPick()
{
    if (m_clicked.empty())
        return;
    // SetPicks can have dropped the pick meanwhile; it then only leaves m_clicked.
    if (const auto pick = std::ranges::find(m_picks, m_clicked.back()); pick != m_picks.end())
        m_picks.erase(pick);
    m_clicked.pop_back();
    update();
}

void ColorBar::SetLabels(const QStringList& labels)
{
    m_labels = labels;
    update();
}

void ColorBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const bool across = m_orientation == Qt::Horizontal;
    // y grows downward, so a vertical gradient starts at the bottom, where PaintLabels puts the
    // first label.
    const QPointF start = across ? QPointF() : boundingRect().bottomLeft();
    const QPointF end = across ? boundingRect().topRight() : QPointF();

    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::white);
    painter->setBrush(ColorScaleGradient(PicksWithEnds(m_numberOfColors - 1), m_numberOfColors, start, end));
    painter->drawRect(0, 0, truncate_to(BarWidth()), truncate_to(m_size.height()));
    PaintLabels(*painter);
}

void ColorBar::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mousePressEvent(event);
    if (!m_nextPick || event->button() != Qt::LeftButton)
        return;

    ColorPick pick = m_nextPick();
    pick.Pixel = static_cast<float>(event->pos().x());
    // A click at 50 on a bar 200 wide with 256 colours gives 50 / 200 * 256 = 64.
    pick.ColorIndex = truncate_to(pick.Pixel / static_cast<float>(m_size.width()) * m_numberOfColors);
    m_clicked.push_back(pick);
    m_picks.push_back(pick);
    std::ranges::stable_sort(m_picks, {}, &ColorPick::ColorIndex);
    update();
}

void ColorBar::PaintLabels(QPainter& painter) const
{
    painter.setFont(QFont("Helvetica", 9));
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = truncate_to(BarWidth() + metrics.horizontalAdvance('0'));
    for (int index = 0; index < m_labels.size(); ++index) {
        // On a height of 100, three labels stand at 100, 50 and 0, each lowered by half the font
        // height. A single one goes to the middle, which also avoids dividing by 0.
        const double rise = m_labels.size() > 1 ? static_cast<double>(index) / (m_labels.size() - 1) : 0.5;
        const QPoint baseline(left, truncate_to(m_size.height() * (1 - rise) + metrics.height() / 2));
        painter.setPen(Qt::white);
        painter.drawText(baseline + QPoint(1, 1), m_labels[index]);
        painter.setPen(Qt::black);
        painter.drawText(baseline, m_labels[index]);
    }
}
