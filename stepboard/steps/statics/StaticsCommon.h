// What the statics steps share among themselves.
#pragma once

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <QString>

#include <cmath>

/// For a card that a step writes, when the folder of its file is missing. "%1" is the card step's name.
inline constexpr const char* NoDirectory = "Output directory for %1 does not exist.  Correct and resubmit.";

/// How far from a crooked line's definition a position may lie.
inline constexpr float LargestDistanceFromLine = 100000;

/// The cell of a grid line or location, counted from the first: rounded down, so that positions before the
/// first keep cells of their own.
inline int CellOf(double fromFirst) { return numerics::truncate_to(std::floor(fromFirst)); }

/// The sample nearest to a time, ms.
inline int RoundedSamples(float milliseconds, float interval)
{
    return numerics::truncate_to(milliseconds / interval + 0.5F);
}

/// The correlation window of the residual statics, WindowStart to WindowStop, ms, in their order in the flow.
inline void DescribeCorrelationWindow(ParameterTable& table, float& start, float& stop)
{
    table.Add("WindowStart", start, "start of the correlation window, ms").InTrace();
    table.Add("WindowStop", stop, "end of the correlation window, ms")
        .Samples()
        .Above("WindowStart")
        .Otherwise(stop > start ? QString()
                                : QString("Invalid start and stop times: WindowStop must be above "
                                          "WindowStart, %1, not %2")
                                      .arg(start)
                                      .arg(stop))
        .Needs("at least one sample interval after WindowStart, within the trace");
}

/// Why the correlation window from `start` to `stop` ms, `samples` long on a record's traces starting at
/// `traceStart` ms, does not serve: it holds no sample interval within the trace (`reach` in words), or
/// another count of samples than the `earlier` records' windows held (none before the first record).
/// Empty when it serves.
inline QString CorrelationWindowObjection(float start, float stop, int samples, const QString& reach,
                                          int record, float traceStart, int earlier)
{
    if (samples <= 0)
        return QString("Invalid start and stop times: the window from WindowStart %1 to WindowStop %2 ms "
                       "holds no sample interval within the trace, %3")
            .arg(start)
            .arg(stop)
            .arg(reach);
    if (earlier > 0 && samples != earlier)
        return QString("the window from WindowStart %1 to WindowStop %2 ms holds %3 samples of the traces of "
                       "record %4, which start at %5 ms, and %6 of those before")
            .arg(start)
            .arg(stop)
            .arg(samples)
            .arg(record)
            .arg(static_cast<double>(traceStart))
            .arg(earlier);
    return {};
}
