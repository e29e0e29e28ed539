/*
 * Turns the first-arrival pick of each trace into vertical times and velocities in the trace's
 * header. InitializeJob loads the picks, and ProcessRecord then walks the traces in order, passing
 * one Running through SetTimes, so that interval and RMS velocities build on the picked traces
 * before. KeepUnheld puts back the header words that cannot hold their new value. Traces without a
 * pick are marked, counted and removed; the counts are shared by all copies of the step, and
 * FinalizeJob reports them once.
 */
#include "steps/vsp/SbVspCalculateTraveltimes.h"

#include "steps/kit/MeasureWords.h"
#include "voklib/cards/SortKeyNames.h"

#include <cmath>

const StepInfo SbVspCalculateTraveltimes::Info{
    .Code = 2202,
    .Title = "Calculate VSP Traveltimes",
    .Help = "VSPSteps.html#CalculateVSPTraveltimes",
    .Summary = "Computes vertical times and interval velocities from the first-arrival pick of each trace.",
    .Details =
        "<p>Each trace finds its first arrival in the linked VSP First Arrival Times card by the card's sort "
        "keys, normally source line, source location and VSP measured depth; a trace without a pick is "
        "dropped. It reads the trace's <i>VSP measured depth</i>, <i>Offset</i>, <i>Source elevation</i> "
        "and, for a marine VSP, <i>Shot depth</i>, and writes, in ms and per second: <i>VSP one-way "
        "time</i> (the pick), <i>VSP one-way time - Ground Level</i> (the pick made vertical), <i>VSP "
        "one-way time - Seismic Reference Datum</i>, <i>VSP two-way time - Ground Level</i>, <i>VSP "
        "two-way time - Seismic Reference Datum</i>, <i>VSP true depth</i> (the measured depth), "
        "<i>VSP average velocity</i>, <i>VSP interval velocity</i> and <i>VSP RMS velocity</i>, the "
        "last two from one trace of the record to the next, in the record's order. A time or velocity that "
        "its integer word of a SEG-Y file cannot hold, as the velocities of a kelly bushing kilometres from "
        "the ground, leaves its word as the trace brought it, with a warning naming the word, and the record "
        "is written.</p>"
        "<p>The pick of each trace is the time of its first arrival that the VSP steps take as the "
        "traveltime, and must be the point of the wavelet at which the data's time stands: the peak of a "
        "zero-phase wavelet, the onset of a minimum-phase one. The First Break Autopicker picks the "
        "onset, before the peak of a zero-phase wavelet: at its defaults 16 to 17 ms before the peak of "
        "a 30 Hz Ricker wavelet on 1 ms samples, 14 to 16 ms on 2 ms samples, less than half the "
        "wavelet's length; with such picks every time of the road, and the corridor stack's reflectors, "
        "come that much early. With a zero-phase wavelet, pick the peaks in the card's editor, or add the "
        "onset-to-peak time to every pick there with its Cell Math Calculator.</p>"
        "<p>A pick is made vertical along the straight ray from the source to the receiver: the vertical "
        "time from ground level is the pick times the cosine of the ray's angle, the depth below ground "
        "level over the distance from the source, Dg / sqrt(Dg<sup>2</sup> + Offset<sup>2</sup>) (with "
        "the fluid's time of a marine VSP added). It is exact in one velocity. Where the velocity grows "
        "with depth the true ray bends, reaches the receiver sooner than the straight one would, and the "
        "vertical time comes out early: in four layers of 1800, 2400, 3000 and 3600 m/s below 0, 400, 800 "
        "and 1200 m, with receivers every 100 m from 100 to 1500 m, it is exact in the first layer and "
        "below it up to 0.8 ms early at 300 m of offset, 1.5 to 2.1 ms at 500 m and 8 to 14 ms at 1200 "
        "m. Where the times matter, keep to offsets that are small against the depth of the "
        "receivers.</p>",
    .SurveyReads = "KellyBushing GroundElevation SeismicReferenceDatum MeanSeaLevel",
    .SurveyWrites = "KellyBushing GroundElevation SeismicReferenceDatum MeanSeaLevel",
};

