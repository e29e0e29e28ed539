/*
 * Measures the RMS amplitude of a time window and multiplies the samples by the factor that brings
 * it to RmsLevel, then clips them. InitializeJob turns the window length into samples once, and
 * WindowPower places that window on a trace and gives its mean square. ProcessRecord takes the
 * root of it trace by trace, or asks RecordRms for one value over the record. A window outside the
 * trace is not an error: it is moved inside and the user is warned, once for the job.
 */
#include "steps/amplitude/SbAmpEqual.h"

#include "numerics/VecArithmetic.h"
#include "numerics/VecMath.h"
#include "steps/kit/Amplitudes.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

const StepInfo SbAmpEqual::Info{
    .Code = 101,
    .Title = "Amplitude Equalization",
    .Help = "AmplitudeAdjustmentSteps.html#AmplitudeEqualization",
    .Summary = "Scales each trace or record to a given RMS amplitude in a time window, and clips it.",
    .MultiThread = true,
    .Details =
        "<p>A window that reaches beyond the trace is moved into it and measured whole, so that at the "
        "defaults, a window of 1000 ms on traces of 1000 ms, every trace is measured over all its samples "
        "whatever its moveout, while the same trace padded with 250 ms of zeros is measured where its "
        "moveout puts the window, over some of the zeros: with RmsLevel 1 and Clipping 1000000, two traces of"
        " 1000 ms at 2 ms at offsets of 0 and 2000 m, each with 25 Hz Ricker wavelets of height 1 at 100 and "
        "500 ms, come out as strong at 0 m and 0.71 as strong at 2000 m (the largest magnitude at 500 ms) as "
        "with 250 ms of zeros appended, where the window, which the moveout carries past the padded trace's "
        "end and which is moved into its last 1000 ms, holds the second wavelet alone; the same within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and "
        "with the events 10 % later. A window that the moveout carries past the traces' end is so measured "
        "over their last WindowLength of samples wherever they start, and traces recorded from a later or an "
        "earlier time are measured over other samples, and scaled otherwise: with a third wavelet at 900 ms, "
        "the two traces come out 0.82 as strong at both offsets (the largest magnitude at 500 ms) as the same "
        "traces recorded from 250 ms earlier or later, as many samples long, whose windows hold two of the "
        "wavelets, a figure that follows the events' times, and as strong as with 250 ms of zeros in front "
        "of them; the same within 0.001 at 1 ms and for wavelets of 20 and 30 Hz. "
        "With Method 1 "
        "the record's RMS amplitude is the "
        "mean over its live traces, so that the same record with 32 silent traces beside its 257 is scaled "
        "about 1.06 times as strongly (a flat 25 Hz Ricker event at 400 ms on traces at zero offset of 1000 "
        "ms at 2 ms, 16 silent traces at each side, Clipping 1000000; the same within 0.001 at 1 ms, for "
        "wavelets of 20 and 30 Hz and with the event 10 % later).</p>\n"
        "<p>A window that holds only zeros counts as of RMS 1, so that its trace is scaled by RmsLevel "
        "itself: traces recorded from 1500 ms, with the window at 0 ms, are measured over their first "
        "samples, while the same traces with 250 ms of zeros in front of them are measured over the zeros, "
        "and the two are scaled apart by as much as the RMS of those first samples lies from 1. On records "
        "of 24 to 257 traces of 2 and 8 ms, of reflectors dipping up to 5 ms a trace through a 30 Hz Ricker "
        "wavelet, with noise at a tenth of the peak and a direct arrival three times as strong, so padded, "
        "the output lies up to 23.3 of the padded record's largest output amplitude off it; where both "
        "windows hold samples of the traces, up to 2.1.</p>",
};

