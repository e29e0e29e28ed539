/*
 * Shifts the traces of each record so that they line up with a pilot trace. InitializeJob turns
 * the times into samples, checks that the window fits, opens the pilot dataset and sizes the
 * buffers that later calls reuse. For each record MakePilot checks the axes, places the window
 * again and sums the pilot. DelayOf then correlates a trace with that pilot, and ProcessRecord
 * moves the trace by the opposite of the delay found. The pilot is complete before the first trace
 * moves, so the shifts of a record do not change what its other traces are compared with.
 */
#include "steps/statics/SbTrimStatics.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;

const StepInfo SbTrimStatics::Info{
    .Code = 1812,
    .Title = "Trim Statics",
    .Help = "StaticsSteps.html#TrimStatics",
    .Summary = "Shifts each trace by the lag at which it best matches the stack of its record, or a pilot.",
    .MultiThread = true,
    .Details =
        "<p>The correlation window, widened by MaxStatic on either side, always lies whole inside the "
        "trace: a window that starts less than MaxStatic after the trace's first sample is moved later "
        "until it does, so that with WinStart at the first sample the window starts MaxStatic after "
        "it.</p>"
        "<p>A record of the pilot dataset pairs with the input record of its number, and one that lies at "
        "other record keys is refused. Its traces are summed into the one pilot whatever their number and "
        "places, so that a pilot record of fewer traces, or of traces at other keys or CMPs, is a pilot of "
        "its own.</p>",
};