namespace {

constexpr float MillisecondsPerSecond = 1000;

} // namespace

SbVspCalculateTraveltimes::SbVspCalculateTraveltimes() : SbProcessingStep(Info)
{
    FirstArrivalPort.InUse = true;
}

void SbVspCalculateTraveltimes::Describe(ParameterTable& table)
{
    table.Add("IsMarineVsp", IsMarineVsp, "marine VSP: the time through the fluid is added");
    // Both near-surface velocities are divisors in the datum correction of SetTimes, so zero must
    // be refused here.
    table
        .Add("WeatheringVelocity", WeatheringVelocity,
             "velocity of the weathering layer, depth units per second")
        .Above(0);
    table
        .Add("ReplacementVelocity", ReplacementVelocity,
             "replacement velocity below the weathering, depth units per second")
        .Above(0);
    // A layer of negative thickness would add its time to the datum correction where it takes it away.
    table.Add("WeatheringDepth", WeatheringDepth, "thickness of the weathering below the source elevation")
        .Between(0, 30000);
    // SetTimes divides by the fluid velocity in its marine branch alone, so a land VSP may carry
    // any value here.
    table.Add("FluidVelocity", FluidVelocity, "velocity of the fluid of a marine VSP, depth units per second")
        .Above(0)
        .CheckedIf(IsMarineVsp, "with IsMarineVsp on");
    table.Add("GroundElevation", GroundElevation, "elevation of the ground at the well");
    table.Add("KellyBushing", KellyBushing, "elevation of the kelly bushing, from which depths are measured")
        .Between(-30000, 30000);
    table.Add("SeismicReferenceDatum", SeismicReferenceDatum, "elevation of the seismic reference datum")
        .Between(-30000, 30000);
    table.Add("MeanSeaLevel", MeanSeaLevel, "mean sea level; kept for the project, without effect");
    table.AddPort(FirstArrivalPort);
}

void SbVspCalculateTraveltimes::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // Each linked card step of the port's type adds an entry of the same name, after the entries
    // of the base class.
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (cardStep->GetTypeCode() == FirstArrivalPort.Code)
            parameters.push_back({"FirstArrivals", cardStep->GetFileName(), ParameterType::String});
    }
}

bool SbVspCalculateTraveltimes::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A failed load ends here without a further message; a load that succeeds but leaves no picks
    // is refused at the end of the method.
    if (!m_picks.Load(*this, FirstArrivalPort))
        return false;
    // One Counts serves all copies of the step, which is why its members are atomic.
    m_counts = &Shared<Counts>();
    return m_picks || Refuse("the step needs the VSP first arrival picks of a linked card");
}

namespace {

using enum TraceHeaderKey;

/// The keys that the step writes, and what each holds.
constexpr std::pair<TraceHeaderKey, const char*> Written[] = {
    {VspTrueDepth, "the true depth"},
    {VspOneWayTime, "the one-way time"},
    {VspOneWayTimeGround, "the one-way time from ground level"},
    {VspOneWayTimeDatum, "the one-way time from the datum"},
    {VspTwoWayTimeGround, "the two-way time from ground level"},
    {VspTwoWayTimeDatum, "the two-way time from the datum"},
    {VspAverageVelocity, "the average velocity"},
    {VspIntervalVelocity, "the interval velocity"},
    {VspRmsVelocity, "the RMS velocity"},
};

} // namespace

