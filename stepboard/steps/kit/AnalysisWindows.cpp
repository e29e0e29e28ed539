#include "steps/kit/AnalysisWindows.h"

#include "engine/SbProcessingStep.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <limits>

using numerics::truncate_to;

bool AnalysisWindows::Initialize(SbProcessingStep& step, const AnalysisGrid& grid)
{
    if (!step.IsPositive("the line increment", grid.LineIncrement) ||
        !step.IsAtLeast("the last line", grid.LastLine, grid.FirstLine) ||
        !step.IsPositive("the location increment", grid.LocationIncrement) ||
        !step.IsAtLeast("the last location", grid.LastLocation, grid.FirstLocation) ||
        !step.IsAtLeast("the number of locations per analysis", grid.LocationsPerAnalysis, 0))
        return false;

    constexpr qint64 mostOnALine = 1'000'000;
    const qint64 lines = (qint64{grid.LastLine} - grid.FirstLine) / grid.LineIncrement + 1;
    const qint64 most = std::min(mostOnALine, std::numeric_limits<int>::max() / lines);
    const int reach = grid.LocationsPerAnalysis / 2;

    m_grid = grid;
    m_firstLine.clear();
    m_arrivals.clear();
    for (float centre = grid.FirstLocation; centre <= grid.LastLocation; centre += grid.LocationIncrement) {
        const int number = static_cast<int>(m_firstLine.size()) + 1;
        if (number > most)
            return step.Refuse("the ranges of lines and locations give too many analysis windows");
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

    const auto found =
        std::ranges::lower_bound(m_firstLine, truncate_to(location), {}, &AnalysisLocation::Highest);
    if (found == m_firstLine.end() || found->Lowest > truncate_to(location))
        return std::nullopt;

    AnalysisLocation window = *found;
    window.Number += static_cast<int>(pastFirst / m_grid.LineIncrement * std::ssize(m_firstLine));
    return window;
}

int AnalysisWindows::NumberByArrival(const AnalysisLocation& window)
{
    return m_arrivals.try_emplace(window.Number, static_cast<int>(m_arrivals.size()) + 1).first->second;
}