void SbTrimStatics::Describe(ParameterTable& table)
{
    // The port is tied to the switch UseAuxPilot. MakePilot sums the input record itself when no
    // pilot dataset has been opened.
    table.Add("UseAuxPilot", PilotPort, "take the pilots from the linked seismic file");
    table.Add("WinStart", WinStart, "start of the correlation window, ms on the trace's axis").InTrace();
    table.Add("WinLength", WinLength, "length of the correlation window, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
    // Below one sample interval no lag but 0 would be searched, and no trace would move.
    table.Add("MaxStatic", MaxStatic, "largest shift either way, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
}

bool SbTrimStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const double interval = SampleInterval();
    // Part samples are dropped: at an interval of 4 ms a WinLength of 100 ms gives 25 samples and
    // a MaxStatic of 4 ms gives a reach of 1.
    m_length = truncate_to(WinLength / interval);
    m_reach = std::max(truncate_to(MaxStatic / interval), 0);
    // The two sample counts are checked first because PlaceWindow works with them.
    if (!HoldsSamples("WinLength", WinLength, m_length) || !HoldsSamples("MaxStatic", MaxStatic, m_reach) ||
        !PlaceWindow(TraceAxis::Of(InputData())))
        return false;

    // The linked dataset is compared with the input while it is being opened, so one that does not
    // agree fails the job before any record is read.
    const auto fitsInput = [this](const SegyData& pilots) {
        const QString objection =
            LinkedDatasetObjection(pilots, InputData(), NamedOnPort(pilots.DataFileName(), PilotPort.Label));
        return objection.isEmpty() || Fail(objection);
    };
    if (!m_pilots.Open(*this, PilotPort, {.Check = fitsInput}))
        return false;
    // The shifter works on whole traces, not on the window alone, and has to be prepared before
    // ProcessRecord uses it. Fractional shifts are needed because DelayOf refines the lag to parts
    // of a sample.
    m_shifter.Prepare(SamplesPerTrace(), numerics::ShiftMode::Fractional, TraceShifter::Ends::AsTheyAre);
    m_pilot.resize(SamplesPerTrace());
    m_samples.resize(SamplesPerTrace());
    // One sum for each lag from -m_reach to m_reach: a reach of 1 needs 3. DelayOf takes the
    // limits of its search from this size.
    m_sums.resize(2 * m_reach + 1);
    return true;
}

// The window's end against the traces' length, which the description of the input already tells.
QString SbTrimStatics::InputObjection(const DatasetDescription& input) const
{
    // The counts are worked out here from the description alone, in the same way as in
    // InitializeJob, so that the answer does not depend on members that are set only when the job
    // starts.
    const TraceAxis axis = TraceAxis::Of(input);
    const int length = truncate_to(WinLength / axis.Interval);
    const int reach = std::max(truncate_to(MaxStatic / axis.Interval), 0);
    if (length < 1)
        return QString("WinLength of %1 ms holds no samples").arg(static_cast<double>(WinLength));
    if (reach < 1)
        return QString("MaxStatic of %1 ms holds no samples").arg(static_cast<double>(MaxStatic));
    return WindowObjection(axis, length, reach);
}

// The window starts at WinStart on the traces' own axis. The trace is read up to the largest static before
// and after it.
int SbTrimStatics::WindowStart(const TraceAxis& axis, int reach) const
{
    // The start is never less than the reach, since DelayOf reads trace[start - reach] at its
    // lowest lag. With a reach of 1, a WinStart at the first sample gives start 1, while 500 ms on
    // a 4 ms axis that begins at 0 gives 125.
    return std::max(numerics::truncate_to(std::floor(axis.Position(WinStart))), reach);
}

QString SbTrimStatics::WindowObjection(const TraceAxis& axis, int length, int reach) const
{
    // The last sample read is start + length + reach - 1, so a sum equal to the number of samples
    // still fits. Start 125, length 25 and reach 1 need a trace of at least 151 samples.
    if (WindowStart(axis, reach) + length + reach <= axis.Samples)
        return {};
    return QString("the correlation window from WinStart %1 ms, of %2 ms, widened by the largest static, "
                   "reaches beyond the trace, %3")
        .arg(static_cast<double>(WinStart))
        .arg(static_cast<double>(WinLength))
        .arg(axis.ReachText());
}

bool SbTrimStatics::PlaceWindow(const TraceAxis& axis)
{
    // Needs m_length and m_reach already set. It runs once on the axis of the input dataset and
    // again for each record that has a live trace, so m_start follows the traces at hand.
    m_start = WindowStart(axis, m_reach);
    const QString objection = WindowObjection(axis, m_length, m_reach);
    return objection.isEmpty() || Refuse(objection);
}

// The sum of the traces, each one included, undivided. The pilot's traces and the record's stand on one axis.
bool SbTrimStatics::MakePilot()
{
    // Without a pilot dataset the record is its own pilot.
    const SeismicRecord* source = &Input();
    if (m_pilots) {
        source = m_pilots.Read(*this, Input().RecordNumber);
        if (!source)
            return false;
        // The pilot records pair with the input's by their number, so one of another record would align
        // these traces with that record's.
        if (const QString mismatch = PairedRecordMismatch(
                *source, Input(), PairingKeys::Of(InputData().SortKeys), m_pilots.Named(), false);
            !mismatch.isEmpty())
            return Refuse(mismatch);
    }
    for (const SeismicRecord* record : {&Input(), source}) {
        if (const QString objection = RecordAxisObjection(*record); !objection.isEmpty())
            return Refuse(objection);
    }
    // The first live trace stands for the axis of the record; dead traces are passed over.
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    if (live == Input().end())
        return true;
    if (m_pilots) {
        // Samples are matched by index, so the pilot and the traces must start at the same time,
        // or the difference would be taken for a delay. A pilot record without a live trace has no
        // start time to compare.
        const auto pilot = std::ranges::find(*source, false, &SeismicTrace::IsDead);
        if (pilot != source->end() && pilot->Header.StartTime != live->Header.StartTime)
            return Refuse(QString("the pilot of record %1 starts at %2 ms, its traces at %3 ms")
                              .arg(Input().RecordNumber)
                              .arg(static_cast<double>(pilot->Header.StartTime))
                              .arg(static_cast<double>(live->Header.StartTime)));
    }
    if (!PlaceWindow(TraceAxis::Of(*live)))
        return false;
    // The buffer still holds the sum for an earlier record, so it is cleared before adding.
    std::ranges::fill(m_pilot, 0.0F);
    for (const SeismicTrace& trace : *source) {
        const std::span<const double> samples = trace.Samples();
        // The shorter of the two lengths limits the loop, so a trace of another length cannot run
        // past either buffer.
        const std::size_t count = std::min(samples.size(), m_pilot.size());
        for (std::size_t k = 0; k < count; ++k)
            m_pilot[k] = static_cast<float>(m_pilot[k] + samples[k]);
    }
    return true;
}

std::optional<double> SbTrimStatics::DelayOf(std::span<const float> trace, std::span<const float> pilot)
{
    std::vector<double>& sums = m_sums;
    // The pilot window stays in place and the trace window slides, so a positive lag means that
    // the trace is late. Index 0 of the sums is lag -m_reach.
    for (int lag = -m_reach; lag <= m_reach; ++lag) {
        double sum = 0;
        for (int s = 0; s < m_length; ++s)
            sum += static_cast<double>(trace[m_start + s + lag]) * pilot[m_start + s];
        sums[lag + m_reach] = sum;
    }
    // The first of equal maxima is taken. A trace of zeros makes every sum 0, so its peak falls on
    // index 0 and it gets no delay.
    const int peak = static_cast<int>(std::ranges::max_element(sums) - sums.begin());
    // The parabola needs a sum on either side of the peak. A peak at the limit may also be only
    // the flank of a larger one beyond it. With a reach of 1, just lag 0 can pass, and the result
    // then stays within half a sample.
    if (peak == 0 || peak == 2 * m_reach)
        return std::nullopt;
    const double before = sums[peak - 1], at = sums[peak], after = sums[peak + 1];
    const double curvature = before - 2 * at + after;
    if (curvature == 0)
        return std::nullopt;
    // This is the vertex of the parabola through the three sums, in samples from lag 0. Sums of 6,
    // 10 and 8 give a curvature of -6 and an offset of (6 - 8) / -12, about 0.17, towards the
    // larger neighbour.
    return peak - m_reach + (before - after) / (2 * curvature);
}

bool SbTrimStatics::ProcessRecord()
{
    // The pilot and m_start must belong to this record before DelayOf is called.
    if (!MakePilot())
        return false;
    for (SeismicTrace& trace : Output()) {
        trace.GetSamples(m_samples);
        // A trace without a usable peak keeps its samples as they are. A late trace has a positive
        // delay, so it is moved by the negative of it.
        if (const std::optional<double> delay = DelayOf(m_samples, m_pilot)) {
            m_shifter.Shift(std::span(m_samples), -*delay);
            trace.SetSamples(m_samples);
        }
    }
    return true;
}
