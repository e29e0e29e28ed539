// The settings of a line plot of the signal-to-noise ratios that three headers carry along the field files,
// with a running average, median or mode over a window of records.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeQCStatLinePlot : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeQCStatLinePlot();

    /// Relative to the survey folder; empty when none is named.
    QString GetMapFileName() const override { return AbsolutePath(ProjectFolder::Survey, MapFileName); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
