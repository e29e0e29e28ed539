// The settings of the amplitude spectrum plot, which follows the signal-to-noise statistics of the records
// as the QC statistics line plot does, without its moving window.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeAmpSpecPlot : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeAmpSpecPlot();

    /// Relative to the survey folder; empty when none is named.
    QString GetMapFileName() const override { return AbsolutePath(ProjectFolder::Survey, MapFileName); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
