/*
 * Describes the parameters of up to three analysis windows, checks them against the input data,
 * and finds each window's samples on a trace. InitializeWindows collects the numbers of the
 * windows in use in m_active, and RegisterOutputHeaders walks that list, so it declares nothing
 * unless initialization came first. Place works on one window and one trace and changes no state.
 * Windows are numbered from 0 in the code and from 1 in parameter names and messages.
 */
#include "steps/quality/WindowAnalysis.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>

void SbWindowAnalysis::DescribeChoices(ParameterTable& table)
{
    table.Add("UseWindowOne", UseWindow[0], "window 1 in use");
    table.Add("UseWindowTwo", UseWindow[1], "window 2 in use");
    table.Add("UseWindowThree", UseWindow[2], "window 3 in use");
    table.Add("AnalysisType", AnalysisType, "0 each trace on its own, 1 the whole record at once")
        .OneOf({Analysis::SingleChannel, Analysis::MultiChannel});
    // No range is set here; InitializeWindows warns about a code outside 0 to 5 but does not
    // refuse it.
    table.Add("AttributeType", AttributeType, "the measure; see the list of measures");
    table.Add("Bypass", Bypass, "leave the step out of the job");
}

void SbWindowAnalysis::DescribeWindows(ParameterTable& table)
{
    for (int number = 0; number < WindowCount; ++number) {
        AnalysisWindow& window = Windows[number];
        const bool used = UseWindow[number];
        const auto name = [number](const char* stem) { return QString("%1-%2").arg(stem).arg(number + 1); };
        // Must keep the order of UseWindow, as the window's number picks the switch that the
        // condition text names.
        static const char* const switches[] = {"UseWindowOne", "UseWindowTwo", "UseWindowThree"};
        const QString inUse = QString("with %1 on").arg(switches[number]);
        table.Add(name("OutputHeaderField"), window.OutputHeaderField, "header key that receives the result")
            .WrittenIf(used)
            .Key()
            .CheckedIf(used, inUse);
        // A window that holds no sample of the trace measures nothing, and leaves every header as it was.
        table.Add(name("StartTime"), window.StartTime, "start of the window, ms on the trace's axis")
            .WrittenIf(used)
            .InTrace()
            .CheckedIf(used, inUse)
            .Needs("without ApplyLMO, a window that ends after the trace's first sample");
        table.Add(name("WindowLength"), window.WindowLength, "length of the window, ms")
            .WrittenIf(used)
            .Above(0)
            .Samples()
            .CheckedIf(used, inUse)
            .Needs("at least one sample interval");
        table.Add(name("ApplyLMO"), window.ApplyLMO, "delay the start by a linear moveout").WrittenIf(used);
        // The velocity counts only while the moveout is on, so a zero left in a window without
        // moveout is not checked.
        table.Add(name("Velocity"), window.Velocity, "moveout velocity, offset units per second")
            .WrittenIf(used)
            .Above(0)
            .CheckedIf(used && window.ApplyLMO,
                       QString("with %1 and %2 on").arg(switches[number], name("ApplyLMO")));
        table.Add(name("LimitOffset"), window.LimitOffset, "measure only traces in the offset range")
            .WrittenIf(used);
        table.Add(name("MinOffset"), window.MinOffset, "least offset measured").WrittenIf(used);
        table.Add(name("MaxOffset"), window.MaxOffset, "largest offset measured")
            .WrittenIf(used)
            .AtLeast(name("MinOffset"))
            .CheckedIf(used && window.LimitOffset,
                       QString("with %1 and %2 on").arg(switches[number], name("LimitOffset")));
        table.Add(name("UseAbsolute"), window.UseAbsolute, "compare the offset's magnitude with the range")
            .WrittenIf(used);
    }
}

bool SbWindowAnalysis::InitializeWindows()
{
    // Both analyses list six measures, and give 0 for any other code.
    if (!IsCopy() && (AttributeType < 0 || AttributeType > 5))
        Console()->Warning(
            QString("AttributeType %1 is no measure's code: every value is 0").arg(AttributeType));
    // Emptied first so that a second call does not list a window twice.
    m_active.clear();
    for (int number = 0; number < WindowCount; ++number) {
        if (!UseWindow[number])
            continue;
        const AnalysisWindow& window = Windows[number];
        const TraceAxis axis = TraceAxis::Of(InputData());
        // The length in whole samples is what counts: at a 4 ms interval 1000 ms gives 250 samples
        // and 3 ms gives 0.
        if (!HoldsSamples(QString("WindowLength-%1").arg(number + 1), window.WindowLength,
                          numerics::truncate_to(window.WindowLength / axis.Interval)))
            return false;
        // Only a window without moveout can be judged here, because a moveout shifts the start by
        // an amount that depends on each trace's offset; Place settles that case. For a trace
        // starting at 0 ms, a start of -500 and a length of 500 end exactly at the first sample
        // and are refused.
        if (!window.ApplyLMO && window.StartTime + window.WindowLength <= axis.Start)
            return Refuse(
                QString("the window from StartTime-%1 %2 ms, of WindowLength-%1 %3 ms, ends before the "
                        "trace, %4")
                    .arg(number + 1)
                    .arg(static_cast<double>(window.StartTime))
                    .arg(static_cast<double>(window.WindowLength))
                    .arg(axis.ReachText()));
        m_active.push_back(number);
    }
    return true;
}

void SbWindowAnalysis::RegisterOutputHeaders()
{
    for (const int number : m_active)
        Output().Dataset->HeaderKeys.DeclareAddedKey(
            static_cast<TraceHeaderKey>(Windows[number].OutputHeaderField));
}

// The moveout delays the start by 1000 h / v milliseconds. A window is cut to the trace at both ends.
std::optional<TimeWindow> SbWindowAnalysis::Place(const AnalysisWindow& window,
                                                  const SeismicTrace& trace) const
{
    const float offset = trace.Header.Offset;
    if (window.LimitOffset) {
        // An offset of -1500 lies in the range 1000 to 2000 only with UseAbsolute on.
        const float compared = window.UseAbsolute ? std::abs(offset) : offset;
        // Both limits are included, and the negated test also leaves out a trace whose offset is
        // not a number.
        if (!(window.MinOffset <= compared && compared <= window.MaxOffset))
            return std::nullopt;
    }
    // The window's start is a time on the trace's own axis; its moveout is a delay.
    const TraceAxis axis = TraceAxis::Of(trace);
    const float interval = axis.Interval;
    double start = axis.Position(window.StartTime);
    // The moveout time is in milliseconds, so it is divided by the interval before it is added to
    // a position in samples: offset 1000 at velocity 2000 is 500 ms, or 125 samples at 4 ms.
    if (window.ApplyLMO)
        start += static_cast<double>(LinearMoveoutTime(offset, window.Velocity) / interval);
    const int first = numerics::truncate_to(start);
    const int length = numerics::truncate_to(window.WindowLength / interval);
    const TimeWindow placed = TimeWindow::CutToTrace(first, std::max(length, 0), axis.Samples);
    // A window cut down to nothing is returned as no window, so a caller never gets an empty one.
    if (placed.Length < 1)
        return std::nullopt;
    return placed;
}
