/*
 * Supplies the source line and location as section keys, and the mean offset and attributes of the
 * stacked traces as header values.
 */
#include "steps/stack/SbStackShot.h"

#include "steps/kit/StackedOutput.h"

const StepInfo SbStackShot::Info{
    .Code = 1709,
    .Title = "Source Order Stack",
    .Help = "StackingSummingSteps.html#SourceOrderStack",
    .Summary = "Stacks each source gather into one trace.",
    .MultiThread = true,
};

void SbStackShot::DescribeStack(SeismicData& output) const
{
    DescribeAsStack(output, SectionKeys(TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation));
}

void SbStackShot::SetOrderHeaders(TraceHeaderValues& header, const StackedTraces& stacked) const
{
    // Replaces the offset that SbStack has already written.
    header.Offset = stacked.MeanOffset();
    stacked.SetMeanAttributes(header);
}
