/*
 * Picks the first break of the live traces of a record and hands the picks to a header, the trace
 * samples and a card. InitializeJob turns the settings into samples and line-fit limits;
 * ProcessRecord then has Attribute pick each live trace by itself and CorrectPicks check the picks
 * together. Until they are written, picks are milliseconds from the trace's first sample, and 0
 * means that there is none. Copies of the step gather their rows in one shared store under a lock.
 * EndOfData moves that store into the card and tests whether it can be saved, and FinalizeJob
 * saves it once.
 */
#include "steps/statics/SbFirstBreakAutopicker.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StaticsCommon.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

using numerics::truncate_to;

// Because MultiThread is on, nothing a record leaves for the end of the job may live in one copy
// alone; hence the shared store of picks. The figures in Details hold for the default windows and
// the present arithmetic, so a change to either means measuring them again.
const StepInfo SbFirstBreakAutopicker::Info{
    .Code = 1816,
    .Title = "First Break Autopicker",
    .Help = "StaticsSteps.html#FirstBreakAutoPicking",
    .Summary = "Picks the first break of every live trace from a smoothed energy ratio, corrects the picks "
               "along the record, and writes them to a header and a first-break card.",
    .MultiThread = true,
    .Details =
        "<p>The pick is the onset of the first arrival: the sample where the smoothed energy ratio rises "
        "most steeply, where the arrival's energy begins, and not its peak. That is the time of a "
        "minimum-phase arrival. A zero-phase wavelet is centred on its peak, and the pick lies before it: "
        "at the defaults, 16 to 17 ms before the peak of a 30 Hz Ricker wavelet on 1 ms samples and 14 to 16 "
        "ms before it on 2 ms samples (on 24 traces of 500 ms whose peaks lie from 87.3 ms, 7.3 ms later on "
        "each next trace, so that they fall at every place between the samples; the same within a sample "
        "with the peaks 10 % later, times that follow the sampling and the wavelet's period). Where the "
        "picks must give the "
        "arrival's own time, as in the VSP steps' first-arrival card, pick the peaks of zero-phase data, "
        "or add the onset-to-peak time to the picks in the card's editor.</p>"
        "<p>On a land shot the ground roll is slower than the first break and often far stronger, and the "
        "steepest rise of its energy can be the ground roll's own onset: at the defaults the picks then "
        "follow the ground roll's velocity. Take it away first, with the low cut of a band-pass filter "
        "above its frequencies, and make EnergyWindowLength and SmoothingLength about a period of the "
        "first arrival, so that the first break gives the steepest rise of every trace.</p>"
        "<p>The line that checks each pick is fitted over StraightnessPcent of the record's traces, so "
        "the check grows with the square of the record's traces (docs/performance.md gives the times of a "
        "shot of 1,000 and of 4,000 traces). It follows the record's order where the live traces lie on "
        "one line of receivers (their ReceiverLine is the same). A shot recorded on several lines, as a "
        "3-D shot is, leaps along the record from the end of one line to the start of the next, so its "
        "picks are checked in order of offset, against which the first break grows on every line "
        "alike.</p>"
        "<p>The energy ratio of a trace's first samples is that of the trace alone, so an arrival that "
        "begins at or before the first sample has no rise to pick there, and the windows of the check "
        "grow with the record's traces: on 24 traces of 500 ms whose 30 Hz Ricker wavelets peak from 10 ms, "
        "7.3 ms later on each next trace, at the defaults, the picks lie up to 30 ms on 1 ms samples and 32 "
        "ms on 2 ms samples from those of the same shot with 100 ms of zeros in front, figures that follow "
        "the sampling and the wavelet's period, the same within a sample with the peaks 10 % later; on this "
        "shot they are those of the same shot with 8 zero traces at each side.</p>"
        "<p>Over the last SmoothingLength of a trace the smoothing takes its windows from the last whole "
        "window of the trace, so there the energy trace of OutputEnergyTrace follows where the trace ends; "
        "the picks do not.</p>",
    .WritesFiles = true,
};

