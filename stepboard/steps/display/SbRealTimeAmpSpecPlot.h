// The settings of the amplitude spectrum plot, which follows the signal-to-noise statistics of the records
// as the QC statistics line plot does, without its moving window.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeAmpSpecPlot : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeAmpSpecPlot();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
};
