// The card of time windows. Each function has four corners in the plane of absolute offset and time.
#pragma once

#include "voklib/cards/Outline.h"
#include "voklib/geometry/OutlineCard.h"

class SeismicTrace;

class WindowDefinition : public OutlineCard
{
public:
    WindowDefinition(VokConsole* console, QString fileName,
                     CardColumnLayout layout = CardColumnLayout().SetWindowDefaults());

    /// Interpolated along the line, in any survey. 0 to 0 stands for no window.
    OutlineWindow WindowAtTrace(const SeismicTrace& trace) const;
    OutlineWindow InterpolateWindow(const SeismicPick& probe) const;
    /// 0 to 0 outside the corners' offsets, and for a function that has not four corners.
    OutlineWindow WindowAtOffset(int function, double offset) const;

    /// Replaces, one for one, the corners of the function with the keys of the first of `corners`, or adds
    /// that function. Writes the file.
    bool ReplaceFunction(std::vector<SeismicPick> corners);
};
