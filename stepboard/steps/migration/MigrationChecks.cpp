/*
 * Turns a migration's settings into parameter rows with bounds and refusal words, tests what those
 * rows alone cannot, and lays out the depths of a depth migration. The describing functions only
 * fill a table, while the checks report through the step, with Refuse for settings and Fail for a
 * record whose traces do not fit. For depths, the count from DepthCount is meant for PlaceDepths,
 * which finds each depth's neighbours in the tables, and SetDepthTrace puts the finished sums on
 * the same axis of first depth and increment. Nothing is kept between calls.
 */
#include "steps/migration/MigrationChecks.h"

#include <cmath>

QString StepWords(const char* words, const char* name, double value, const char* takes)
{
    // The three texts go in together, so a marker inside one is not filled by another. The value
    // is set by a second call, which takes the lowest marker left, so the texts themselves must
    // hold no %1 to %9.
    return QString("%1: %2 must be %3, not %4").arg(words, name, takes).arg(value);
}

void DescribeTimeWindow(ParameterTable& table, const MigrationTimeWindow& window, const QString& endMeaning)
{
    table.Add("ConstantStartTime", window.StartOn, "migrate from ConstantStartTimeValue down");
    table.Add("ConstantEndTime", window.EndOn, "migrate down to ConstantEndTimeValue");
    // The lower bound is tested only while ConstantStartTime is on. The refusal mentions the end
    // value only where an end is in force.
    table.Add("ConstantStartTimeValue", window.Start, "seconds on the trace's axis")
        .AtLeast(0)
        .CheckedIf(window.StartOn, "with ConstantStartTime on")
        .Needs("within the traces where ConstantEndTime is off")
        .Otherwise(window.EndOn
                       ? StepWords("The constant start time value sould be between 0 and the end time "
                                   "value",
                                   "ConstantStartTimeValue", window.Start, "at least 0")
                       : StepWords("The constant start time value sould be greater or equal to 0",
                                   "ConstantStartTimeValue", window.Start, "at least 0"));
    table.Add("ConstantEndTimeValue", window.End, endMeaning)
        .AtLeast("ConstantStartTimeValue")
        .CheckedIf(window.StartOn && window.EndOn, "with ConstantStartTime and ConstantEndTime on")
        .Otherwise(QString("The constant start time value sould be between 0 and the end time value: "
                           "ConstantEndTimeValue must be at least ConstantStartTimeValue, at %1, not %2")
                       .arg(window.Start)
                       .arg(window.End));
}

bool CheckTimeWindow(SbProcessingStep& step, const MigrationTimeWindow& window, float recordLength)
{
    // With an end given, the row of ConstantEndTimeValue has already bounded the start. A start
    // equal to the record length passes: on 4 s traces 4.0 is accepted and 4.5 refused.
    if (!window.StartOn || window.EndOn || window.Start <= recordLength)
        return true;
    return step.Refuse(
        QString("Starting time is greater than recording length: ConstantStartTimeValue is %1 s, "
                "but the traces end at %2 s")
            .arg(window.Start)
            .arg(recordLength));
}

bool OfOneDelay(SbProcessingStep& step, const SeismicRecord& record, std::optional<float> delay)
{
    // The first live trace sets the delay that the others are held to. Dead traces are skipped, so
    // their headers may hold any start time.
    const SeismicTrace* first = nullptr;
    for (const SeismicTrace& trace : record) {
        if (trace.IsDead())
            continue;
        if (!first) {
            first = &trace;
            continue;
        }
        // The comparison is exact, without a tolerance: delays of 100 ms and 100.5 ms already fail
        // the record.
        if (trace.Header.StartTime != first->Header.StartTime)
            return step.Fail(
                QString("%1: record %2 holds traces whose first samples stand at %3 ms and at %4 "
                        "ms (trace %5): the migration combines the traces of a record on one "
                        "time axis; shift them to one delay first")
                    .arg(step.GetInfo().Title)
                    .arg(record.RecordNumber)
                    .arg(static_cast<double>(first->Header.StartTime))
                    .arg(static_cast<double>(trace.Header.StartTime))
                    .arg(trace.Header.Channel));
    }
    // A record that is empty or wholly dead passes. The order of the tests matters, since `first`
    // and `delay` are read only once both are known to be there.
    if (!first || !delay || first->Header.StartTime == *delay)
        return true;
    return step.Fail(
        QString("%1: the traces of record %2 start at %3 ms, but the migration holds to the "
                "delay of the input dataset's traces, %4 ms, on which it was set up when the job "
                "started; give every record the dataset's delay, or migrate the records of "
                "each delay in a job of their own")
            .arg(step.GetInfo().Title)
            .arg(record.RecordNumber)
            .arg(static_cast<double>(first->Header.StartTime))
            .arg(static_cast<double>(*delay)));
}

