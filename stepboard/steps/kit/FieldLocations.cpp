/*
 * Finds the field trace above a CMP on one velocity line, blends velocities between two traces,
 * and words the messages for CMPs that the field does not cover. NextAbove gives the upper
 * neighbour with its weight, and Interpolate uses such a weight to move the lower trace's samples
 * towards the upper's. The message functions only build text; refusing or warning is left to the
 * caller.
 */
#include "steps/kit/FieldLocations.h"

#include "steps/kit/DatasetAgreement.h"

#include <algorithm>

namespace field_locations {

std::optional<Between> NextAbove(std::span<const float> locations, std::size_t before, float location)
{
    const float from = locations[before];
    // Written as a negation so that a NaN location also yields none.
    if (!(location - from > SameKey))
        return std::nullopt;
    std::optional<std::size_t> after;
    // The locations are unsorted, so the whole line is scanned for the smallest one above the
    // location; of equal ones the first is kept.
    for (std::size_t other = 0; other < locations.size(); ++other)
        if (locations[other] - location > SameKey && (!after || locations[other] < locations[*after]))
            after = other;
    if (!after)
        return std::nullopt;
    // For locations 100, 300 and 200, before 0 and location 150, After is 2 and Weight is 50 / 100
    // = 0.5. The divisor is positive, since After lies above location and location above from.
    return Between{.After = *after, .Weight = (double{location} - from) / (double{locations[*after]} - from)};
}

void Interpolate(std::span<float> values, std::span<const float> next, double weight)
{
    // Samples past the shorter span keep their values.
    const std::size_t count = std::min(values.size(), next.size());
    for (std::size_t sample = 0; sample < count; ++sample)
        values[sample] =
            static_cast<float>(values[sample] + weight * (double{next[sample]} - values[sample]));
}

QString UncoveredCmp(const QString& named, float line, float location, int record, int trace, float held)
{
    const QString words =
        QString("The specified velocity file does not contain velocity information at CmpLine "
                "= %1 / CmpLoc = %2")
            .arg(static_cast<double>(line))
            .arg(static_cast<double>(location));
    // With no line of the field to name, the lines are set against each other instead of the
    // locations.
    if (record == 0)
        return PortMismatch{.Words = words,
                            .Named = named,
                            .Trace = 0,
                            .Differences = {{"first CMP line", QString::number(static_cast<double>(held)),
                                             QString::number(static_cast<double>(line)), "the data's"}}}
            .Told();
    return PortMismatch{
        .Words = words,
        .Named = named,
        .Record = record,
        .Trace = trace,
        .Differences = {{"first live CMP location", QString::number(static_cast<double>(held)),
                         QString::number(static_cast<double>(location)), "the data's"}}}
        .Told();
}

QString DeadLineEnd(const QString& named, int record, int dead, float deadLocation, int live,
                    float liveLocation)
{
    return QString(
               "trace %1 of record %2 of %3, at CmpLoc %4, is dead and holds no velocities: the CMPs of its "
               "line beyond CmpLoc %5 take the velocities of trace %6, the nearest live one")
        .arg(dead)
        .arg(record)
        .arg(named)
        .arg(static_cast<double>(deadLocation))
        .arg(static_cast<double>(liveLocation))
        .arg(live);
}

} // namespace field_locations
