/*
 * Finds the time window of a trace by blending the windows of the functions around it, each cut
 * from its rectangle at the trace's offset. It also replaces or adds a function's corners and
 * writes the result.
 */
#include "voklib/geometry/WindowDefinition.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t CornerCount = 4;
/// Milliseconds. Keeps a time that lies on a sample from being truncated to the sample before.
constexpr float TimeNudge = 0.0001F;

CardKind WindowKind()
{
    return {
        .Type = AuxiliaryType::Window,
        .HeaderText = "24 KAJ 3.0 Window Definition File",
        .HeaderWord = "Window Definition",
        .OpenError = "cannot open window definition file %1: %2",
        .WrongKindError = "%1 is not an rectangle window definition file.  The file will not be loaded.",
        .XAxis = OffsetAxis,
        .YAxis = TwoWayTimeAxis,
    };
}

} // namespace

WindowDefinition::WindowDefinition(VokConsole* console, QString fileName, CardColumnLayout layout)
    : OutlineCard(console, std::move(fileName), WindowKind(), std::move(layout), WindowShape::Rectangle)
{}

OutlineWindow WindowDefinition::WindowAtTrace(const SeismicTrace& trace) const
{
    return InterpolateWindow({trace, SortKeys(), CardType()});
}

OutlineWindow WindowDefinition::InterpolateWindow(const SeismicPick& probe) const
{
    // The weights come from the two keys of the probe alone; its offset is applied within each
    // function, before blending.
    return BlendWindows(BracketingWeights(GetFunctionIndex(), probe.Key1, probe.Key2),
                        [&](int function) { return WindowAtOffset(function, probe.Offset); });
}

OutlineWindow WindowDefinition::WindowAtOffset(int function, double offset) const
{
    const std::span<const SeismicPick> corners = FunctionRows(function);
    if (corners.size() != CornerCount)
        return {};
    // Corners and the sought offset are both folded to absolute values, so offsets of -500 and 500
    // get the same window.
    const auto folded = [](const SeismicPick& corner) {
        return QPointF(std::abs(corner.Offset), corner.Time);
    };
    const std::optional<OutlineWindow> window = CrossOutline(corners, folded, std::abs(offset));
    // The nudge goes only onto a window that was found, so that "no window" stays exactly 0 to 0.
    return window ? OutlineWindow{window->Top + TimeNudge, window->Bottom + TimeNudge} : OutlineWindow();
}

bool WindowDefinition::ReplaceFunction(std::vector<SeismicPick> corners)
{
    if (corners.empty())
        return false;
    for (SeismicPick& corner : corners)
        Adopt(corner);

    // Needs `m_rows` sorted by keys. Only the first corner's keys are looked up, so all corners
    // should share them.
    const auto [first, last] =
        std::equal_range(m_rows.begin(), m_rows.end(), corners.front(), SeismicPick::LessByKeys);
    // New rows go in at the place that keeps the order. Otherwise the row count stays: six corners
    // given for four rows replace four, and two given replace the first two.
    if (first == last)
        m_rows.insert(first, corners.begin(), corners.end());
    else
        std::copy_n(corners.begin(), std::min(std::ssize(corners), last - first), first);
    return FinishPickEdit();
}
