// The settings of a map that places every trace by two headers and colours it by a third; it saves pictures
// of itself, and its data in a map file.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeDataQC : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeDataQC();

    /// Relative to the survey folder; empty when none is named.
    QString GetMapFileName() const override { return AbsolutePath(ProjectFolder::Survey, MapFileName); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
};