void SbFirstBreakAutopicker::Describe(ParameterTable& table)
{
    // The Needs texts here and below name limits that depend on the data's sampling, which a fixed
    // range cannot express. InputObjection tests them, so the two must change together.
    table
        .Add("EnergyWindowLength", EnergyWindowLength,
             "energy window, about one period of the first arrival, ms")
        .Above(0)
        .AtMost(200)
        .Samples()
        .Needs("at least one sample interval");
    table.Add("SmoothingLength", SmoothingLength, "window of the edge-preserving smoothing, ms")
        .Above(0)
        .AtMost(300)
        .Samples()
        .Needs("at least one sample interval");
    table.Add("SetStartTime", SetStartTime, "search from StartTime on");
    table.Add("StartTime", StartTime, "zero-offset time of the first break, ms on the trace's axis")
        .Samples()
        .Needs("with EndTime, a search window that holds at least two of the trace's samples");
    table.Add("Velocity", Velocity, "with StartTime, the water velocity of marine data; 0 for none");
    table.Add("SetEndTime", SetEndTime, "search up to EndTime");
    table
        .Add("EndTime", EndTime,
             "latest first break, ms on the trace's axis; one not after the search's start sets no end")
        .Samples();
    table.Add("CorrectBadPicks", CorrectBadPicks, "check the picks against local lines along the record");
    table.Add("StraightnessPcent", StraightnessPcent, "straightness of the first-break line, per cent")
        .Between(1, 100);
    // With this off, or where the line offers no value, ProcessRecord marks the trace dead and
    // leaves its samples alone.
    table.Add("InterpolateMissing", InterpolateMissing,
              "a trace without a pick takes the line's; else it is dead");
    table.Add("OutputPicksFile", PicksPort, "write the picks to the linked first-break card");
    table.Add("OutputToHeader", OutputToHeader, "write each pick into the header HeaderField");
    table.Add("HeaderField", HeaderField, "key of the header that receives the pick, ms on the trace's axis");
    table.Add("OutputEnergyTrace", OutputEnergyTrace, "the output is the running sum of the attribute");
    table.Add("AddPicksToData", AddPicksToData, "add an impulse at the pick to the output");
}

void SbFirstBreakAutopicker::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendCardFileNames(*this, parameters, {{204, "FirstBreaks"}});
}

bool SbFirstBreakAutopicker::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();
    // Lengths are cut to whole samples, not rounded: 30 ms on 4 ms samples gives 7.
    m_energyWindow = std::max(truncate_to(EnergyWindowLength / interval), 0);
    m_smoothing = truncate_to(SmoothingLength / interval);
    m_usesStart = UsesStart();
    m_usesEnd = UsesEnd();
    // This is the distance covered at Velocity during the zero-offset time: 100 ms at 1500 gives
    // 150. ProcessRecord combines it with each offset by hypot, so an offset of 200 becomes 250. A
    // direct arrival with that zero-offset time is a hyperbola against offset but a straight line
    // against this value, which is what a line fit needs. A result of 0 leaves the offsets as they
    // are.
    m_apexOffset = m_usesStart && Velocity > 0 ? StartTime * 0.001 * Velocity : 0;
    if (!IsCopy())
        WarnOfUnusedTimes();

    // Straightness is a fraction from 0.01 to 1. It sets the first window as a share of the
    // record, so 48 traces at 50 % give 24. The factor stays at 2.25 up to 50 %, then falls
    // evenly, with no jump, to 1.375 at 75 % and 0.5 at 100 %.
    const double straightness = StraightnessPcent * 0.01;
    m_line = {.SampleInterval = interval,
              .FirstWindow = truncate_to(TracesPerRecord() * straightness),
              .FirstFactor = straightness > 0.5 ? 2.25 - (2 * straightness - 1) * 1.75 : 2.25,
              .Corrects = CorrectBadPicks};

    if (!m_card.Open(*this, PicksPort, NoDirectory))
        return false;
    // All copies point at the same store. Only the original empties it, so a copy being
    // initialised cannot discard rows already gathered.
    m_picks = &Shared<Picks>();
    if (!IsCopy())
        m_picks->Rows.clear();
    return true;
}

