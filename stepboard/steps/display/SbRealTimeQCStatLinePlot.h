// The settings of a line plot of the signal-to-noise ratios that three headers carry along the field files,
// with a running average, median or mode over a window of records.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeQCStatLinePlot : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeQCStatLinePlot();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
};
