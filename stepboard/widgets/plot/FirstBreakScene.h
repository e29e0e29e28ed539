// The plot of first-break picks: time, growing upwards, against offset. The settings may limit both axes and
// fold the offsets to one side.
#pragma once

#include "widgets/plot/AuxiliaryScene.h"

class FirstBreakScene : public AuxiliaryScene
{
public:
    FirstBreakScene(VokConsole* console, const KajCardData& card, const SeismicDisplaySettings& settings,
                    QObject* parent = nullptr);

    /// Adds a straight line, labelled with its intercept and velocity. `first` has the slope in Key1, the
    /// intercept in Key2 and the velocity in Attribute. The line runs from its offset to 0 if that is
    /// negative, else from 0 to the offset of `second`.
    void on_SlopeIntercept(const SeismicPick& first, const SeismicPick& second);

private:
    bool InXRange(double offset) const;
    bool InYRange(double time) const;
};
