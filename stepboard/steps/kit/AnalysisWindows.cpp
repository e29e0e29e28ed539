/*
 * Lays out the analysis windows of one line and derives those of every other line from them.
 * Initialize checks the grid and fills the windows of the first line; Find then matches a line and
 * a location against that single list and shifts the window's number by the lines that come
 * before. NumberByArrival keeps a second numbering, in a map that Initialize empties, so
 * Initialize has to come first.
 */
#include "steps/kit/AnalysisWindows.h"

#include "engine/SbProcessingStep.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <limits>

using numerics::truncate_to;

bool AnalysisWindows::Initialize(SbProcessingStep& step, const AnalysisGrid& grid)
{
    // Written as `value >= least`, so that a NaN is refused as well.
    const auto atLeast = [&](const char* name, double value, const char* leastName, double least) {
        return value >= least || step.Refuse(QString("%1 must be at least %2, at %3, not %4")
                                                 .arg(name, leastName)
                                                 .arg(least)
                                                 .arg(value));
    };
    const AnalysisGridRows& rows = grid.Rows;
    if (!step.IsPositive(rows.LineIncrement, grid.LineIncrement) ||
        !atLeast(rows.LastLine, grid.LastLine, rows.FirstLine, grid.FirstLine) ||
        !step.IsPositive(rows.LocationIncrement, grid.LocationIncrement) ||
        !atLeast(rows.LastLocation, grid.LastLocation, rows.FirstLocation, grid.FirstLocation) ||
        !step.IsAtLeast(rows.LocationsPerAnalysis, grid.LocationsPerAnalysis, 0))
        return false;

    // The second bound keeps the last number on the last line within an int: with 3000 lines,
    // 2147483647 / 3000 allows 715827 windows on each.
    constexpr qint64 mostOnALine = 1'000'000;
    const qint64 lines = (qint64{grid.LastLine} - grid.FirstLine) / grid.LineIncrement + 1;
    const qint64 most = std::min(mostOnALine, std::numeric_limits<int>::max() / lines);
    const int reach = grid.LocationsPerAnalysis / 2;

    m_grid = grid;
    m_firstLine.clear();
    m_arrivals.clear();
    // A float centre stops growing once the increment is too small against it, as 16777216 + 0.5
    // is 16777216 again. The check on `number` is what ends the loop then.
    for (float centre = grid.FirstLocation; centre <= grid.LastLocation; centre += grid.LocationIncrement) {
        const int number = static_cast<int>(m_firstLine.size()) + 1;
        if (number > most)
            return step.Refuse(QString("the ranges of lines and locations give too many analysis windows: "
                                       "%1 %2 to %3 %4 in steps of %5 %6, on the lines from %7 %8 to %9 %10, "
                                       "give more than %11")
                                   .arg(rows.FirstLocation)
                                   .arg(grid.FirstLocation)
                                   .arg(rows.LastLocation)
                                   .arg(grid.LastLocation)
                                   .arg(rows.LocationIncrement)
                                   .arg(grid.LocationIncrement)
                                   .arg(rows.FirstLine)
                                   .arg(grid.FirstLine)
                                   .arg(rows.LastLine)
                                   .arg(grid.LastLine)
                                   .arg(most));
        // With 5 locations per analysis the reach is 2, so centre 100 gives 98 to 102.
        m_firstLine.push_back({number, truncate_to(centre - static_cast<float>(reach)),
                               truncate_to(centre + static_cast<float>(reach))});
    }
    return true;
}

std::optional<AnalysisLocation> AnalysisWindows::Find(float line, float location) const
{
    const qint64 pastFirst = qint64{truncate_to(line)} - m_grid.FirstLine;
    if (pastFirst < 0 || truncate_to(line) > m_grid.LastLine || pastFirst % m_grid.LineIncrement != 0)
        return std::nullopt;

    // The centres rise, so the highest locations are in order and can be searched. With windows 8
    // to 12 and 18 to 22, location 12.7 finds the first; 15 finds the second, whose lowest
    // location lies beyond it, so 15 is in no window.
    const auto found =
        std::ranges::lower_bound(m_firstLine, truncate_to(location), {}, &AnalysisLocation::Highest);
    if (found == m_firstLine.end() || found->Lowest > truncate_to(location))
        return std::nullopt;

    AnalysisLocation window = *found;
    // With 40 windows on a line, window 5 of the third analysed line is 2 * 40 + 5 = 85.
    window.Number += static_cast<int>(pastFirst / m_grid.LineIncrement * std::ssize(m_firstLine));
    return window;
}

int AnalysisWindows::NumberByArrival(const AnalysisLocation& window)
{
    // A window seen before keeps its number: arrivals 7, 3, 7 give 1, 2, 1.
    return m_arrivals.try_emplace(window.Number, static_cast<int>(m_arrivals.size()) + 1).first->second;
}
