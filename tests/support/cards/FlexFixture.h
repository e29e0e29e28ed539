// Flex locations files for the bin fold limit, written from the traces that they describe.
#pragma once

#include "support/flow/TestJob.h"
#include "voklib/geometry/FlexLocations.h"

/// One record of a flex file, by the bin that it puts a trace in.
struct FlexBin
{
    int TraceId;
    float Line;
    float HomeLocation; ///< Of the trace's own bin.
    float Location;
    float EdgeDistance = 0;
    float Offset = 0;
};

/// Gives the project a 2-D survey along the line of the standard gathers, with 25 m bins numbered from 1.
void DescribeFlexLine(TestJob& job);
/// Writes Survey/flex.dat on the project's survey. Each trace's own bin is the bin of its record's first
/// trace, where the records have their CMP line and location.
void WriteFlexFile(TestJob& job, const std::vector<FlexBin>& bins);
/// Every live trace of the job's input gets the next gather index, and a flex file with a record in its own
/// bin and one in the next location.
void FlexEveryTrace(TestJob& job);
