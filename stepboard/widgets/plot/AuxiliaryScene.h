// The base of the plots of a card's picks. It shows the current function as dots in one image, inside a frame
// with a grid and numbers, and reports what the mouse does there. A plot is not redrawn: make a new one.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "widgets/plot/DisplayScene.h"

#include <functional>

class AuxiliaryScene : public DisplayScene
{
    Q_OBJECT

Q_SIGNALS:
    void mouseOverInfo(const QString& text);
    /// The horizontal value is the pick's Offset and the vertical one its Time. A pick outside the frame is
    /// not Valid.
    void mousePressInfo(const SeismicPick& pick);
    void mouseReleaseInfo(const SeismicPick& pick);

protected:
    /// Where a pick is drawn; nothing for one that is not.
    using Placement = std::function<std::optional<QPointF>(const SeismicPick&)>;

    /// The size is the settings' PlotWidth and PlotHeight. The card must last while the plot is in a view.
    AuxiliaryScene(const KajCardData& card, const SeismicDisplaySettings& settings, ValueRange x,
                   ValueRange y, PlotFrame::Direction yGrows, QObject* parent);

    /// The dots, the grid and the numbers.
    void DrawPicks(VokConsole* console, const Placement& place, PlotFrame::Notation yNotation = {});

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRgb ValidityColor(const SeismicPick& pick) const;
    SeismicPick PickAt(QPointF scenePosition) const;
    void ShowPickMenu(const SeismicPick& pick, QPoint screenPosition) const;

    const KajCardData& m_card;
};
