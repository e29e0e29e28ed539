// The base of the amplitude and frequency analyses: up to three time windows, each of which may follow a
// linear moveout and be kept to an offset range, measured on every trace or over the whole record, with
// each window's result in a trace header of its own.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TimeWindow.h"

#include <array>
#include <optional>

/// One of the three windows. Times are in milliseconds, the velocity in offset units per second.
struct AnalysisWindow
{
    int OutputHeaderField = 40;
    float StartTime = 0;
    float WindowLength = 1000;
    bool ApplyLMO = false;
    float Velocity = 2000;
    bool LimitOffset = false;
    float MinOffset = 0;
    float MaxOffset = 0;
    bool UseAbsolute = false;
};

class SbWindowAnalysis : public SbProcessingStep
{
public:
    enum class Analysis { SingleChannel = 0, MultiChannel = 1 };

    static constexpr int WindowCount = 3;

    std::array<bool, WindowCount> UseWindow{true, false, false};
    Analysis AnalysisType = Analysis::SingleChannel;
    int AttributeType = 0;
    std::array<AnalysisWindow, WindowCount> Windows{
        AnalysisWindow{.OutputHeaderField = 40, .StartTime = 0},
        AnalysisWindow{.OutputHeaderField = 41, .StartTime = 1000},
        AnalysisWindow{.OutputHeaderField = 42, .StartTime = 2000},
    };

    void RegisterOutputHeaders() override;

protected:
    using SbProcessingStep::SbProcessingStep;

    /// The in-use flags, the two types and the bypass flag, in the order of the flow.
    void DescribeChoices(ParameterTable& table);
    /// Nine parameters for each window, written only for a window in use.
    void DescribeWindows(ParameterTable& table);
    /// Refuses an analysis type outside the two and a moveout without a velocity; lists the windows in use.
    bool InitializeWindows();
    /// The samples of the window on this trace; none outside its offset range, or when it misses the trace.
    std::optional<TimeWindow> Place(const AnalysisWindow& window, const SeismicTrace& trace) const;

    /// The numbers, from 0, of the windows in use, in ascending order.
    std::vector<int> m_active;
};
