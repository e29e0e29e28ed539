// Draws traces as wiggles with their positive lobes filled, with time lines, times and header values. It
// needs fonts, and so a QGuiApplication, but no window:
//
//     DrawWigglePicture(record, {.horizontalScale = 16, .verticalScale = 3}).save("shot.png");
#pragma once

#include "tools/segy/TraceDisplayParameters.h"
#include "tools/segy/TraceSource.h"

#include <QImage>

/// A painter reaches no further. Traces and times that would lie beyond it are left out.
inline constexpr int LongestPictureSide = 32767;
/// Around the traces, for the labels.
inline constexpr int PictureMargin = 48;

/// Black on white, one bit a pixel. The size follows from the scales. Null when there is nothing to draw.
QImage DrawWigglePicture(const TraceSource& traces, const TraceDisplayParameters& display);
