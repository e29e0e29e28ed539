/*
 * Designs a prediction-error operator for each time gate and replaces the trace by the weighted
 * sum of the gates' outputs. InitializeJob builds the gates; after that, data go through
 * Correlate, DesignOperators and Deconvolve, in that order. The single-channel path runs all three
 * for each trace, while the multichannel path correlates the design traces of a record first,
 * designs once and then filters trace by trace. Gate windows and weights are valid for m_gateAxis
 * only, so PlaceGates must run again whenever a trace has another axis.
 */
#include "steps/decon/SbDecon.h"

#include "base/Undefined.h"
#include "numerics/Reductions.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <functional>

namespace {

void Weigh(std::span<const float> samples, std::span<const float> weights, std::span<float> result)
{
    // The shorter input ends the loop, so weights may run on past the samples. The result may be
    // one of the inputs, as Deconvolve uses it.
    std::ranges::transform(samples, weights, result.begin(), std::multiplies());
}

} // namespace

void SbDecon::Describe(ParameterTable& table)
{
    table.Add("NumberOfOps", NumberOfOps, "number of time gates, each with its own operator").Between(1, 10);
    table.Add("WindowOverlap", WindowOverlap, "cross-fade between gates, ms");
    table.Add("ApplyReverseOperator", ApplyReverseOperator, "subtract the time-reversed operator's output");
    table.Add("GhostAmplitude", GhostAmplitude, "factor of the time-reversed operator's output")
        .Above(0)
        .AtMost(1);
    // An operator's defaults, for every operator that a flow leaves out.
    table.AddRows("Prewhiten%1Percent", Prewhitening, "white noise, in percent of the zero lag")
        .AtLeast(0)
        .LeftOut("NumberOfOps", 0.1F);
    table.AddRows("Operator%1Len", OperatorLengths, "operator length, ms")
        .Above(0)
        .Needs("with the prediction distance, no longer than the input's traces")
        .LeftOut("NumberOfOps", 150.0F);
    table.AddRows("Apply%1LinearMoveout", ApplyMoveout, "move the design window along a hyperbola")
        .LeftOut("NumberOfOps", true);
    table.AddRows("Moveout%1Velocity", MoveoutVelocities, "velocity of that hyperbola, offset units a second")
        .Needs("above 0 in a gate whose moveout is applied")
        .LeftOut(
            "NumberOfOps", [](int row) { return 2000.0F + 500.0F * static_cast<float>(row); },
            "2000, and 500 more for each row before it");
    table
        .AddRows(
            "Window%1Start", WindowStarts,
            "start of the gate, ms on the trace's axis; with moveout, its time at zero offset, and a gate "
            "before 0 ms is not moved")
        .LeftOut(
            "NumberOfOps", [](int row) { return 1000.0F * static_cast<float>(row); },
            "1000 for each row before it");
    table.AddRows("Window%1Length", WindowLengths, "length of the gate, ms")
        .AtLeast(0)
        .LeftOut("NumberOfOps", 1000.0F);
    // Only the predictive variants have this parameter; InitializeJob and AddGate read its rows
    // under the same condition.
    if (Is.Predictive)
        table
            .AddRows("Prediction%1Len", PredictionLengths,
                     "prediction distance, ms; below one sample, one sample, as spiking deconvolution")
            .AtLeast(0)
            .Needs("with the operator, no longer than the input's traces")
            .LeftOut("NumberOfOps", 20.0F);
    if (Is.MultiChannel) {
        table.Add("DoRangeLimit", DoRangeLimit, "design only from traces with a header value in a range");
        table.Add("TraceHeaderToUse", TraceHeaderToUse, "key code of that header");
        table.Add("MinValue", MinValue, "lower bound, inclusive");
        // A crossed range holds no value, and no trace would shape the operator. Magnitudes are compared
        // as they are, so the step takes any bounds of UseAbsoluteValues.
        table.Add("MaxValue", MaxValue, "upper bound, inclusive")
            .AtLeast("MinValue")
            .CheckedIf(DoRangeLimit && !UseAbsoluteValues, "with DoRangeLimit on and UseAbsoluteValues off");
        table.Add("UseAbsoluteValues", UseAbsoluteValues, "take the magnitudes of the value and both bounds");
    }
}

