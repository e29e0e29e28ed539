/*
 * Regularises CMP lines: each input record is one line, laid out on a grid of locations, and
 * missing locations are filled from live traces nearby. InitializeJob checks the sort order and
 * derives the grid. ProcessRecord then stores each line in a store shared between threads and
 * writes a line once the lines after it that it may need have arrived, so output runs behind input
 * by m_reach records. The last record writes what remains. Fill reads only the traces that came
 * in, so filled traces are never the source of others.
 */
#include "steps/editing/Sb3DDatafill.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>

using enum TraceHeaderKey;

const StepInfo Sb3DDatafill::Info{
    .Code = 531,
    .Title = "3D Missing Data Interpolation",
    .Help = "EditingSteps.html#ThreeDimensionalMissingDataInterpolation",
    .Summary = "Gives every CMP line a trace at each location, filling missing ones from their neighbours.",
    .MultiThread = true,
};

// MaxInterp acts in two directions, along the line and across lines, whereas FillAll lifts the
// limit only along the line.
void Sb3DDatafill::Describe(ParameterTable& table)
{
    table
        .Add(
            "MaxInterp", MaxInterp,
            "a neighbour in the line is used when fewer locations away; lines are used this many to each side; 0 "
            "or 1 uses only the nearest location, and no other line")
        .Count()
        .AtLeast(0);
    table.Add("FillAll", FillAll, "use neighbours in the line at any distance");
    table.Add("NoInterp", NoInterp, "only regularise: missing locations are dead traces of zeros");
}

// Two layouts pass: line and location as primary and secondary keys, or as secondary and tertiary
// below another key. In both a record must be exactly one line, and no further key may follow the
// location, because the grid has a single slot per location. The message is written only on
// refusal.
bool Sb3DDatafill::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    const QString step = "3D Missing Data Interpolation step requires ";
    const auto refuse = [&](const QString& text) {
        message = text;
        return false;
    };
    if (keys.Primary == CmpLine) {
        if (keys.Secondary != CmpLocation)
            return refuse(
                step +
                "the input data file \nSecondary sort key to be CMP Location (Primary sort key is CMP Line)");
        if (keys.Flag != RecordFlag::OnPrimary)
            return refuse(step + "records to be created at \nchange in CMP Line (Primary sort key)");
        if (keys.Tertiary != None)
            return refuse(step + "traces to be unique per CMP Location.");
        return true;
    }
    if (keys.Secondary == CmpLine) {
        if (keys.Tertiary != CmpLocation)
            return refuse(
                step +
                "the input data file \nTertiary sort key to be CMP Location (Secondary sort key is CMP Line)");
        if (keys.Flag != RecordFlag::OnSecondary)
            return refuse(step + "records to be created at \nchange in CMP Line (Secondary sort key)");
        if (keys.Quaternary != None)
            return refuse(step + "traces to be unique per CMP Location (no Quaternary sort key)");
        return true;
    }
    return refuse(
        "3D Missing Data Interpolation step requires that the\nsort keys of the input data file must be set to:"
        "\n\n  Primary sort key - CMP Line\n  Secondary sort key - CMP Location\n  Create record at - Change in "
        "primary\n      or\n  Secondary sort key - CMP Line\n  Tertiary sort key - CMP Location\n  Create "
        "record at - Change in secondary");
}

