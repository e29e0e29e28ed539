// The settings of the window that shows the records of a job as they pass: every n-th record or the killed
// ones, drawn as wiggles or variable density, with signal and noise windows over them and pictures of the
// display saved as it goes.
#pragma once

#include "steps/display/SbDisplayStep.h"

class SbRealTimeSeismic : public SbDisplayStep
{
public:
    static const StepInfo Info;

    SbRealTimeSeismic();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
};