// A start of 0 or before, an end that is not after the start and a velocity of 0 or below are given up,
// not refused: each says how the search then runs.
void SbFirstBreakAutopicker::WarnOfUnusedTimes() const
{
    // Only values below 0 are reported here. A StartTime or Velocity of exactly 0 is dropped
    // without a message.
    if (SetStartTime && StartTime < 0)
        Console()->Warning(
            QString("StartTime %1 ms is not above 0: the search starts at the trace's first sample")
                .arg(static_cast<double>(StartTime)));
    if (m_usesStart && Velocity < 0)
        Console()->Warning(QString("Velocity %1 is not above 0: the offsets are taken as they stand, without "
                                   "the direct arrival's apex")
                               .arg(static_cast<double>(Velocity)));
    if (SetEndTime && !m_usesEnd)
        Console()->Warning(QString("EndTime %1 ms is not after the search's start, %2 ms: the search runs to "
                                   "the end of the trace")
                               .arg(static_cast<double>(EndTime))
                               .arg(m_usesStart ? static_cast<double>(StartTime) : 0.0));
}

// InputObjection calls this and UsesEnd instead of reading m_usesStart and m_usesEnd, so its
// answer does not depend on InitializeJob having run.
bool SbFirstBreakAutopicker::UsesStart() const { return SetStartTime && StartTime > 0; }

// The end is compared with the start only if that start is itself in use. With StartTime 200 and
// EndTime 150 the end is dropped; with SetStartTime off, the same 150 counts because it is above
// 0.
bool SbFirstBreakAutopicker::UsesEnd() const { return SetEndTime && EndTime > (UsesStart() ? StartTime : 0); }

// The energy window, the smoothing and the search window against the traces' sampling and reach. A window
// that holds fewer than two of the traces' samples has no rise in it to pick, and would leave every trace
// dead.
QString SbFirstBreakAutopicker::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    // A window shorter than a sample holds no energy, and no trace would keep a pick.
    if (EnergyWindowLength < axis.Interval)
        return QString("EnergyWindowLength must be at least one sample interval, %1 ms, not %2")
            .arg(axis.Interval)
            .arg(EnergyWindowLength);
    if (SmoothingLength < axis.Interval)
        return QString("SmoothingLength must be at least one sample interval, %1 ms, not %2")
            .arg(axis.Interval)
            .arg(SmoothingLength);
    // The half is rounded up: a smoothing of 50 ms on 2 ms samples is 25 samples, so a trace needs
    // at least 25 + 13 = 38.
    const int smoothing = truncate_to(SmoothingLength / axis.Interval);
    if (axis.Samples < smoothing + (smoothing + 1) / 2)
        return "the traces are shorter than one and a half smoothing lengths";

    const float from = UsesStart() ? StartTime : axis.Start;
    const float to = UsesEnd() ? EndTime : axis.LastTime();
    // Both ends are rounded inwards and then held to the trace, so only samples truly inside the
    // window count. On 4 ms samples from 0, a window of 10 to 15 ms holds just the sample at 12
    // ms. One of 13 to 15 ms gives first 4 and last 3, which the max below turns into none.
    const int first = std::max(axis.SampleAtOrAfter(from), 0);
    const int last = std::min(axis.SampleAtOrBefore(to), axis.Samples - 1);
    if (const int held = std::max(last - first + 1, 0); held < 2)
        return QString("the search window from %1 to %2 ms holds %3 of the traces' samples, which lie %4; a "
                       "first break is picked where the energy rises, which takes at least two")
            .arg(UsesStart() ? QString("StartTime %1").arg(static_cast<double>(from))
                             : QString::number(static_cast<double>(from)))
            .arg(UsesEnd() ? QString("EndTime %1").arg(static_cast<double>(to))
                           : QString::number(static_cast<double>(to)))
            .arg(held == 1 ? QString("only one") : QString("none"))
            .arg(axis.ReachText());
    return {};
}