namespace {

// The end of a sentence, joined to both remedies below, so it starts in lower case and carries the
// full stop.
const char* const GeometryRemedy =
    "run the data through a geometry step (Geometry Definition, Simple Marine Geometry or UKOOA P1/90 "
    "Geometry Definition), which sets the dataset's CMP interval to half the group interval.";

} // namespace

QString SpacingRemedy()
{
    return QString(
               "The input dataset has no CMP interval: set ItSpecifiesSpacing and give the distance between "
               "adjacent traces in TraceSpacing, or ") +
           GeometryRemedy;
}

QString CmpIntervalRemedy() { return QString("The input dataset has no CMP interval: ") + GeometryRemedy; }

ParameterTable::Entry& DescribeDipLimit(ParameterTable& table, bool limited, float& dip)
{
    // The entry is returned so that the caller can chain further conditions or texts to the row.
    return table.Add("LimitDipValue", dip, "degrees, 0 to 90")
        .Between(0, 90)
        .CheckedIf(limited, "with LimitDip on")
        .Otherwise(StepWords("The dip limit value sould be between 0 and 90 degrees", "LimitDipValue", dip,
                             "from 0 to 90 degrees"));
}

void SetDepthTrace(SeismicTrace& out, const SeismicTrace& trace, int firstDepth, float increment,
                   std::span<const double> sums)
{
    // The header is copied before the rest, so that the depth axis set below replaces the time
    // axis that came with it. From then on SampleInterval and StartTime hold metres.
    out.CopyHeader(trace);
    out.SetSampleCount(static_cast<int>(sums.size()));
    out.Header.SampleInterval = increment;
    out.Header.StartTime = static_cast<float>(firstDepth);
    out.SetSamplesDouble(sums);
}

void PlaceDepths(const TableGrid& grid, int firstDepth, float increment, int lastDepth, int count,
                 TableDepths& depths)
{
    // The five vectors grow together, one element for each depth, so index k means the same depth
    // in all of them. Elements already in `depths` stay in front, so it should come in empty.
    for (int k = 0; k < count; ++k) {
        // Worked out from k each time rather than by adding the increment, so rounding does not
        // build up with depth.
        const float z = static_cast<float>(firstDepth) + static_cast<float>(k) * increment;
        // The position in table samples. With tables from 0 m every 10 m, 25 m lies at 2.5,
        // between samples 2 (20 m) and 3 (30 m), and gets the weight 0.5.
        const float place = (z - grid.FirstDepth) / grid.DepthInterval;
        const auto below = static_cast<long>(std::floor(place)), above = static_cast<long>(std::ceil(place));
        // A depth exactly on the last table sample is still inside, as floor and ceil then give
        // the same index. Anything past it would need a sample that the table does not have.
        const bool inside = z <= static_cast<float>(lastDepth) && below >= 0 && above < grid.DepthCount;
        const float upper = static_cast<float>(below) * grid.DepthInterval + grid.FirstDepth;
        const float lower = static_cast<float>(above) * grid.DepthInterval + grid.FirstDepth;
        depths.Depth.push_back(z);
        depths.Inside.push_back(inside);
        // Outside depths get index 0, which is only a filler: Inside has to be tested before the
        // indices or the weight are used.
        depths.Below.push_back(inside ? static_cast<int>(below) : 0);
        depths.Above.push_back(inside ? static_cast<int>(above) : 0);
        // On a table sample upper and lower are equal, and the division would be 0 / 0.
        depths.Weight.push_back(below == above ? 0.0F : (z - upper) / (lower - upper));
    }
}

std::optional<int> DepthCount(SbProcessingStep& step, double firstDepth, double lastDepth, double increment)
{
    // Rounding up keeps the last depth out and still covers a broken final interval: 0 to 100 m
    // every 10 m gives 10 depths, ending at 90 m, and every 30 m gives 4, at 0, 30, 60 and 90 m.
    return step.CountOf("The number of depths from FirstDepth to LastDepth at DepthIncrement",
                        std::ceil(static_cast<float>(lastDepth - firstDepth) / increment));
}
