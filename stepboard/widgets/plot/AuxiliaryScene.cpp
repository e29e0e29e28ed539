#include "widgets/plot/AuxiliaryScene.h"

#include "widgets/plot/DotImage.h"

#include <QGraphicsSceneMouseEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSize Margins{60, 60};
constexpr QSize GridCells{8, 6};
constexpr int DotSize = 3;
/// The NewPickType while the mouse makes picks of no kind.
constexpr int NoPickType = 30000;

} // namespace

AuxiliaryScene::AuxiliaryScene(const KajCardData& card, const SeismicDisplaySettings& settings, ValueRange x,
                               ValueRange y, PlotFrame::Direction yGrows, QObject* parent)
    : DisplayScene(settings, {{settings.PlotWidth, settings.PlotHeight}, Margins, x, y, yGrows}, parent),
      m_card(card)
{}

QRgb AuxiliaryScene::ValidityColor(const SeismicPick& pick) const
{
    return Settings().ColorByValidity && !pick.Valid ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
}

void AuxiliaryScene::DrawPicks(VokConsole* console, const Placement& place, PlotFrame::Notation yNotation)
{
    DotImage image(Frame().SceneSize(), console);
    if (image.IsNull())
        return;

    for (const SeismicPick& pick : m_card.CurrentRows()) {
        const std::optional<QPointF> point = place(pick);
        if (point && PlotFrame::IsPlottable({pick.X(), pick.Y()}))
            image.DrawDot(Frame().ToPixel(*point), DotSize, ValidityColor(pick));
    }
    if (!m_card.GetPicks().empty())
        image.AddTo(*this);

    Frame().DrawGrid(*this, GridCells);
    Frame().DrawXLabels(*this, GridCells.width(), {});
    Frame().DrawYLabels(*this, GridCells.height(), yNotation);
}

SeismicPick AuxiliaryScene::PickAt(QPointF scenePosition) const
{
    SeismicPick pick = SeismicPick::FromCard(m_card, AuxiliaryType{Settings().NewPickType});
    pick.Offset = static_cast<float>(PixelToX(std::trunc(scenePosition.x())));
    pick.Time = static_cast<float>(PixelToY(std::trunc(scenePosition.y())));
    pick.Valid = Frame().Contains({pick.Offset, pick.Time});
    return pick;
}

void AuxiliaryScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF value(PixelToX(event->scenePos().x()), PixelToY(event->scenePos().y()));
    const auto shown = [&](double number) {
        return Frame().Contains(value) ? QString::number(number, 'f', 2) : QString();
    };
    Q_EMIT mouseOverInfo("Offset: " + shown(value.x()) + "   " + "Time: " + shown(value.y()));
    DisplayScene::mouseMoveEvent(event);
}

void AuxiliaryScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const SeismicPick pick = PickAt(event->scenePos());
    Q_EMIT mousePressInfo(pick);
    if (event->button() == Qt::RightButton && pick.Valid && Settings().NewPickType == NoPickType)
        ShowPickMenu(pick, event->screenPos());
    DisplayScene::mousePressEvent(event);
}

void AuxiliaryScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    Q_EMIT mouseReleaseInfo(PickAt(event->scenePos()));
    DisplayScene::mouseReleaseEvent(event);
}

void AuxiliaryScene::ShowPickMenu(const SeismicPick& pick, QPoint screenPosition) const
{
    const auto isAtOrBeyond = [&](const SeismicPick& row) { return row.Offset >= pick.Offset; };
    if (std::ranges::none_of(m_card.CurrentRows(), isAtOrBeyond))
        return;

    constexpr QPoint besideCursor{8, 0};
    QMenu menu;
    menu.addAction("Display pick information");
    menu.exec(screenPosition + besideCursor);
}