bool Sb3DDatafill::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const SeismicData& input = InputData();
    if (QString message; !CheckInputSortKeys(input.SortKeys, message)) {
        Console()->Error(message, true);
        return FailJob();
    }
    // The position of the line key among the sort keys, which is also its index in RangeLimits;
    // the location key is the next one.
    const int lineLevel = input.SortKeys.Primary == CmpLine ? 0 : 1;
    const auto count = [](const RangeLimit& limit, int interval) {
        return numerics::round_to<int>((limit.Maximum - limit.Minimum) / interval) + 1;
    };
    // An increment below 1 is taken as 1, which also keeps the divisions by it from dividing by
    // zero.
    const auto interval = [](const RangeLimit& limit) { return std::max(limit.Increment, 1); };
    const RangeLimit& lines = input.RangeLimits[lineLevel];
    const RangeLimit& locations = input.RangeLimits[lineLevel + 1];
    m_lineKey = CmpLine;
    m_locationKey = CmpLocation;
    m_lineMinimum = lines.Minimum;
    m_lineInterval = interval(lines);
    m_locationMinimum = locations.Minimum;
    m_locationInterval = interval(locations);
    m_linesPerVolume = count(lines, m_lineInterval);
    m_locations = count(locations, m_locationInterval);
    // When another key stands above the line, each of its values is a volume with a full set of
    // lines; otherwise there is one volume.
    const int volumes = lineLevel == 1 ? count(input.RangeLimits[0], interval(input.RangeLimits[0])) : 1;
    if (m_linesPerVolume < 1 || m_locations < 1 || volumes < 1)
        return Refuse("the range limits of the input's sort keys give no grid");
    // The last record also gives the lines still held, whether the grid or the input ends first.
    m_lastRecord = m_linesPerVolume * volumes;
    // An input with fewer records than the grid has lines must end the job earlier, or the lines
    // still held would never be written.
    if (input.Records > 0)
        m_lastRecord = std::min(m_lastRecord, input.Records);

    // Lines looked at on each side, at most half a volume: MaxInterp 3 gives 3 with 10 lines but 2
    // with 4 lines. It also sets how many records are held back before output starts.
    m_reach = std::clamp(std::min(MaxInterp, m_linesPerVolume / 2), 0, m_linesPerVolume);
    // Fill compares with "less than", so MaxInterp 3 admits neighbours 1 and 2 locations away but
    // not 3.
    m_distance = FillAll ? 9999999 : MaxInterp >= 2 ? MaxInterp : 1;
    // The stored lines and the common time axis sit in this one object, and the code takes its
    // Lock whenever it touches them.
    m_lines = &Shared<Lines>();
    SetOutputRule(OutputRule::Shaped);
    // A record without traces must enter its line too, since ProcessRecord looks up each neighbour
    // with at(), which throws when the number is absent.
    ProcessEmptyRecords();
    return true;
}

// Sorts the traces of a record into grid slots. It needs no lock, as it works on a new line that
// other threads cannot reach yet.
std::shared_ptr<const Sb3DDatafill::Line> Sb3DDatafill::Enter(const SeismicRecord& record) const
{
    auto line = std::make_shared<Line>();
    line->Present.assign(m_locations, false);
    line->Headers.resize(m_locations);
    // Slots start as zeros, which is what a location that stays unfilled is written with.
    line->Samples.assign(m_locations, std::vector<float>(SamplesPerTrace(), 0.0F));
    for (const SeismicTrace& trace : record) {
        const float value = trace.HeaderValue(m_locationKey);
        // With a minimum of 200 and an interval of 2, header value 206 falls in slot 3.
        const int location = numerics::round_to<int>((value - m_locationMinimum) / m_locationInterval);
        // Dead traces and those off the grid leave their slot missing, so it can be filled like a
        // gap. If two live traces share a slot, the later one replaces the earlier.
        if (location < 0 || location >= m_locations || trace.IsDead())
            continue;
        line->Present[location] = true;
        line->Headers[location] = trace.Header;
        trace.GetSamples(line->Samples[location]);
    }
    return line;
}