bool SbDecon::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // AddGate indexes these vectors by row with no bounds check of its own, so their row counts
    // are tested before the first gate is added.
    if (!HasRows("NumberOfOps", NumberOfOps, Prewhitening, OperatorLengths, ApplyMoveout, MoveoutVelocities,
                 WindowStarts, WindowLengths) ||
        (Is.Predictive && !HasRows("NumberOfOps", NumberOfOps, PredictionLengths)))
        return false;

    const int samples = SamplesPerTrace();
    // Filtering is circular. Twice the trace's length leaves room for the output's tail, which
    // would otherwise wrap round onto the start of the trace.
    m_filter = SpectralFilter(2 * std::ptrdiff_t{samples});
    if (WindowOverlap < 0)
        WarnOnce(QString("WindowOverlap of %1 ms is read as 0: the gates meet without a cross-fade")
                     .arg(WindowOverlap));
    // Never below 1: an overlap of 100 ms at 4 ms gives 25 + 1 = 26 samples, and an overlap of 0
    // gives 1.
    m_overlapSamples = numerics::truncate_to(std::max(WindowOverlap, 0.0F) / SampleInterval() + 1.0);

    // AddGate appends, so the gates of an earlier initialization must go first. It also reads
    // m_filter and m_overlapSamples, which are therefore set above.
    m_gates.clear();
    for (int row = 0; row < NumberOfOps; ++row) {
        if (!AddGate(row))
            return false;
    }
    // Needs the complete list of gates, since the weights are laid out for all of them together.
    PlaceGates(TraceAxis::Of(InputData()));
    for (auto* const array : {&m_trace, &m_weighted})
        *array = numerics::WorkArray<float>(samples);
    m_filtered = numerics::WorkArray<float>(m_filter.Length());
    return true;
}

bool SbDecon::AddGate(int row)
{
    const int samples = SamplesPerTrace();
    // Clamping to the trace does not hide a time that is too long. A length clamped to all the
    // samples, plus a lag of at least 1, still fails the sum test below.
    const auto counted = [&](float time) {
        return std::clamp(SamplesIn(time, SampleInterval()), 1, samples);
    };
    const int length = counted(OperatorLengths[row]);
    const int lag = Is.Predictive ? counted(PredictionLengths[row]) : 1;
    const auto warnIfBelowASample = [&](const QString& name, float time, const QString& reading) {
        if (SamplesIn(time, SampleInterval()) < 1)
            WarnOnce(QString("%1 of %2 ms is less than a sample of %3 ms: it is read as one sample, %4")
                         .arg(name.arg(row + 1))
                         .arg(time)
                         .arg(SampleInterval())
                         .arg(reading));
    };
    warnIfBelowASample("Operator%1Len", OperatorLengths[row], "an operator that only scales the trace");
    if (Is.Predictive)
        warnIfBelowASample("Prediction%1Len", PredictionLengths[row], "as spiking deconvolution predicts");
    // Works even for an operator that is refused next, because the length is already clamped to
    // the trace and leaves GateWindow a valid range.
    WarnIfOutside(row, length);
    // On a trace of 500 samples, a lag of 1 goes with an operator of up to 499 samples; 500 is
    // refused.
    if (lag + length > samples) {
        const QString trace = QString("the trace, of %1 samples at %2 ms").arg(samples).arg(SampleInterval());
        return Refuse(
            Is.Predictive
                ? QString("Operator%1Len of %2 ms and Prediction%1Len of %3 ms are longer together "
                          "than %4")
                      .arg(row + 1)
                      .arg(OperatorLengths[row])
                      .arg(PredictionLengths[row])
                      .arg(trace)
                : QString("Operator%1Len of %2 ms and the sample that it predicts are longer than %3")
                      .arg(row + 1)
                      .arg(OperatorLengths[row])
                      .arg(trace));
    }
    // A velocity is checked only where it is used; a gate without moveout may hold any value
    // there, and stores no velocity.
    if (ApplyMoveout[row] && !IsPositive(QString("Moveout%1Velocity").arg(row + 1), MoveoutVelocities[row]))
        return false;

    // Delayed by the operator's length, the reverse puts coefficient 0 at that lag and the
    // coefficient at that lag on 0. An amplitude of 0 makes the reverse vanish from the response.
    const DeconOperator::Reverse reverse{ApplyReverseOperator ? GhostAmplitude : 0, length};
    // Window and Given stay empty here until PlaceGates fills them for an axis.
    m_gates.push_back({
        .OperatorSamples = length,
        .MoveoutVelocity = ApplyMoveout[row] ? std::optional(MoveoutVelocities[row]) : std::nullopt,
        .LeadIn = row == 0 ? 0 : m_overlapSamples,
        .Correlation = {lag + length, samples},
        .Operator = {{lag, length, Prewhitening[row]}, reverse, m_filter},
    });
    return true;
}

