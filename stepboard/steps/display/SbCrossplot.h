// The settings of a crossplot: for each axis, a trace-header value or the seismic samples. A flow holds
// none of them, and no display link shows it.
#pragma once

#include "steps/display/SbDisplayStep.h"

class SbCrossplot : public SbDisplayStep
{
public:
    static const StepInfo Info;

    bool UseSeismicSamplesOnX = false;
    bool UseSeismicSamplesOnY = false;

    SbCrossplot() : SbDisplayStep(Info) {}

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override { return {}; }
};
