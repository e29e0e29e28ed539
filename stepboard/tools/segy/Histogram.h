// The plot of the distribution of sample values. It reads the traces when it is made, and never again.
#pragma once

#include "tools/segy/AmplitudePlot.h"
#include "tools/segy/TraceSource.h"

class Histogram : public AmplitudePlot
{
public:
    Histogram(QWidget& parent, const TraceSource& traces, const TraceWindow& window);
};