bool Sb3DDatafill::ProcessRecord()
{
    const int number = Input().RecordNumber;
    if (Input().TraceCount() > m_locations)
        return Fail("A record contains too many traces. A preceding process may be incompatible with step 3D "
                    "Missing Data Interpolation\n");
    // Records are numbered from 1, and a number past the last would have no place in the grid.
    if (number > m_lastRecord)
        return Refuse(QString("record %1 lies beyond the last line of the grid").arg(number));

    // The axis is checked before the line is stored, so a line with another sampling never reaches
    // the store.
    if (!CheckAxis(Input()))
        return false;
    const std::shared_ptr<const Line> entered = Enter(Input());
    {
        const std::lock_guard locked(m_lines->Lock);
        m_lines->ByRecord[number] = entered;
    }
    const bool isLast = number == m_lastRecord;
    if (number <= m_reach && !isLast)
        return true;
    // Every earlier record has entered its line once this record has its turn.
    if (!WaitForTurn())
        return false;

    const int firstOutput = std::max(number - m_reach, 1);
    for (int record = firstOutput; record <= (isLast ? number : firstOutput); ++record) {
        // Integer division finds the volume: with 10 lines per volume, record 13 belongs to
        // records 11 to 20. Neighbours are cut off at these bounds, so a gap is not filled from
        // another volume.
        const int volumeFirst = (record - 1) / m_linesPerVolume * m_linesPerVolume + 1;
        const int volumeLast = std::min(volumeFirst + m_linesPerVolume - 1, m_lastRecord);
        Window window;
        {
            // Only the pointers are copied under the lock. The window shares ownership of its
            // lines, so they stay valid during the slower output, even if another thread erases
            // them from the store.
            const std::lock_guard locked(m_lines->Lock);
            for (int neighbour = std::max(record - m_reach, volumeFirst);
                 neighbour <= std::min({record + m_reach, volumeLast, number}); ++neighbour)
                window[neighbour] = m_lines->ByRecord.at(neighbour);
        }
        OutputLine(record, window);
    }
    const std::lock_guard locked(m_lines->Lock);
    m_lines->ByRecord.erase(m_lines->ByRecord.begin(),
                            m_lines->ByRecord.lower_bound(number + 1 - 2 * m_reach));
    return true;
}

bool Sb3DDatafill::CheckAxis(const SeismicRecord& record)
{
    if (const QString objection = RecordAxisObjection(record); !objection.isEmpty())
        return Refuse(objection);
    // A record without live traces has no samples to compare, so it passes and does not set the
    // common axis.
    const auto live = std::ranges::find(record, false, &SeismicTrace::IsDead);
    if (live == record.end())
        return true;
    const TraceAxis axis = TraceAxis::Of(*live);
    const std::lock_guard locked(m_lines->Lock);
    // The first record to get here with a live trace sets the axis for the job. With several
    // threads that need not be record 1, so its number is kept for the message.
    if (!m_lines->Axis)
        m_lines->Axis.emplace(record.RecordNumber, axis);
    const auto& [first, shared] = *m_lines->Axis;
    if (axis.Start == shared.Start && axis.Interval == shared.Interval)
        return true;
    return Refuse(
        QString("the traces of record %1 start at %2 ms at %3 ms a sample, those of record %4 at %5 "
                "ms at %6 ms a sample; missing traces are filled from neighbouring lines sample by "
                "sample")
            .arg(record.RecordNumber)
            .arg(static_cast<double>(axis.Start))
            .arg(static_cast<double>(axis.Interval))
            .arg(first)
            .arg(static_cast<double>(shared.Start))
            .arg(static_cast<double>(shared.Interval)));
}

