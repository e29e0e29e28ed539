// Stacks each CMP gather into one trace, with the gather's mean position and its fold. Along a line the
// offset header becomes the distance along it; in 3-D data it is 0.
#pragma once

#include "steps/stack/SbStack.h"

class SbStackCmp : public SbStack
{
public:
    static const StepInfo Info;

    SbStackCmp() : SbStack(Info) {}

    void RegisterOutputHeaders() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;

private:
    void DescribeStack(SeismicData& output) const override;
    bool GathersByBin() const override { return true; }
    void SetOrderHeaders(TraceHeaderValues& header, const StackedTraces& stacked) const override;
};
