#include "steps/seismicfile/SbSelectTraces.h"

#include "base/Undefined.h"
#include "numerics/CheckedConversion.h"
#include "steps/seismicfile/SortLevel.h"

#include <QRegularExpression>

#include <algorithm>
#include <ranges>

const StepInfo SbSelectTraces::Info{
    .Code = 1324,
    .Title = "Select List of Traces",
    .Help = "SeismicDataSteps.html#SelectTraces",
    .Summary = "Kills every trace whose header values lie in none of the listed ranges.",
};

void SbSelectTraces::Describe(ParameterTable& table)
{
    table.Add("NumberOfRows", NumberOfRows, "number of rows; with none, every trace is killed");

    bool isFirst = true;
    const auto addColumn = [&](const QString& name, auto& rows, const QString& meaning) {
        ParameterTable::Entry& entry = table.AddRows(name + "%1", rows, meaning).FirstRows(NumberOfRows);
        entry.Matching([name](const QString& candidate) {
            static const QRegularExpression digit("\\d");
            return candidate.split(digit).contains(name);
        });
        if (!std::exchange(isFirst, false))
            entry.Interleaved();
    };
    for (int index = 0; KeyRanges & level : Levels) {
        const QString name = SortLevelNames[index++];
        addColumn(name + "Header", level.Keys, "header key; 0 for none, and a row needs a primary one");
        addColumn(name + "RangeStart", level.Starts, "least value that is kept");
        addColumn(name + "RangeStop", level.Stops, "greatest value that is kept");
    }
}

// A bound that is a whole number is written as one.
void SbSelectTraces::GetParameters(StepParameterList& parameters) const
{
    const auto first = std::ssize(parameters);
    SbProcessingStep::GetParameters(parameters);
    for (StepParameter& parameter : parameters | std::views::drop(first)) {
        const double value = parameter.Value.toDouble();
        if (const int whole = numerics::truncate_to(value); whole == value)
            parameter = {parameter.Name, whole, ParameterType::Integer};
    }
}

bool SbSelectTraces::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    return std::ranges::all_of(Levels, [this](const KeyRanges& level) {
        return HasRows("NumberOfRows", NumberOfRows, level.Keys, level.Starts, level.Stops);
    });
}

void SbSelectTraces::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::TraceType);
}

bool SbSelectTraces::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float>, SeismicTrace& trace) {
        for (int row = 0; row < NumberOfRows; ++row) {
            if (RowHolds(row, trace))
                return;
        }
        trace.Header.Kill();
    });
}

bool SbSelectTraces::RowHolds(int row, const SeismicTrace& trace) const
{
    return Levels.front().Keys[row] != TraceHeaderKey::None &&
           std::ranges::all_of(Levels, [&](const KeyRanges& level) {
               const TraceHeaderKey key = level.Keys[row];
               return key == TraceHeaderKey::None ||
                      IsWithin(trace.HeaderValue(key), level.Starts[row], level.Stops[row]);
           });
}
