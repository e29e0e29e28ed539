// Stacks each CMP gather into one trace, with the gather's mean position and its fold. The offset header
// becomes the distance along the line.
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
