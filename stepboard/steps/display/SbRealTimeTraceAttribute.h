// A live map of one trace-header value, coloured through a colour scale, over two other header values
// that place each trace.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

class SbRealTimeTraceAttribute : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    SbRealTimeTraceAttribute();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
    bool HasMapFile() const override { return true; }
};
