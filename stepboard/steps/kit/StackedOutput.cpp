#include "steps/kit/StackedOutput.h"

SeismicData& DescribeAsStack(SeismicData& output, const DataSortKeys& sortKeys, DatasetKind kind)
{
    output.Kind = kind;
    output.SortKeys = sortKeys;
    output.TracesPerRecord = 1;
    output.CheckFileSamples(output.SamplesPerTrace);
    output.CopyHeaderKeys(TraceHeaderKeyMap(output.HeaderKeys));
    return output;
}