void SbVspCalculateTraveltimes::RegisterOutputHeaders()
{
    // The table that declares the keys also drives KeepUnheld, so a header newly written by
    // SetTimes needs a row in it to be both declared and checked against its word.
    for (const auto& [key, measure] : Written)
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// A time or velocity that its key's integer word cannot hold, as the velocities of a kelly bushing far from
// the ground, leaves the key as the trace brought it, so that the record can still be written.
void SbVspCalculateTraveltimes::KeepUnheld(TraceHeaderValues& header, const TraceHeaderValues& brought)
{
    for (const auto& [key, measure] : Written) {
        // Each key is judged by itself: a velocity too large for its word goes back to the brought
        // value while the times beside it keep their new ones. Running is not touched, so the
        // velocity that did not fit still enters the RMS velocity of the traces below.
        if (!HoldsOrWarns(*this, key, header.Value(key), [&] {
                return QString("%1 at the measured depth %2 of record %3")
                    .arg(measure)
                    .arg(header.VspMeasuredDepth)
                    .arg(CurrentRecordNumber());
            }))
            header.SetValue(key, brought.Value(key));
    }
}

// Single precision throughout. Depths grow downwards from the kelly bushing, elevations upwards.
void SbVspCalculateTraveltimes::SetTimes(TraceHeaderValues& header, float pickTime, Running& running) const
{
    const float measuredDepth = header.VspMeasuredDepth;
    // The measured depth is taken as vertical. With the kelly bushing at 100, the ground at 95 and
    // the datum at 50, a measured depth of 1000 puts the receiver at elevation -900, which is 995
    // below ground and 950 below the datum.
    const float receiverElevation = KellyBushing - measuredDepth;
    const float belowGround = GroundElevation - receiverElevation;
    const float belowDatum = SeismicReferenceDatum - receiverElevation;

    // A receiver at ground level lies along the surface: level with the source, or at it.
    const float offset = header.Offset;
    // The cosine of the straight ray's angle from the vertical. An offset of 300 and a depth of
    // 400 give 0.8, so a pick of 250 ms becomes 200 ms. The sign of the offset does not matter, as
    // the cosine is even. Depth 0 is handled apart, because 0 / 0 would give NaN.
    const float slant = belowGround != 0 ? std::cos(std::atan(offset / belowGround))
                        : offset == 0    ? 1.0F
                                         : 0.0F;

    const float shotDepth = header.ShotDepth;
    const float throughFluid =
        IsMarineVsp
            ? ((KellyBushing - shotDepth) / FluidVelocity + shotDepth / FluidVelocity) * MillisecondsPerSecond
            : 0;
    const float fromGround = throughFluid + slant * pickTime;
    // The time from the source down to the datum: the weathering at its own velocity, the rest at
    // the replacement velocity. A source at 100, a datum at 20 and 10 of weathering, at 3500 and
    // 2000, give 70 / 3500 + 10 / 2000 s, or 20 + 5 = 25 ms. A source below the datum can make the
    // correction negative, which then adds time.
    const float datumCorrection = (header.SourceElevation - WeatheringDepth - SeismicReferenceDatum) /
                                      ReplacementVelocity * MillisecondsPerSecond +
                                  WeatheringDepth / WeatheringVelocity * MillisecondsPerSecond;
    const float fromDatum = fromGround - datumCorrection;

    // Two picks at one datum time leave the interval velocity as it was; it then weighs nothing.
    const float intervalTime = fromDatum - running.DatumTime;
    // The first picked trace is measured from the datum itself, as Running starts at time and
    // depth 0. From 950 at 400 ms to 1050 at 440 ms the interval velocity is 100 / 40 * 1000 =
    // 2500.
    if (intervalTime != 0)
        running.IntervalVelocity =
            (belowDatum - running.DepthBelowDatum) / intervalTime * MillisecondsPerSecond;
    running.TimeSum += intervalTime;
    // The squares are weighted by time: 2375 over the first 400 ms and 2500 over the next 40 ms
    // give an RMS velocity of about 2387. A pick earlier than the one before has a negative weight
    // and takes its share away.
    running.WeightedSquares += running.IntervalVelocity * running.IntervalVelocity * intervalTime;
    // Picks out of depth order can make the sum negative; that has no root.
    const float rms = running.TimeSum != 0
                          ? std::sqrt(std::max(running.WeightedSquares / running.TimeSum, 0.0F))
                          : running.IntervalVelocity;

    header.TraceType = LiveTraceType;
    header.VspTrueDepth = measuredDepth;
    header.VspOneWayTime = pickTime;
    header.VspOneWayTimeGround = fromGround;
    header.VspTwoWayTimeGround = 2 * fromGround;
    header.VspOneWayTimeDatum = fromDatum;
    header.VspTwoWayTimeDatum = 2 * fromDatum;
    // A datum time of 0 gives an average velocity of 0 instead of a division by zero.
    header.VspAverageVelocity = fromDatum != 0 ? belowDatum / fromDatum * MillisecondsPerSecond : 0;
    header.VspIntervalVelocity = running.IntervalVelocity;
    header.VspRmsVelocity = rms;

    // Must come last: the differences above need the time and depth of the previous picked trace.
    running.DatumTime = fromDatum;
    running.DepthBelowDatum = belowDatum;
}

bool SbVspCalculateTraveltimes::ProcessRecord()
{
    // Starts afresh for each record, so no interval spans two records. Within a record an unpicked
    // trace leaves it alone, and the next interval reaches back to the last trace that had a pick.
    Running running;
    long long unpicked = 0;
    for (SeismicTrace& trace : Output()) {
        if (const SeismicPick* pick = m_picks->PickAtTrace(trace)) {
            // A first arrival beyond the trace's last sample was picked on no trace of these.
            const double lastTime = trace.Header.StartTime + (trace.SampleCount() - 1) * SampleInterval();
            // Written as a negated comparison so that a pick time of NaN fails too. A trace
            // starting at 0 with 1001 samples of 2 ms allows picks up to 2000 ms.
            if (!(pick->Time <= lastTime))
                return Fail(QString("%1, line %2: the pick time %3 ms lies beyond the trace's last sample at "
                                    "%4 ms.  Correct the pick, or the card, and resubmit.")
                                .arg(Printable(m_picks->FileName()))
                                .arg(pick->FileLine)
                                .arg(pick->Time)
                                .arg(lastTime));
            // Copied before SetTimes overwrites the header, as KeepUnheld needs the values that
            // the trace came with.
            const TraceHeaderValues brought = trace.Header;
            SetTimes(trace.Header, static_cast<float>(pick->Time), running);
            KeepUnheld(trace.Header, brought);
        } else {
            // Only a mark at this point: removing the trace here would disturb the loop over the
            // same record.
            trace.Header.TraceType = -1;
            ++unpicked;
        }
    }
    // Counted before the removal, so that the total includes the traces that are about to be left
    // out.
    m_counts->Traces += Output().TraceCount();
    m_counts->Unpicked += unpicked;
    // A record in which no trace has a pick is emptied by this and still counts as processed.
    Output().RemoveTracesIf([](const SeismicTrace& trace) { return trace.Header.TraceType == -1; });
    return true;
}

// A card whose picks are keyed otherwise than the traces would otherwise leave an output without a word.
void SbVspCalculateTraveltimes::FinalizeJob()
{
    // The counts already cover all copies, so a copy stays silent and the warning comes once. The
    // pointer is null if InitializeJob did not get as far as setting it.
    if (IsCopy() || !m_counts || m_counts->Unpicked == 0)
        return;
    Console()->Warning(
        QString("%1 of %2 traces have no pick in %3 under its sort keys (%4, %5, %6), and were "
                "left out.")
            .arg(m_counts->Unpicked.load())
            .arg(m_counts->Traces.load())
            .arg(Printable(m_picks->FileName()), CardText::HeaderKeyName(m_picks->SortKeys().Primary),
                 CardText::HeaderKeyName(m_picks->SortKeys().Secondary),
                 CardText::HeaderKeyName(m_picks->SortKeys().Tertiary)));
}
