// Stacks each receiver gather into one trace, with the header of the gather's first.
#pragma once

#include "steps/stack/SbStack.h"

class SbStackReceiver : public SbStack
{
public:
    static const StepInfo Info;

    SbStackReceiver() : SbStack(Info) {}

private:
    void DescribeStack(SeismicData& output) const override;
    void SetOrderHeaders(TraceHeaderValues&, const StackedTraces&) const override {}
};