// Ties the parameter names to the fields and states their limits, so the processing code can
// divide by MoveoutVelocity and clip at Clipping without testing them again.
void SbAmpEqual::Describe(ParameterTable& table)
{
    table.Add("WindowStart", WindowStart,
              "start of the window that is measured, ms on the trace's axis; without moveout, a "
              "window that holds none of the traces is warned of and measured at their nearer end");
    table.Add("WindowLength", WindowLength, "length of the window, ms")
        .Above(0)
        .Needs("at least one sample interval");
    // A level of 0 would make every sample 0.
    table.Add("RmsLevel", RmsLevel, "RMS amplitude that the window is brought to")
        .NotZero()
        .Otherwise("RmsLevel is 0, which makes every sample 0");
    // A clip at 0 would make every sample 0.
    table.Add("Clipping", Clipping, "largest magnitude of the output").Above(0);
    table.Add("Method", Method, "0 one factor for each trace, 1 one for each record")
        .OneOf({Scope::Trace, Scope::Record});
    table.Add("ApplyMoveout", ApplyMoveout, "delay the window by the signed offset over MoveoutVelocity");
    // The velocity is a divisor only while the moveout is on, so its limit is enforced only then.
    table.Add("MoveoutVelocity", MoveoutVelocity, "offset units a second")
        .Above(0)
        .CheckedIf(ApplyMoveout, "with ApplyMoveout on");
}

// Judges the window by the sample interval of a described input, without a running job. An empty
// string means no objection. InitializeJob makes the same test on the job's own interval.
QString SbAmpEqual::InputObjection(const DatasetDescription& input) const
{
    return SamplesIn(WindowLength, input.SampleInterval) < 1
               ? QString("WindowLength of %1 ms holds no samples").arg(WindowLength)
               : QString();
}

bool SbAmpEqual::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Must come first, as the warning below and WindowPower both use this count. A window of 1000
    // ms at 2 ms gives 500 samples.
    m_windowSamples = SamplesIn(WindowLength, SampleInterval());
    if (!HoldsSamples("WindowLength", WindowLength, m_windowSamples))
        return false;
    WarnOfAWindowOutsideTheTraces();
    return true;
}

// A window is moved into the trace, which the moveout of a far trace may ask for; without moveout, a window
// that holds none of the traces is read as the samples at their nearer end.
void SbAmpEqual::WarnOfAWindowOutsideTheTraces()
{
    // With moveout on, the window's place depends on the offset of the trace, so WindowPower does
    // the warning then.
    const TraceAxis axis = TraceAxis::Of(InputData());
    // The window and the traces are compared as half-open spans. For 500 samples at 2 ms from time
    // 0, the end is 1000 ms: a window starting at 998 ms still touches the traces, one starting at
    // 1000 ms does not.
    if (IsCopy() || ApplyMoveout || axis.Samples < 1 ||
        (WindowStart < axis.TimeOf(axis.Samples) && WindowStart + WindowLength > axis.Start))
        return;
    // Counts from the first sample of the trace, not from time 0. With 500 samples at 2 ms from
    // time 0, a window of 200 ms at 1500 ms starts at sample 750 and is moved to sample 400, so
    // that it is measured from 800 ms.
    const int start = SamplesIn(WindowStart - static_cast<float>(axis.Start), SampleInterval());
    const TimeWindow measured = TimeWindow::MovedIntoTrace(start, m_windowSamples, axis.Samples);
    Console()->Warning(
        QString("the window from WindowStart %1 ms, of WindowLength %2 ms, holds none of the traces, "
                "%3; it is measured from %4 to %5 ms")
            .arg(static_cast<double>(WindowStart))
            .arg(static_cast<double>(WindowLength))
            .arg(axis.ReachText())
            .arg(axis.TimeOf(measured.Start))
            .arg(axis.TimeOf(measured.End())));
}

