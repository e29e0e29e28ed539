// The base of the steps that pick traces by rows of header ranges. A row has up to three keys, each with
// a range whose ends are both included; a trace belongs to the table when, for some row with a primary
// key, every key of that row is in range. A key of None leaves its level out.
#pragma once

#include "engine/SbProcessingStep.h"
#include "widgets/form/Form.h"

#include <array>

class HeaderRangeStep : public SbProcessingStep
{
public:
    /// One of a row's three keys with its range; an entry for each row.
    struct KeyRanges
    {
        std::vector<TraceHeaderKey> Keys;
        /// In double precision, as the header values that they bound.
        std::vector<double> Starts;
        std::vector<double> Stops;
    };

    /// As they stand in the names of the parameters.
    static constexpr std::array<const char*, 3> LevelNames{"Primary", "Secondary", "Tertiary"};

    int NumberOfRows = 0;
    std::array<KeyRanges, 3> Levels;

    void GetParameters(StepParameterList& parameters) const override;

    /// Whether some row holds for the trace.
    bool Matches(const SeismicTrace& trace) const;

protected:
    using SbProcessingStep::SbProcessingStep;

    /// The table's parameters, after the step's own.
    void DescribeTable(ParameterTable& table);
    /// Refuses a flow that gives fewer rows than it counts.
    bool HasWholeTable();

private:
    /// Refuses a row whose range at a level with a key holds no value.
    bool HasNoCrossedRange();
    bool RowHolds(int row, const SeismicTrace& trace) const;
};

namespace Ui {
/// The nine columns of the table: key, start and stop at each level.
Form HeaderRangeColumns(HeaderRangeStep& step);
} // namespace Ui