void SbFirstBreakAutopicker::RegisterOutputHeaders()
{
    // ProcessRecord sets the header under this same condition; keep the two alike, so that a key
    // is declared whenever it is written.
    if (OutputToHeader && HeaderField != TraceHeaderKey::None)
        Output().Dataset->HeaderKeys.DeclareAddedKey(HeaderField);
}

// The rise of the smoothed energy ratio; its last value, which has no successor, is 0.
// The search's start and end are times on the trace's own axis.
float SbFirstBreakAutopicker::Attribute(const TraceAxis& axis, std::span<const float> samples,
                                        std::vector<float>& attribute)
{
    const int count = static_cast<int>(samples.size());
    attribute.resize(count);
    m_attribute.EnergyRatio(samples, m_energyWindow, attribute);
    m_attribute.Smooth(attribute, m_smoothing);
    // The difference is taken in place, which works only going upwards, since each step reads a
    // successor not yet overwritten. Ratios 1, 1, 4, 5 become 0, 3, 1 and then the closing 0. The
    // largest is at index 1, so the pick is the sample just before the steepest rise.
    for (int j = 0; j + 1 < count; ++j)
        attribute[j] = attribute[j + 1] - attribute[j];
    if (count > 0)
        attribute[count - 1] = 0;
    // The search opens one energy window ahead of StartTime, and the sample at searchStart is
    // cleared too. With StartTime at sample 50 and a window of 10, samples 0 to 40 become 0 and 41
    // is the first that can win. The min keeps a start beyond the trace from running past the end
    // of the array.
    if (m_usesStart) {
        const int searchStart = std::max(axis.SampleAtOrAfter(StartTime) - m_energyWindow, 0);
        std::fill(attribute.begin(), attribute.begin() + std::min(searchStart + 1, count), 0.0F);
    }
    // Clearing begins with the first sample at or after EndTime, so a sample exactly at EndTime
    // cannot be picked. The clamp keeps an end outside the trace within the array.
    if (m_usesEnd) {
        const int searchEnd = std::clamp(axis.SampleAtOrAfter(EndTime), 0, SamplesPerTrace() - 1);
        std::fill(attribute.begin() + std::min(searchEnd, count), attribute.end(), 0.0F);
    }
    // The first of equal maxima wins. A flat attribute therefore gives index 0, and so does a
    // search with a start in which nothing rises, because sample 0 has been cleared. That yields a
    // pick of 0, which ProcessRecord reads as no pick.
    const int pick =
        count == 0 ? 0 : static_cast<int>(std::ranges::max_element(attribute) - attribute.begin());
    // The time counts from the trace's first sample, not on its axis; ProcessRecord adds the
    // trace's StartTime when it writes.
    return static_cast<float>(pick * SampleInterval());
}