// Writes one full line, a trace for each location in ascending order. The window must contain the
// line itself.
void Sb3DDatafill::OutputLine(int record, const Window& window)
{
    const Line& line = *window.at(record);
    std::vector<bool> filled(m_locations, false);
    // Fills go into a copy, since the stored line is shared with other windows that must see only
    // the input samples.
    std::vector<std::vector<float>> rows = line.Samples;
    if (!NoInterp) {
        for (int location = 0; location < m_locations; ++location) {
            if (line.Present[location])
                continue;
            // Finds the nearest input trace on either side. A search that runs off the line ends
            // as -1, which Fill takes as no neighbour.
            int left = location - 1, right = location + 1;
            while (left >= 0 && !line.Present[left])
                --left;
            while (right < m_locations && !line.Present[right])
                ++right;
            filled[location] =
                Fill(record, window, location, left, right < m_locations ? right : -1, rows[location]);
        }
    }

    const auto firstPresent = std::ranges::find(line.Present, true);
    // A line without any trace keeps its grid values and nothing else.
    TraceHeaderValues blank;
    blank.StartTime = InputData().StartValue;
    // With a first line of 100 and an interval of 2, record 13 in volumes of 10 lines gets 100 + 2
    // * 2 = 104.
    blank.CmpLine = m_lineMinimum + ((record - 1) % m_linesPerVolume) * m_lineInterval;
    // Locations before the first input trace borrow that trace's header; later gaps borrow from
    // the last input trace to their left.
    const TraceHeaderValues* previous =
        firstPresent != line.Present.end() ? &line.Headers[firstPresent - line.Present.begin()] : &blank;
    for (int location = 0; location < m_locations; ++location) {
        if (line.Present[location])
            previous = &line.Headers[location];
        SeismicTrace& trace = Output().AddTrace();
        trace.SetSampleCount(SamplesPerTrace());
        trace.Header = *previous;
        // The borrowed header carries the type of its own trace, so a gap needs its own: live when
        // filled, dead when left as zeros. Input traces keep theirs.
        if (!line.Present[location])
            trace.Header.TraceType = filled[location] ? LiveTraceType : DeadTraceType;
        // Set for each trace, because a borrowed header still holds the location of the trace it
        // came from.
        trace.Header.SetValue(m_locationKey, m_locationMinimum + double(location) * m_locationInterval);
        trace.SetSamples(rows[location]);
    }
}

// Weights are the reciprocal distances, in locations within the line and in lines across. The other lines
// are asked only when the line's own neighbours weigh less than one.
bool Sb3DDatafill::Fill(int record, const Window& window, int location, int left, int right,
                        std::vector<float>& row) const
{
    // Summed apart from the row, which is written only on success; with no neighbour in reach it
    // keeps its zeros and the result is false.
    std::vector<float> sum(row.size(), 0.0F);
    float weights = 0;
    const auto add = [&](const std::vector<float>& samples, float weight) {
        for (std::size_t index = 0; index < sum.size(); ++index)
            sum[index] += weight * samples[index];
        weights += weight;
    };
    const Line& line = *window.at(record);
    if (left >= 0 && location - left < m_distance)
        add(line.Samples[left], 1.0F / float(location - left));
    if (right >= 0 && right - location < m_distance)
        add(line.Samples[right], 1.0F / float(right - location));
    // Input traces 1 to the left and 2 to the right weigh 1 + 0.5, so other lines are not asked
    // and the result is (left + 0.5 * right) / 1.5. At distances 3 and 4, if both are within the
    // limit, the weights make about 0.58 and the other lines are searched.
    if (weights < 1) {
        // The window is ordered by record number, so walking back from this line meets the nearest
        // earlier line first. The search stops at the first one with an input trace here, adding
        // at most one.
        for (auto other = window.find(record); other != window.begin();) {
            --other;
            if (other->second->Present[location]) {
                add(other->second->Samples[location], 1.0F / float(record - other->first));
                break;
            }
        }
        // The same search among the later lines; a trace two lines on weighs 0.5.
        for (auto other = std::next(window.find(record)); other != window.end(); ++other) {
            if (other->second->Present[location]) {
                add(other->second->Samples[location], 1.0F / float(other->first - record));
                break;
            }
        }
    }
    // Also keeps the division below from dividing by zero.
    if (weights <= 0)
        return false;
    for (std::size_t index = 0; index < row.size(); ++index)
        row[index] = sum[index] / weights;
    return true;
}
