/*
 * Supplies the receiver line and location as section keys for the output; the summing and the
 * header values come from SbStack.
 */
#include "steps/stack/SbStackReceiver.h"

#include "steps/kit/StackedOutput.h"

const StepInfo SbStackReceiver::Info{
    .Code = 1708,
    .Title = "Receiver Order Stack",
    .Help = "StackingSummingSteps.html#ReceiverOrderStack",
    .Summary = "Stacks each receiver gather into one trace.",
    .MultiThread = true,
};

void SbStackReceiver::DescribeStack(SeismicData& output) const
{
    DescribeAsStack(output, SectionKeys(TraceHeaderKey::ReceiverLine, TraceHeaderKey::ReceiverLocation));
}
