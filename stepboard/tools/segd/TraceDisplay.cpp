/*
 * Passes a record to the base image as a trace source, after capping the trace range.
 */
#include "tools/segd/TraceDisplay.h"

#include <algorithm>

TraceDisplay::TraceDisplay(QWidget* parent, const SeismicRecord& record,
                           const TraceDisplayParameters& display)
    : SegyImage(parent, TraceSource(record), HeldToRecord(display, record))
{}

TraceDisplayParameters TraceDisplay::HeldToRecord(TraceDisplayParameters display, const SeismicRecord& record)
{
    // Only the upper end is held: with 120 traces, 50 to 200 becomes 50 to 120.
    display.firstTrace = std::min(display.firstTrace, record.TraceCount());
    display.lastTrace = std::min(display.lastTrace, record.TraceCount());
    return display;
}
