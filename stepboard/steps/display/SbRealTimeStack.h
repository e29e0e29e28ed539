// The settings of the window that shows the running CMP stack of the real-time stack step while a job
// runs. Only that step may feed it.
#pragma once

#include "steps/display/SbDisplayStep.h"

class SbRealTimeStack : public SbDisplayStep
{
public:
    static const StepInfo Info;
    /// The real-time CMP stack.
    static constexpr int StackCode = 1707;

    SbRealTimeStack();

    /// Only a real-time CMP stack that is not an input yet; unlike other displays, it may have several.
    bool CanConnect(const KajStep& other) const override;
    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
};