bool SbAmpEqual::ProcessRecord()
{
    // The record's value has to be taken before the loop below, which overwrites the samples it is
    // measured from.
    const float recordRms = Method == Scope::Record ? RecordRms() : 0;
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples, const SeismicTrace& trace) {
        // Dead traces are passed in on purpose, so that their samples are cleared rather than left
        // as they came.
        if (trace.IsDead()) {
            std::ranges::fill(samples, 0.0F);
            return;
        }
        const float rms = Method == Scope::Record
                              ? recordRms
                              : static_cast<float>(std::sqrt(WindowPower(samples, trace.Header)));
        // A window RMS of 500 and a level of 20000 give a factor of 40. An RMS of 0 cannot be a
        // divisor, so the level itself is the factor; a quotient too large for a float is kept out
        // of the samples by FiniteOrZero.
        numerics::vec_scale(samples, rms == 0 ? RmsLevel : FiniteOrZero(RmsLevel / rms), samples);
        // Clipping follows the scaling, so it limits the output: with the factor 40, a sample of
        // 1000 becomes 40000 and is cut to 32767. A clipped window can therefore end below
        // RmsLevel.
        numerics::vec_clip(samples, -Clipping, Clipping, samples);
    });
}

// The mean square. A window that reaches beyond the trace is moved into it; where moveout takes all of it
// out of the trace, the job hears of it once.
double SbAmpEqual::WindowPower(std::span<const float> samples, const TraceHeaderValues& header)
{
    // The offset keeps its sign, so a negative one moves the window earlier. At 7000 units a
    // second, an offset of 2000 delays it by about 286 ms.
    const float delay = ApplyMoveout ? LinearMoveoutTime(header.Offset, MoveoutVelocity) : 0;
    // The trace's own start time is taken off, since sample 0 stands at that time. The result can
    // be negative or lie past the end, until the next line moves the window.
    const int start = SamplesIn(WindowStart + delay - header.StartTime, SampleInterval());
    const TimeWindow measured = TimeWindow::MovedIntoTrace(start, m_windowSamples, SamplesPerTrace());
    // The sum is formed in 64 bits because a far start plus the window length could overflow an
    // int. Without moveout, InitializeJob has already given its warning.
    if (ApplyMoveout && (start >= SamplesPerTrace() || std::int64_t{start} + m_windowSamples <= 0)) {
        const auto timeOf = [&](int sample) { return header.StartTime + sample * SampleInterval(); };
        WarnOnce("moved window",
                 QString("the window from WindowStart %1 ms, of WindowLength %2 ms, moved by the moveout of "
                         "offset %3 to %4 ms, holds none of the trace; it is measured from %5 to %6 ms")
                     .arg(static_cast<double>(WindowStart))
                     .arg(static_cast<double>(WindowLength))
                     .arg(static_cast<double>(header.Offset))
                     .arg(static_cast<double>(WindowStart + delay))
                     .arg(timeOf(measured.Start))
                     .arg(timeOf(measured.End())));
    }
    // The root is left to the callers, because RecordRms has to average powers, not RMS values.
    return MeanSquare(measured.Of(samples));
}

// Over the windows of the live traces. If all are silent, their powers count as summing to 1.
float SbAmpEqual::RecordRms()
{
    // A sum of mean squares, in which live traces weigh equally. Powers of 9 and 16 give the root
    // of 12.5, about 3.54, and not the 3.5 that averaging the two RMS values would give.
    double power = 0;
    int liveTraces = 0;
    MapTraces<float>(DeadTraces::Skip, [&](std::span<float> samples, const SeismicTrace& trace) {
        power += WindowPower(samples, trace.Header);
        // A live trace that is silent counts too and lowers the mean: 257 traces with 32 silent
        // ones beside them give a factor higher by the root of 289/257, about 1.06.
        ++liveTraces;
    });
    // Four live traces with silent windows give the root of 1/4, so the factor is twice RmsLevel.
    // With no live trace the divisor is held at 1, which avoids 0/0.
    return static_cast<float>(std::sqrt((power == 0 ? 1 : power) / std::max(liveTraces, 1)));
}
