// The places at which a scan of stacks makes its panels: on every analysed line, windows of locations around
// regularly spaced centres. They are numbered from 1, line after line.
#pragma once

#include <map>
#include <optional>
#include <vector>

class SbProcessingStep;

/// The rows of the flow that give a grid, for refusals.
struct AnalysisGridRows
{
    const char* FirstLine = "FirstLine";
    const char* LastLine = "LastLine";
    const char* LineIncrement = "LineIncrement";
    const char* FirstLocation = "FirstLocation";
    const char* LastLocation = "LastLocation";
    const char* LocationIncrement = "LocationIncrement";
    const char* LocationsPerAnalysis = "LocationsPerAnalysis";
};

struct AnalysisGrid
{
    int FirstLine = 1;
    int LastLine = 1;
    int LineIncrement = 1;
    // Of the windows' centres.
    float FirstLocation = 0;
    float LastLocation = 0;
    float LocationIncrement = 0;
    int LocationsPerAnalysis = 0; ///< A window reaches half as many, rounded down, to either side.
    AnalysisGridRows Rows;
};

struct AnalysisLocation
{
    int Number = 0;
    int Lowest = 0;
    int Highest = 0;

    float Centre() const
    {
        return static_cast<float>(Lowest + (static_cast<long long>(Highest) - Lowest) / 2);
    }
};

class AnalysisWindows
{
public:
    /// What the rows of the windows' centres take beside their own ranges, as the help page shows it.
    static constexpr const char* MostWindowsNeeds =
        "with the other two, no more than 1000000 analysis windows on a line";

    /// Refuses a grid that is empty or endless.
    bool Initialize(SbProcessingStep& step, const AnalysisGrid& grid);

    /// Of windows that overlap, the first. Fractions of the line and the location are dropped.
    std::optional<AnalysisLocation> Find(float line, float location) const;
    /// Numbers the windows in the order in which data reach them. For a step that runs on one worker.
    int NumberByArrival(const AnalysisLocation& window);

private:
    AnalysisGrid m_grid;
    std::vector<AnalysisLocation> m_firstLine;
    std::map<int, int> m_arrivals;
};
