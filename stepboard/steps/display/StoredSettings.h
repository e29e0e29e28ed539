// The runs of setting names that several display steps store in the same order, and a way to join them
// into one step's list at compile time.
#pragma once

#include "steps/display/SbDisplayStep.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace StoredSettings {

template <std::size_t... N>
constexpr std::array<const char*, (N + ...)> Join(const std::array<const char*, N>&... runs)
{
    std::array<const char*, (N + ...)> names{};
    auto next = names.begin();
    ((next = std::copy(runs.begin(), runs.end(), next)), ...);
    return names;
}

inline constexpr std::array<const char*, 2> Tab{"AddDisplayTab", "UniqueTabName"};

/// The real-time trace displays: how the traces are drawn, and then, after what some of them add, their
/// scales, colour scale and title.
inline constexpr std::array<const char*, 6> TraceDrawing{
    "TracePolarity", "TraceOrientation", "AmplitudeType", "WindowLength", "DisplayGain", "TraceExcursion"};
inline constexpr std::array<const char*, 7> TraceScales{
    "HorizontalScale",
    "VerticalScale",
    "PrimaryAnnotationIncr",
    "SecondaryAnnotationIncr",
    "TertiaryAnnotationIncr",
    "ColorScaleName",
    "Title",
};

/// The attribute maps and the receiver spread, from the location keys on.
inline constexpr std::array<const char*, 33> StationMap{
    "LineKey",
    "LocationKey",
    "EastingKey",
    "NorthingKey",
    "ElevationKey",
    "ItsAttributeType",
    "ItsReferenceSystem",
    "ItsScaleType",
    "IsExpanding",
    "VerticalPixels",
    "HorizontalPixels",
    "MapScale",
    "Title",
    "AttributeLabel",
    "ColorScaleName",
    "UseSPS",
    SbDisplayStep::SpsFileRows,
    "HorizontalMinimum",
    "HorizontalMaximum",
    "VerticalMinimum",
    "VerticalMaximum",
    "MapFileName",
    "LoadBackgroundImage",
    "UseBackgroundImage",
    "ImageFileName",
    "PixelX0",
    "PixelY0",
    "PixelWidth",
    "PixelHeight",
    "MinimumImageEasting",
    "MinimumImageNorthing",
    "GeographicImageWidth",
    "GeographicImageHeight",
};

/// The data QC map and the QC statistics maps and plots: axes, scale, labels and the horizontal range.
inline constexpr std::array<const char*, 14> MapLayout{
    "HorizontalAxisKey", "VerticalAxisKey", "ItsReferenceSystem", "ItsScaleType",      "VerticalPixels",
    "HorizontalPixels",  "VerticalScale",   "HorizontalScale",    "MapScale",          "Title",
    "AttributeLabel",    "ColorScaleName",  "HorizontalMinimum",  "HorizontalMaximum",
};
inline constexpr std::array<const char*, 2> HorizontalChoice{"SetHorizontalManually",
                                                             "SetHorizontalFromFile"};
inline constexpr std::array<const char*, 1> MapFile{"MapFileName"};

/// The QC statistics map and plots: the three signal-to-noise headers first, then the map's layout.
inline constexpr auto QcHead =
    Join(std::array<const char*, 3>{"SNAvgPowHeader", "SNAvgRMSHeader", "SNAvgAbsHeader"}, MapLayout,
         HorizontalChoice);
inline constexpr std::array<const char*, 3> PlotOptions{"PlotAverage", "PlotMedian", "PlotMode"};

} // namespace StoredSettings
