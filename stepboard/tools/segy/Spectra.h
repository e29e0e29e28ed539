// The plot of an amplitude spectrum, in decibels below its peak. It reads the traces once, when it is made.
#pragma once

#include "tools/segy/AmplitudePlot.h"
#include "tools/segy/AmplitudeSpectrum.h"

class Spectra : public AmplitudePlot
{
public:
    Spectra(QWidget& parent, const TraceSource& traces, const TraceWindow& window);

private:
    void DrawLevelAxis(const PlotFrame& frame, int lowestLevel);
    void DrawFrequencyAxis(const PlotFrame& frame, int highestFrequency);
    void DrawCurve(const PlotFrame& frame, const AmplitudeSpectrum& spectrum);
};
