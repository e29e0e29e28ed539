/*
 * Holds a table of header ranges and tells whether a trace falls into it. The table is kept by
 * column, with a vector of keys, starts and stops for each level, and a row is the same index in
 * all of them. A trace matches when at least one row holds it, and a row holds it when all its
 * levels with a key do. Matches indexes the columns without checking their length, so
 * HasWholeTable has to succeed first.
 */
#include "steps/kit/HeaderRangeStep.h"

#include "base/Undefined.h"
#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <QRegularExpression>

#include <algorithm>
#include <ranges>

void HeaderRangeStep::DescribeTable(ParameterTable& table)
{
    table.Add("NumberOfRows", NumberOfRows, "number of rows").Count().AtLeast(0);

    bool isFirst = true;
    const auto addColumn = [&](const QString& name, auto& rows,
                               const QString& meaning) -> ParameterTable::Entry& {
        ParameterTable::Entry& entry =
            table.AddRows(name + "%1", rows, meaning).FirstRows(NumberOfRows).Required("NumberOfRows");
        // A value goes to the next row of its column, whatever number its name has.
        entry.Matching([name](const QString& candidate) {
            // Splitting at each digit leaves the name without its number: a candidate of `name`
            // followed by 12 gives `name` and two empty pieces. Pieces are compared whole, so a
            // longer name that merely contains this one does not match.
            static const QRegularExpression digit("\\d");
            return candidate.split(digit).contains(name);
        });
        // True for the first column alone; each later one is marked as interleaved.
        if (!std::exchange(isFirst, false))
            entry.Interleaved();
        return entry;
    };
    for (int index = 0; KeyRanges & level : Levels) {
        const QString name = LevelNames[index++];
        addColumn(name + "Header", level.Keys, "header key; 0 for none, and a row needs a primary one");
        addColumn(name + "RangeStart", level.Starts, "least value in range");
        // A crossed range would match nothing. Only a level with a key is read, so the step checks it.
        addColumn(name + "RangeStop", level.Stops, "greatest value in range")
            .AtLeast(name + "RangeStart%1")
            .CheckedIf(false, "where the row's key at its level is not None");
    }
}

// A bound that is a whole number is written as one; any other keeps the type of a real that flows give it.
void HeaderRangeStep::GetParameters(StepParameterList& parameters) const
{
    // Parameters that the list held before the call are skipped below and keep their types.
    const auto first = std::ssize(parameters);
    SbProcessingStep::GetParameters(parameters);
    const auto isBound = [](const StepParameter& parameter) { return parameter.Name.contains("Range"); };
    for (StepParameter& parameter : parameters | std::views::drop(first) | std::views::filter(isBound)) {
        const double value = parameter.Value.toDouble();
        // 12.0 truncates to 12 and compares equal, so it is written as an integer; 12.5 truncates
        // to 12, differs, and stays a real.
        if (const int whole = numerics::truncate_to(value); whole == value)
            parameter = {parameter.Name, whole, ParameterType::Integer};
        else
            parameter = {parameter.Name, value, ParameterType::Float};
    }
}

bool HeaderRangeStep::HasWholeTable()
{
    // The rows come first, and a failure there ends the check, because HasNoCrossedRange indexes
    // each column up to NumberOfRows.
    return std::ranges::all_of(Levels,
                               [this](const KeyRanges& level) {
                                   return HasRows("NumberOfRows", NumberOfRows, level.Keys, level.Starts,
                                                  level.Stops);
                               }) &&
           HasNoCrossedRange();
}

bool HeaderRangeStep::HasNoCrossedRange()
{
    for (int row = 0; row < NumberOfRows; ++row) {
        for (int index = 0; const KeyRanges& level : Levels) {
            const QString name = LevelNames[index++];
            // Equal bounds are a valid range of one value; 10 to 5 is refused. Without a key the
            // bounds are not looked at.
            if (level.Keys[row] == TraceHeaderKey::None || level.Starts[row] <= level.Stops[row])
                continue;
            return Refuse(QString("%1RangeStop%2 must be at least %1RangeStart%2, at %3, not %4: the range "
                                  "holds no value")
                              .arg(name)
                              .arg(row + 1)
                              .arg(level.Starts[row], 0, 'g', 10)
                              .arg(level.Stops[row], 0, 'g', 10));
        }
    }
    return true;
}

bool HeaderRangeStep::Matches(const SeismicTrace& trace) const
{
    // Rows are alternatives, so the first that holds the trace decides; a table of no rows matches
    // nothing.
    for (int row = 0; row < NumberOfRows; ++row) {
        if (RowHolds(row, trace))
            return true;
    }
    return false;
}

bool HeaderRangeStep::RowHolds(int row, const SeismicTrace& trace) const
{
    // A level without a key sets no condition, so without this test a row of no keys would hold
    // every trace. A row with keys at further levels alone holds none either.
    return Levels.front().Keys[row] != TraceHeaderKey::None &&
           std::ranges::all_of(Levels, [&](const KeyRanges& level) {
               const TraceHeaderKey key = level.Keys[row];
               return key == TraceHeaderKey::None ||
                      IsWithin(trace.HeaderValue(key), level.Starts[row], level.Stops[row]);
           });
}

namespace Ui {

Form HeaderRangeColumns(HeaderRangeStep& step)
{
    // Enough for every whole number that a bound can hold.
    constexpr int BoundDigits = 8;
    const auto bounds = [](const QString& heading, std::vector<double>& values) {
        return TableColumn(Number("", heading).Digits(BoundDigits), values).NewRows(Code(0));
    };

    std::vector<Form> columns;
    for (int index = 0; HeaderRangeStep::KeyRanges & level : step.Levels) {
        const QString name = HeaderRangeStep::LevelNames[index++];
        // A new row starts without a key and so matches nothing until its primary one is chosen.
        // HeaderRangeDialog finds cells by column number and depends on this order.
        columns.push_back(
            ComboColumn(name + " header", level.Keys, HeaderKeys()).NewRows(TraceHeaderKey::None));
        columns.push_back(bounds(name + " start", level.Starts));
        columns.push_back(bounds(name + " stop", level.Stops));
    }
    return Form(columns);
}

} // namespace Ui
