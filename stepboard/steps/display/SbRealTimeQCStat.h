// The settings of a map of the signal-to-noise ratios that three headers carry, by field file and channel.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeQCStat : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeQCStat();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
};
