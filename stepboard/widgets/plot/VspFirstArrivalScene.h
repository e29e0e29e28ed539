// The plot of VSP first arrivals: receiver depth, growing downwards, against time.
#pragma once

#include "widgets/plot/AuxiliaryScene.h"

class VspFirstArrivalScene : public AuxiliaryScene
{
public:
    VspFirstArrivalScene(VokConsole* console, const KajCardData& card, const SeismicDisplaySettings& settings,
                         QObject* parent = nullptr)
        : AuxiliaryScene(card, settings, card.XAxisLimits(), card.YAxisLimits(), PlotFrame::Direction::Down,
                         parent)
    {
        DrawPicks(console, [](const SeismicPick& pick) { return QPointF(pick.X(), pick.Y()); }, {'f', 1});
    }
};
