// The settings of the window that shows, while a job runs, the trace at one channel of every record: the
// near-offset group.
#pragma once

#include "steps/display/SbDisplayStep.h"

class SbRealTimeNearTrace : public SbDisplayStep
{
public:
    static const StepInfo Info;

    SbRealTimeNearTrace();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
};
