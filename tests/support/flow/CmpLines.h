// A 3-D volume that arrives one CMP line a record, with locations left out.
#pragma once

#include "support/flow/TestData.h"

#include <functional>

/// Lines 1 to `lines`, locations 10 to 10 + `locations` - 1; every sample of line l, location c is
/// 100 l + c. A location for which `missing` holds has no trace.
inline TestData CmpLines(int lines, int locations,
                         const std::function<bool(int line, int location)>& missing = {})
{
    TestData data =
        MakeGathers({.Records = lines, .Traces = locations, .Samples = 8}, [](auto&, double) { return 0; });
    for (int line = 1; line <= lines; ++line) {
        SeismicRecord& record = data.Records[line - 1];
        for (int location = 10; location < 10 + locations; ++location) {
            SeismicTrace& trace = record[location - 10];
            trace.Header.CmpLine = float(line);
            trace.Header.CmpLocation = trace.Header.Cmp = float(location);
            trace.Header.UserDefined1 = float(100 * line + location);
            for (double& sample : trace.Samples())
                sample = 100 * line + location;
        }
        record.RemoveTracesIf([&](const SeismicTrace& trace) {
            return missing && missing(int(trace.Header.CmpLine), int(trace.Header.CmpLocation));
        });
    }
    data.UpdateDescription();
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.RangeLimits[0] = {
        .Limited = true, .Minimum = 1, .Maximum = double(lines), .Increment = 1};
    data.Description.RangeLimits[1] = {
        .Limited = true, .Minimum = 10, .Maximum = 9.0 + locations, .Increment = 1};
    return data;
}
