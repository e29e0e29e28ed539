// The settings of a wiggle picture.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <algorithm>
#include <limits>

/// A header value that can be written over the traces.
struct TraceLabelKey
{
    const char* Name;
    TraceHeaderKey Field;
};

/// A label key is a position in this list.
inline constexpr TraceLabelKey TraceLabelKeys[] = {
    {"CMP Line", TraceHeaderKey::CmpLine},
    {"CMP Location", TraceHeaderKey::Cmp},
    {"Inline", TraceHeaderKey::CmpLine},
    {"Crossline", TraceHeaderKey::CmpLocation},
    {"Offset", TraceHeaderKey::Offset},
    {"Shot Line", TraceHeaderKey::SourceLine},
    {"Shot Location", TraceHeaderKey::SourceLocation},
    {"Receiver Line", TraceHeaderKey::ReceiverLine},
    {"Receiver Location", TraceHeaderKey::ReceiverLocation},
    {"Field File", TraceHeaderKey::FieldFile},
    {"Channel", TraceHeaderKey::Channel},
};

/// The first label key that shows the field; for any other field, one that shows 0.
constexpr int LabelKeyOf(TraceHeaderKey field)
{
    const auto found = std::ranges::find(TraceLabelKeys, field, &TraceLabelKey::Field);
    return static_cast<int>(found - TraceLabelKeys);
}

struct TraceDisplayParameters
{
    enum class Normalisation { ByValue = 0, ByTracePeak = 1 };

    /// The largest deflection, and the room beside the outer traces, in trace spacings.
    float excursion = 2;
    bool reversePolarity = false;
    double gainDb = 0;
    double normalisationValue = 1; ///< The sample that has the full deflection, with ByValue.
    Normalisation normalisationMode = Normalisation::ByTracePeak;
    double horizontalScale = 12; ///< Traces per inch.
    double verticalScale = 5;    ///< Inches per second.

    int primaryLabelKey = LabelKeyOf(TraceHeaderKey::FieldFile); ///< Written over the first trace only.
    int secondaryLabelKey = LabelKeyOf(TraceHeaderKey::Channel);
    int primaryLabelIncrement = 10;  ///< The analysers offer it, but it changes no picture.
    int secondaryLabelIncrement = 2; ///< In traces.
    int timeLabelIncrement = 500;    ///< In milliseconds.
    int timeLineIncrement = 500;

    double dpiX = 96;
    double dpiY = 96;
    int firstTrace = 1;
    int lastTrace = std::numeric_limits<int>::max(); ///< Held to the traces that there are.
};
