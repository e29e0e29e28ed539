/*
 * Sets up the live trace-header map: the description of the step, the values a new step starts
 * with, and the names of the settings it stores.
 */
#include "steps/display/SbRealTimeTraceAttribute.h"

const StepInfo SbRealTimeTraceAttribute::Info{
    .Code = 411,
    .Title = "Real Time Trace Header Map",
    .Help = "realtimetraceattributedisplay.html",
    .Summary = "Maps one trace-header value of every trace over two others, as the traces pass.",
};

// The base constructor runs first, so the values set here replace whatever it gave the same
// fields.
SbRealTimeTraceAttribute::SbRealTimeTraceAttribute() : SbRealTimeAttribute(Info)
{
    DisplayCategory = 2;
    DisplayKind = 10;
    AttributeHeader = 40;
    HorizontalAxisKey = 1;
    VerticalAxisKey = 2;
    ItsReferenceSystem = 1;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    VerticalScale = HorizontalScale = 10;
}

std::span<const char* const> SbRealTimeTraceAttribute::StoredSettings() const
{
    // The returned span refers to this array without owning it, so the array has to be static to
    // outlive the call.
    static constexpr const char* stored[] = {
        "AttributeHeader",       "AddDisplayTab",       "UniqueTabName",         "HorizontalAxisKey",
        "VerticalAxisKey",       "ItsReferenceSystem",  "ItsScaleType",          "VerticalPixels",
        "HorizontalPixels",      "VerticalScale",       "HorizontalScale",       "Title",
        "AttributeLabel",        "ColorScaleName",      "HorizontalMinimum",     "HorizontalMaximum",
        "VerticalMinimum",       "VerticalMaximum",     "SetHorizontalManually", "SetVerticalManually",
        "SetHorizontalFromFile", "SetVerticalFromFile", "MapFileName",
    };
    return stored;
}
