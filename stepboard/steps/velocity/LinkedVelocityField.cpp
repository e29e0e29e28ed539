#include "steps/velocity/LinkedVelocityField.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/FieldLocations.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The line numbers of a field, or the locations along one line, in their order in the dataset.
class Numbering
{
public:
    Numbering() = default;
    explicit Numbering(std::vector<float> numbers) : m_leastFromHere(std::move(numbers))
    {
        float least = std::numeric_limits<float>::infinity();
        for (auto number = m_leastFromHere.rbegin(); number != m_leastFromHere.rend(); ++number)
            *number = least = std::min(least, *number);
    }

    /// The place of the last number that is not above `number`; -1 for none.
    int LastUpTo(float number) const
    {
        constexpr double tolerance = 1e-6;
        const auto past = std::ranges::partition_point(
            m_leastFromHere, [number](float least) { return least - number < tolerance; });
        return static_cast<int>(past - m_leastFromHere.begin()) - 1;
    }

private:
    std::vector<float> m_leastFromHere; ///< Ascending, whatever the order of the numbers.
};

bool IsUsable(SbProcessingStep& step, const QString& fieldName, const QString& label,
              const SeismicData& field)
{
    using enum TraceHeaderKey;
    const DataSortKeys keys = field.SortKeys;
    if (keys.Primary != CmpLine || (keys.Secondary != CmpLocation && keys.Secondary != Cmp) ||
        keys.Flag != RecordFlag::OnPrimary)
        return step.Fail(
            QString("The auxiliary velocity field file \"%1\" has to be CmpLine;CmpLoc sorted. The "
                    "record flag has to be se on primary.\nCorrect and resubmit.")
                .arg(Printable(fieldName)));

    // Each output sample takes the velocity of its own time, which the reading of the port has found the
    // field to hold from the data's first sample to its last.
    constexpr float microsecond = 0.001F; // The resolution of a file's sample interval.
    if (!(std::abs(field.SampleInterval - step.SampleInterval()) < microsecond))
        return step.Refuse(SampleIntervalMismatch("the velocity field is not sampled as the data are",
                                                  NamedOnPort(field.DataFileName(), label),
                                                  field.SampleInterval, step.SampleInterval()));
    return true;
}

} // namespace

// The workers share one reader, because a line of a field can be very large.
struct LinkedVelocityField::Field
{
    Numbering Lines;
    std::vector<Numbering> Locations;              ///< By line.
    std::vector<std::vector<float>> LocationsHeld; ///< By line, of its live traces in their order.
    std::vector<std::vector<int>> TracesHeld;      ///< By line, the place in the record of each of those.
    std::vector<float> LineNumbers;                ///< Of each record, of its first trace.
    /// By line, the places in the record of the dead traces that lie before every live one and past every
    /// live one, the farthest of each; -1 for none.
    std::vector<std::pair<int, int>> DeadEnds;
    std::vector<std::pair<float, float>> DeadLocations; ///< By line, of those dead traces.
    std::mutex Mutex;
    LinkedDataset Dataset;

    bool Open(SbProcessingStep& step, AuxiliaryPort port);
};

bool LinkedVelocityField::Field::Open(SbProcessingStep& step, AuxiliaryPort port)
{
    port = SwitchedOn(port);
    const QString name = step.LinkedDatasetStep(port)->GetName();
    const auto usable = [&](const SegyData& field) { return IsUsable(step, name, port.Label, field); };
    if (!Dataset.Open(step, port, {.Check = usable, .LeavesOutDeadTraces = true}))
        return false;

    // A dead trace holds no velocities: its CMP takes those that run between its live neighbours'.
    std::vector<float> lines;
    for (int number = 1; number <= Dataset->NumberOfRecords(); ++number) {
        const SeismicRecord* const line = Dataset.Read(step, number);
        if (!line)
            return false;
        std::vector<float> locations;
        std::vector<int> traces;
        for (int index = 0; index < line->TraceCount(); ++index)
            if (!(*line)[index].IsDead()) {
                locations.push_back((*line)[index].Header.CmpLocation);
                traces.push_back(index);
            }
        std::pair<int, int> deadEnds{-1, -1};
        if (!locations.empty()) {
            const auto [least, most] = std::ranges::minmax(locations);
            for (int index = 0; index < line->TraceCount(); ++index) {
                const float at = (*line)[index].Header.CmpLocation;
                if (!(*line)[index].IsDead())
                    continue;
                if (at < least && (deadEnds.first < 0 || at < (*line)[deadEnds.first].Header.CmpLocation))
                    deadEnds.first = index;
                if (at > most && (deadEnds.second < 0 || at > (*line)[deadEnds.second].Header.CmpLocation))
                    deadEnds.second = index;
            }
        }
        DeadEnds.push_back(deadEnds);
        DeadLocations.push_back(
            {deadEnds.first < 0 ? 0.0F : static_cast<float>((*line)[deadEnds.first].Header.CmpLocation),
             deadEnds.second < 0 ? 0.0F : static_cast<float>((*line)[deadEnds.second].Header.CmpLocation)});
        LineNumbers.push_back(line->IsEmpty() ? std::numeric_limits<float>::infinity()
                                              : static_cast<float>((*line)[0].Header.CmpLine));
        LocationsHeld.push_back(locations);
        TracesHeld.push_back(std::move(traces));
        lines.push_back(locations.empty() ? std::numeric_limits<float>::infinity()
                                          : (*line)[0].Header.CmpLine);
        Locations.emplace_back(std::move(locations));
    }
    Lines = Numbering(std::move(lines));
    return true;
}

