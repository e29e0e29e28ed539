// The parameters of a trace display and of the pick plots.
#pragma once

#include "project/ColorPick.h"
#include "project/ProjectCodes.h"

#include <QList>

class KajProject;

class SeismicDisplaySettings
{
public:
    /// Without a project the units are metres.
    explicit SeismicDisplaySettings(const KajProject* project = nullptr);

    void SetDefaults();

    /// The application's settings store keeps the ten members below, each under its own name.
    void Save() const;
    void Load();

    int polarity = 0;
    int traceDisplayType = 0;
    int orientation = 0;
    double displayGain = 0;
    double windowLength = 500;
    int amplitudeMethod = 0;
    double horzScale = 24;
    double vertScale = 8;
    int primaryLabelIncr = 1;
    int secondaryLabelIncr = 20;

    LengthUnits Units = LengthUnits::Meters;

    /// The size of a pick plot's image in pixels. Whoever makes a plot sets it first.
    int PlotWidth = 0;
    int PlotHeight = 0;

    int NewPickType = 30000; ///< The AuxiliaryType of picks made with the mouse.
    bool ColorByValidity = false;
    bool AbsoluteOffsets = false;

    bool UseXRange = false;
    bool XRangeByMagnitude = false;
    float XRangeMinimum = 0;
    float XRangeMaximum = 1;
    bool UseYRange = false;
    float YRangeMinimum = 0;
    float YRangeMaximum = 1;

    QList<ColorPick> ColorPicks; ///< Empty for the default colour table.
    int ColorCount = 512;

private:
    const KajProject* m_project;
};