// A gate that holds none of the input's traces designs its operator from the part of the trace where it
// is moved to.
void SbDecon::WarnIfOutside(int row, int operatorLength)
{
    const TraceAxis axis = TraceAxis::Of(InputData());
    const float start = WindowStarts[row], stop = start + WindowLengths[row];
    // The gate and the trace must share more than an end point: on a trace from 0 to 4000 ms, a
    // gate from 4000 to 5000 ms counts as outside.
    if (stop > axis.Start && start < axis.Start + axis.Interval * static_cast<float>(axis.Samples))
        return;
    const TimeWindow gate = GateWindow(row, operatorLength, axis);
    WarnOnce(QString("the gate of operator %1, from %2 to %3 ms, holds none of the traces, %4; it is read as "
                     "the gate from %5 to %6 ms")
                 .arg(row + 1)
                 .arg(start)
                 .arg(stop)
                 .arg(axis.ReachText())
                 .arg(axis.TimeOfSample(gate.Start))
                 .arg(axis.TimeOfSample(gate.Start + gate.Length)));
}

// A gate's samples on the trace's axis as its row gives them, from where it starts, which may lie before
// the trace.
TimeWindow SbDecon::GivenGate(int row, const TraceAxis& axis) const
{
    const int start = axis.SampleAtOrBefore(WindowStarts[row]);
    // The end is truncated, not the length alone: from sample 250, 1002 ms at 4 ms ends at 500.5,
    // which becomes 500.
    const int end = numerics::truncate_to(WindowLengths[row] / axis.Interval + static_cast<float>(start));
    return {start, std::max(end - start, 0)};
}

// A gate starts on the trace's axis, early enough to hold its operator. One that starts before the trace
// and reaches into it keeps the part that the trace holds, as the same trace padded with zeros would.
TimeWindow SbDecon::GateWindow(int row, int operatorLength, const TraceAxis& axis) const
{
    const int samples = axis.Samples;
    // On a trace from 0 ms at 4 ms, a gate from -100 ms that lasts 300 ms is given as samples -25
    // to 50, and keeps 0 to 50.
    if (const TimeWindow given = GivenGate(row, axis); given.Start < 0 && given.End() > 0)
        return TimeWindow::CutToTrace(0, given.End(), samples);
    // The upper bound is not negative, because AddGate holds the operator to the trace. With 1000
    // samples and an operator of 40, a gate that asks for sample 990 starts at 960, and its length
    // then counts from there.
    const int start = std::clamp(axis.SampleAtOrBefore(WindowStarts[row]), 0, samples - operatorLength);
    const int end =
        std::max(numerics::truncate_to(WindowLengths[row] / axis.Interval + static_cast<float>(start)), 1);
    return TimeWindow::CutToTrace(start, end < start ? 1 : end - start, samples);
}

// The gates of a trace of this axis, and their weights, which run on past the trace's end over the filtered
// trace's tail.
void SbDecon::PlaceGates(const TraceAxis& axis)
{
    // Callers compare a trace's axis with this one to decide whether to place the gates again, so
    // it must change together with the windows and weights below.
    m_gateAxis = axis;
    std::vector<TimeWindow> windows;
    for (int row = 0; Gate & gate : m_gates) {
        gate.Given = GivenGate(row, axis);
        // The row moves on here, after GivenGate above has read it, so both calls see the same
        // row.
        gate.Window = GateWindow(row++, gate.OperatorSamples, axis);
        windows.push_back(gate.Window);
    }
    m_weights = TimeGates(windows, m_overlapSamples, m_filter.Length());
}

bool SbDecon::ProcessRecord() { return Is.MultiChannel ? ProcessMultiChannel() : ProcessSingleChannel(); }

bool SbDecon::ProcessSingleChannel()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        // An all-zero trace stays as it is, and raises no warning about a missing operator.
        if (numerics::vec_absmax(samples) == 0)
            return;
        Correlate(trace, samples);
        DesignOperators();
        Deconvolve(samples);
    });
}

bool SbDecon::ProcessMultiChannel()
{
    bool hasDesignTraces = false;
    for (int index = 0; const SeismicTrace& trace : Input()) {
        // The index is counted in the first test, so it stays in step with the traces when one is
        // skipped. A trace left out here takes no part in the design but can still be filtered
        // below.
        if (!IsTraceSelected(index++, 0, SamplesPerTrace()) || !IsInDesignRange(trace))
            continue;
        trace.GetSamples(m_trace);
        Correlate(trace, m_trace);
        hasDesignTraces = true;
    }
    // With nothing correlated there is nothing to design from, so the record ends here
    // successfully and no trace is filtered.
    if (!hasDesignTraces)
        return true;

    // Each trace's gates stand at the same times, whatever its delay.
    DesignOperators();
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (numerics::vec_absmax(samples) == 0)
            return;
        // Moves the windows and weights only; the operators designed for the record stay as they
        // are.
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_gateAxis)
            PlaceGates(axis);
        Deconvolve(samples);
    });
}