// The picks of a record are checked against one line, so its traces share one axis.
bool SbFirstBreakAutopicker::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // Holds the record positions of the live traces. Offsets, picks, samples, attributes and
    // predictions are all indexed by place in this list, not by place in the record.
    std::vector<int> live;
    for (int index = 0; index < Input().TraceCount(); ++index) {
        if (!Input()[index].IsDead())
            live.push_back(index);
    }
    const int count = static_cast<int>(live.size());
    m_samples.resize(count);
    m_attributes.resize(count);
    std::vector<float> offsets(count), picks(count);
    // The largest magnitude over all live traces of the record, so every impulse in it has the
    // same height. It is gathered only when impulses are wanted.
    float amplitude = 0;
    for (int k = 0; k < count; ++k) {
        const SeismicTrace& trace = Input()[live[k]];
        m_samples[k].resize(SamplesPerTrace());
        trace.GetSamples(m_samples[k]);
        if (AddPicksToData) {
            for (const float sample : m_samples[k])
                amplitude = std::max(amplitude, std::abs(sample));
        }
        // The sign of the offset is dropped, so traces on both sides of the shot fall on the same
        // branch.
        const double offset = std::abs(trace.Header.Offset);
        offsets[k] = static_cast<float>(m_apexOffset > 0 ? std::hypot(offset, m_apexOffset) : offset);
        picks[k] = Attribute(TraceAxis::Of(trace), m_samples[k], m_attributes[k]);
    }
    // The call can change picks and offsets in place; the picks read from here on are the checked
    // ones.
    const std::vector<std::optional<double>> predicted = CorrectPicks(live, offsets, picks);

    std::vector<SeismicPick> rows;
    int k = 0;
    // Relies on the output traces standing in the same places as the input ones. k moves on only
    // after a live trace: with live traces 0 and 2, k is 1 at index 1, where live[1] is 2, so that
    // trace is marked dead and k waits for index 2.
    for (int index = 0; index < Output().TraceCount(); ++index) {
        SeismicTrace& trace = Output()[index];
        if (k >= count || live[k] != index) {
            trace.Header.TraceType = DeadTraceType;
            continue;
        }
        float pick = picks[k];
        // Exactly 0 is the mark for no pick, so only such a trace takes the line's time, and only
        // if the correction could predict one.
        if (pick == 0 && InterpolateMissing && predicted[k])
            pick = static_cast<float>(*predicted[k]);
        pick = std::abs(pick);
        // The record's line is fitted to the picks from each trace's first sample; what the step writes
        // is the time on the trace's own axis.
        const float time = trace.Header.StartTime + pick;
        // The test is on pick, not time, because a time on the axis can properly be 0 or negative:
        // with a StartTime of -100 ms and a pick of 100 ms the time is 0, and the trace still has
        // its pick.
        if (pick > 0) {
            if (m_card) {
                SeismicPick& row = rows.emplace_back(trace, InputData().SortKeys, AuxiliaryType::FirstBreak);
                row.Time = time;
            }
            WriteTrace(trace, m_samples[k], m_attributes[k], pick, amplitude);
        } else {
            // Its samples stay as they came.
            trace.Header.TraceType = DeadTraceType;
        }
        // A live trace that ends without a pick gets 0 here. Traces that were dead on input have
        // left the loop already and keep the header value they came with.
        if (OutputToHeader && HeaderField != TraceHeaderKey::None)
            trace.Header.SetValue(HeaderField, pick > 0 ? time : 0);
        ++k;
    }

    // The rows were collected locally, so the lock is held for a single append. If the turn is not
    // granted, the record fails and adds nothing to the store.
    if (m_card) {
        if (!WaitForTurn())
            return false;
        const std::scoped_lock lock(m_picks->Lock);
        m_picks->Rows.insert(m_picks->Rows.end(), rows.begin(), rows.end());
    }
    return true;
}

