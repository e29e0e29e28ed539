// Stacks each source gather into one trace, with the gather's mean offset.
#pragma once

#include "steps/stack/SbStack.h"

class SbStackShot : public SbStack
{
public:
    static const StepInfo Info;

    SbStackShot() : SbStack(Info) {}

private:
    void DescribeStack(SeismicData& output) const override;
    void SetOrderHeaders(TraceHeaderValues& header, const StackedTraces& stacked) const override;
};
