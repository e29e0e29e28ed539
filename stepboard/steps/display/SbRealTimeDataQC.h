// The settings of a map that places every trace by two headers and colours it by a third; it saves pictures
// of itself, and its data in a map file.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeDataQC : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeDataQC();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
};