// The picks of one line of receivers follow the line in record order. Those of a shot recorded on several
// lines, as a 3-D shot is, do not: along the record they leap from the end of one line to the start of the
// next, and a straight line through a window of them would take the picks of two lines for one. Such a
// shot's picks are checked in order of offset, along which the first break grows on every line alike.
std::vector<std::optional<double>> SbFirstBreakAutopicker::CorrectPicks(const std::vector<int>& live,
                                                                        std::vector<float>& offsets,
                                                                        std::vector<float>& picks)
{
    const int count = static_cast<int>(live.size());
    const auto lineOf = [&](int k) { return Input()[live[k]].Header.ReceiverLine; };
    // Stays true for a record with no live trace or just one, which then takes the direct path.
    bool oneLine = true;
    for (int k = 1; k < count && oneLine; ++k)
        oneLine = lineOf(k) == lineOf(0);
    const std::span<std::vector<float>> attributes = std::span(m_attributes).first(count);
    if (oneLine) {
        m_correction.Correct(offsets, picks, attributes, m_line);
        return m_correction.Predictions();
    }
    // Holds the live traces' places in order of offset. Offsets 30, 10, 20 give 1, 2, 0. The sort
    // is stable, so traces with equal offsets keep their record order and the result is
    // repeatable.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](int a, int b) { return offsets[a] < offsets[b]; });
    std::vector<float> sortedOffsets(count), sortedPicks(count);
    std::vector<std::vector<float>> sortedAttributes(count);
    for (int k = 0; k < count; ++k) {
        sortedOffsets[k] = offsets[order[k]];
        sortedPicks[k] = picks[order[k]];
        // The attributes are moved to avoid copying whole traces, so m_attributes holds no usable
        // data until the loop below moves them back. Nothing may read it in between, and no return
        // may be added there, as WriteTrace needs the attributes later.
        sortedAttributes[k] = std::move(attributes[order[k]]);
    }
    m_correction.Correct(sortedOffsets, sortedPicks, sortedAttributes, m_line);
    // Undoes the sort with the same order array, so the corrected values and predictions match
    // live again. In the example above, sorted place 0 goes back to place 1.
    std::vector<std::optional<double>> predicted(count);
    for (int k = 0; k < count; ++k) {
        offsets[order[k]] = sortedOffsets[k];
        picks[order[k]] = sortedPicks[k];
        attributes[order[k]] = std::move(sortedAttributes[k]);
        predicted[order[k]] = m_correction.Predictions()[k];
    }
    return predicted;
}

// The impulse goes only where the trace has a sample.
void SbFirstBreakAutopicker::WriteTrace(SeismicTrace& trace, std::span<const float> samples,
                                        std::span<const float> attribute, float pick, float amplitude) const
{
    std::vector<float> output(samples.begin(), samples.end());
    // Summing the rises rebuilds the smoothed ratio, less its starting value, over the searched
    // part; cleared samples add nothing, so the curve is level there. Rises of 0, 3, 1, 0 give 0,
    // 3, 4, 4. The sum is kept in double to limit rounding over long traces. Attribute gave both
    // arrays the same length, so the index fits the output.
    if (OutputEnergyTrace) {
        double sum = 0;
        for (std::size_t j = 0; j < attribute.size(); ++j)
            output[j] = static_cast<float>(sum += attribute[j]);
    }
    // A time taken from the line need not fall on a sample, and is cut to the one before: 21 ms on
    // 2 ms samples gives sample 10. It may also lie past the trace's end; the trace then stays
    // live without an impulse.
    const int sample = truncate_to(pick / SampleInterval());
    if (AddPicksToData && sample >= 0 && sample < std::ssize(output))
        output[sample] = amplitude;
    trace.SetSamples(output);
    trace.Header.TraceType = LiveTraceType;
}

// The card is filled once the records are through, and one that cannot be written fails the job here, before
// any output is put in place. FinalizeJob saves it.
void SbFirstBreakAutopicker::EndOfData()
{
    if (!WritesProducts() || !m_card)
        return;
    // The index is built after the rows are in, so that it covers them, and the test for saving
    // comes last, on the finished card. The shared rows are given up here and must not be used
    // again until InitializeJob clears them for another job.
    m_card->SetSortKeys(InputData().SortKeys);
    m_card->CopyFrom(std::move(m_picks->Rows));
    m_card->BuildFunctionIndex();
    m_cardReady = m_card.CanSave(*this);
}

void SbFirstBreakAutopicker::FinalizeJob()
{
    // The flag is true only if EndOfData filled the card and found that it can be saved. The
    // exchange resets it as it is read, so a second call does not save again. Copies return before
    // touching it.
    if (IsCopy() || !std::exchange(m_cardReady, false) || !WritesProducts())
        return;
    m_card.Save(*this);
}