bool SbDecon::IsInDesignRange(const SeismicTrace& trace) const
{
    if (!DoRangeLimit)
        return true;
    const float value = trace.HeaderValue(TraceHeaderToUse);
    // With bounds of 100 and 500, a value of -300 passes by magnitude but not by sign.
    return UseAbsoluteValues ? IsWithin(std::abs(value), std::abs(MinValue), std::abs(MaxValue))
                             : IsWithin(value, MinValue, MaxValue);
}

// Longer than the gate by the overlap: after the first gate, and before each later one. A gate that starts
// before the trace is moved along its hyperbola from where it starts, and designs from what of it the trace
// holds.
TimeWindow SbDecon::DesignWindow(const Gate& gate, float offset) const
{
    const int samples = SamplesPerTrace();
    // The same condition by which GateWindow cuts a gate instead of moving it. Here the uncut
    // start and length are used, so that the hyperbola starts from the gate's true time.
    const bool beforeTrace = gate.Given.Start < 0 && gate.Given.End() > 0;
    const int start = beforeTrace ? gate.Given.Start : gate.Window.Start;
    const int arrival =
        gate.MoveoutVelocity ? m_gateAxis.HyperbolicArrival(start, offset, *gate.MoveoutVelocity) : start;
    // Held to the trace's length, as a longer overlap could add no samples to the window.
    const int overlap = std::min(m_overlapSamples, samples);
    if (beforeTrace)
        return TimeWindow::CutToTrace(arrival - gate.LeadIn, gate.Given.Length + overlap, samples);
    // The gate's own length decides the move, and the overlap is added afterwards. With an overlap
    // of 26, a first gate of samples 0 to 250 designs from 0 to 276, and a second of 250 to 500
    // from 224 to 500.
    const TimeWindow moved = TimeWindow::MovedIntoTrace(arrival - gate.LeadIn, gate.Window.Length, samples);
    return TimeWindow::CutToTrace(moved.Start, moved.Length + overlap, samples);
}

void SbDecon::Correlate(const SeismicTrace& trace, std::span<const float> samples)
{
    // DesignWindow reads the gates' windows and m_gateAxis, so they must fit this trace before its
    // samples are correlated.
    if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_gateAxis)
        PlaceGates(axis);
    Correlate(samples, trace.Header.Offset);
}

void SbDecon::Correlate(std::span<const float> samples, float offset)
{
    // Adds to the sums already there, which is how a multichannel record gathers several traces
    // into one design.
    for (Gate& gate : m_gates)
        gate.Correlation.Add(DesignWindow(gate, offset).Of(samples));
}

// From all that was correlated since the last design.
void SbDecon::DesignOperators()
{
    for (Gate& gate : m_gates) {
        // The result is not tested here, because Deconvolve asks each operator whether it is
        // designed. The sums are cleared after a failure too, so that the next trace or record
        // starts from nothing.
        gate.Operator.Design(gate.Correlation.Lags(), m_filter);
        gate.Correlation.Clear();
    }
}

void SbDecon::Deconvolve(std::span<float> samples)
{
    // The input is kept in m_trace because the samples become the running sum of the output.
    std::ranges::copy(samples, m_trace.begin());
    // Loaded once, the trace serves every gate's operator in the loop below.
    m_filter.Load(m_trace);
    // Overwrites the samples with the share of the trace that passes unfiltered, the start of the
    // sum to which each gate adds its own share.
    Weigh(m_trace, m_weights.PassThroughWeights(), samples);

    for (int index = 0; const Gate& gate : m_gates) {
        const std::span<const float> weights = m_weights.Weights(index++);
        // Needed on both paths: its energy sets the level of the filtered data, and it takes their
        // place if there is no usable output.
        Weigh(m_trace, weights, m_weighted);

        bool isFiltered = gate.Operator.IsDesigned();
        if (isFiltered) {
            m_filter.Filter(gate.Operator.Response(), m_filtered);
            Weigh(m_filtered, weights, m_filtered);
            // The energy is taken over the whole filtered length, tail included. If the weighted
            // input's squares sum to 4 and the output's to 16, the factor is 2 / 4 = 0.5. A silent
            // output cannot be scaled and counts as unfiltered.
            isFiltered = ScaleToEnergy(m_filtered, numerics::vec_sum_squares(m_weighted));
        }
        if (!isFiltered)
            WarnOfMissingOperator(*this);
        // Stops at the trace's last sample, so the tail beyond it counts in the energy but is not
        // written. A gate without an operator adds its weighted input, which keeps its part of the
        // trace from dropping out.
        std::ranges::transform(samples, isFiltered ? m_filtered : m_weighted, samples.begin(), std::plus());
    }
}
