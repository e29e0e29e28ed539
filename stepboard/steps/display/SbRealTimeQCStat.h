// The settings of a map of the signal-to-noise ratios that three headers carry, by field file and channel.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeQCStat : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeQCStat();

    /// Relative to the survey folder; empty when none is named.
    QString GetMapFileName() const override { return AbsolutePath(ProjectFolder::Survey, MapFileName); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