bool LinkedVelocityField::Open(SbProcessingStep& step, const AuxiliaryPort& port)
{
    *this = {};
    WarnIfUnlinked(step, port);
    if (!step.LinkedDatasetStep(port))
        return true;

    m_field = &step.Shared<Field>();
    m_values.resize(step.SamplesPerTrace());
    m_next.resize(step.SamplesPerTrace());
    return m_field->Dataset || m_field->Open(step, port);
}

bool LinkedVelocityField::MoveTo(SbProcessingStep& step, const SeismicTrace& trace)
{
    const int line = m_field->Lines.LastUpTo(trace.Header.CmpLine);
    int place = line < 0 ? -1 : m_field->Locations[line].LastUpTo(trace.Header.CmpLocation);
    const float location = trace.Header.CmpLocation;
    if (line < 0) {
        const float first = std::ranges::min(m_field->LineNumbers);
        return step.Fail(field_locations::UncoveredCmp(m_field->Dataset.Named(), trace.Header.CmpLine,
                                                       location, 0, 0, first));
    }
    const auto at = static_cast<std::size_t>(line);
    const std::vector<float>& locations = m_field->LocationsHeld[at];
    const std::vector<int>& traces = m_field->TracesHeld[at];
    const auto [deadFirst, deadLast] = m_field->DeadEnds[at];
    const auto [deadFirstAt, deadLastAt] = m_field->DeadLocations[at];
    // A dead trace at an end of its line holds no velocities, and has one live neighbour, whose velocities
    // its CMP and those beyond it take, with a word.
    const auto fromNeighbour = [&](int dead, float deadAt, std::size_t live) {
        step.WarnOnce(field_locations::DeadLineEnd(m_field->Dataset.Named(), line + 1, dead + 1, deadAt,
                                                   traces[live] + 1, locations[live]));
    };
    const bool beforeEveryLive = place < 0;
    if (beforeEveryLive) {
        const auto least = static_cast<std::size_t>(std::ranges::min_element(locations) - locations.begin());
        if (deadFirst < 0 || deadFirstAt - location > field_locations::SameKey)
            return step.Fail(field_locations::UncoveredCmp(m_field->Dataset.Named(), trace.Header.CmpLine,
                                                           location, line + 1, traces[least] + 1,
                                                           locations[least]));
        fromNeighbour(deadFirst, deadFirstAt, least);
        place = static_cast<int>(least);
    }

    const std::scoped_lock lock(m_field->Mutex);
    const SeismicRecord* const record = m_field->Dataset.Read(step, line + 1);
    if (!record)
        return false;
    // Between two CMPs of the field the velocity at each time runs linearly with the location.
    if (!ValuesOf(step, (*record)[traces[static_cast<std::size_t>(place)]], trace, m_values))
        return false;
    const auto between =
        beforeEveryLive ? std::nullopt
                        : field_locations::NextAbove(locations, static_cast<std::size_t>(place), location);
    if (between) {
        if (!ValuesOf(step, (*record)[traces[between->After]], trace, m_next))
            return false;
        field_locations::Interpolate(m_values, m_next, between->Weight);
    } else if (!beforeEveryLive && deadLast >= 0 &&
               location - locations[static_cast<std::size_t>(place)] > field_locations::SameKey) {
        fromNeighbour(deadLast, deadLastAt, static_cast<std::size_t>(place));
    }
    m_cmp = CmpOf(trace);
    m_start = trace.Header.StartTime;
    return true;
}

// The velocity at each of the trace's times, which the field's trace holds at its own.
bool LinkedVelocityField::ValuesOf(SbProcessingStep& step, const SeismicTrace& velocities,
                                   const SeismicTrace& trace, std::vector<float>& values)
{
    const double first = TraceAxis::Of(velocities).Position(trace.Header.StartTime);
    if (first != std::round(first))
        return step.Refuse(QString("the velocity field's trace at CmpLine %1 / CmpLoc %2 starts at %3 ms, "
                                   "which is no whole number of samples from the data's start at %4 ms")
                               .arg(static_cast<double>(velocities.Header.CmpLine))
                               .arg(static_cast<double>(velocities.Header.CmpLocation))
                               .arg(static_cast<double>(velocities.Header.StartTime))
                               .arg(static_cast<double>(trace.Header.StartTime)));
    GetWindowSamples(velocities, numerics::truncate_to(first), std::span(values));
    return true;
}
