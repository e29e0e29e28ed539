#include "steps/decon/SbDeghost.h"

#include "numerics/Reductions.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <functional>

using numerics::WorkArray;

const StepInfo SbDeghost::Info{
    .Code = 2313,
    .Title = "Deghosting",
    .Help = "WaveletShapingSteps.html#Deghosting",
    .Summary =
        "Removes a surface ghost by trying predictive operators for a range of delays, window by window.",
    .MultiThread = true,
    .Details =
        "<p>Each operator is a least-squares prediction-error filter designed with the white noise, and "
        "weakens the ghost rather than undoing it: the ghost's notches are filled only in part, the less "
        "the stronger the ghost and the more white noise.</p>",
};

void SbDeghost::Describe(ParameterTable& table)
{
    table.Add("MinDelay", MinDelay, "smallest ghost delay tried, ms").Above(0);
    table.Add("MaxDelay", MaxDelay, "largest ghost delay tried, ms")
        .AtLeast("MinDelay")
        .Needs("with FilterLength, within the traces");
    table.Add("PcentWhiteNoise", PcentWhiteNoise, "white noise, in percent of the zero lag").Between(0, 10);
    table.Add("DesignStart", DesignStart, "start of the design window at zero offset, ms on the trace's axis")
        .AtLeast(0)
        .InTrace();
    table.Add("DesignLength", DesignLength, "length of the design window, ms")
        .Needs("at least FilterLength plus MaxDelay");
    table.Add("FilterLength", FilterLength, "length of each operator's prediction filter, ms")
        .Needs("at least one sample interval of the input");
    table.Add("MoveoutVelocity", MoveoutVelocity, "of the design window, offset units a second")
        .Above(0)
        .CheckedIf(ApplyMoveout, "with ApplyMoveout on");
    table.Add("WindowLength", WindowLength, "of the windows in which a delay is chosen, ms; 0 for the trace")
        .Needs("0 or less for the trace, or at least two sample intervals of the input");
    // A window of one trace has no neighbour to compare its choice with.
    table.Add("WindowWidth", WindowWidth, "of those windows, traces; 0 for the record")
        .Count()
        .AtLeast(2)
        .CheckedIf(WindowWidth > 0, "where it is above 0");
    table.Add("GhostAmplitude", GhostAmplitude, "factor of the time-reversed operator's output")
        .Above(0)
        .AtMost(1)
        .CheckedIf(ApplyReverseOperator, "with ApplyReverseOperator on");
    table.Add("AllowUnfiltered", AllowUnfiltered, "the unfiltered trace competes too");
    table.Add("ApplyMoveout", ApplyMoveout, "move the design window along a hyperbola");
    table.Add("ApplyReverseOperator", ApplyReverseOperator, "subtract the time-reversed operator's output");
}

bool SbDeghost::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int samples = SamplesPerTrace();
    m_filter = SpectralFilter(2 * std::ptrdiff_t{samples});
    AddOperators();

    m_correlation = Autocorrelation(m_operators.back().Size(), samples);
    m_trace = WorkArray<float>(samples);
    m_filtered = WorkArray<float>(m_filter.Length());
    m_votingLength = std::min(samples + m_operators.back().Size(), m_filter.Length());
    // The time-reversed operators' outputs reach before the trace by the longest delay and operator; the
    // circular filtering leaves that part at the end of its output.
    m_lead = ApplyReverseOperator
                 ? std::min(m_longestDelay + m_operators.back().Size(), m_filter.Length() - m_votingLength)
                 : 0;
    m_normSums = WorkArray<float>(CandidateCount());
    return true;
}

QString SbDeghost::InputObjection(const DatasetDescription& input) const
{
    const float interval = input.SampleInterval;
    if (QString objection = ShorterThan("FilterLength", FilterLength, interval); !objection.isEmpty())
        return objection;
    if (WindowLength > 0)
        if (QString objection = ShorterThan("WindowLength", WindowLength, 2 * interval); !objection.isEmpty())
            return objection;
    const int length = SamplesIn(FilterLength, interval);
    const int longest = std::max(SamplesIn(MaxDelay, interval), 1);
    if (longest > input.SamplesPerTrace - length)
        return QString("MaxDelay and FilterLength together are longer than the trace: %1 and %2 ms, but the "
                       "traces are %3 ms long")
            .arg(MaxDelay)
            .arg(FilterLength)
            .arg(interval * static_cast<float>(input.SamplesPerTrace));
    // The lags that the operators reach must all come from the design window.
    if (FilterLength + MaxDelay > DesignLength)
        return QString("DesignLength must be at least FilterLength plus MaxDelay, %1 ms, not %2")
            .arg(FilterLength + MaxDelay)
            .arg(DesignLength);
    return {};
}

// One for every delay in samples, or for evenly spaced ones where they would be too many.
void SbDeghost::AddOperators()
{
    constexpr int mostDelays = 50;
    const int length = SamplesIn(FilterLength, SampleInterval());
    const int shortest = std::max(SamplesIn(MinDelay, SampleInterval()), 1);
    const int longest = std::max(SamplesIn(MaxDelay, SampleInterval()), 1);
    const int spacing = (longest - shortest) / mostDelays + 1;
    for (int delay = shortest; delay <= longest; delay += spacing) {
        m_longestDelay = delay;
        m_operators.push_back({{delay, length, PcentWhiteNoise},
                               {ApplyReverseOperator ? GhostAmplitude : 0, -delay},
                               m_filter});
    }
}

bool SbDeghost::ProcessRecord()
{
    // The candidates compete in time windows that span the record's traces.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    m_liveTraces.clear();
    for (int index = 0; index < Input().TraceCount(); ++index) {
        if (IsTraceSelected(index, 0, SamplesPerTrace()))
            m_liveTraces.push_back(index);
    }
    if (m_liveTraces.empty())
        return true;
    LayTimeWindows(TraceAxis::Of(Input()[m_liveTraces.front()]));
    if (!DesignFilters()) {
        WarnOfMissingOperator(*this);
        return true;
    }

    const OverlappingWindows traceWindows(static_cast<int>(m_liveTraces.size()), WindowWidth);
    while (std::ssize(m_trials) < traceWindows.Length()) {
        m_trials.push_back({WorkArray<float, 2>(m_lead + m_votingLength, CandidateCount()),
                            WorkArray<float, 2>(CandidateCount(), m_timeWindows.Count())});
    }
    for (int window = 0, tried = 0; window < traceWindows.Count(); ++window) {
        const TimeWindow traces = traceWindows.Window(window);
        for (; tried < traces.End(); ++tried) {
            TryCandidates(tried);
            Output()[m_liveTraces[tried]].ZeroSamples();
        }
        Blend(traces, traceWindows.Weights(window));
    }
    return true;
}

// The time windows stand on a grid of half windows from 0 ms on the trace's axis, whatever the trace holds
// before or after its samples. They run on over the outputs' tails after the trace, and over what the
// time-reversed operators give before it, where the candidates vote as on the trace padded with zeros. Their
// positions count from the first sample of that lead.
void SbDeghost::LayTimeWindows(const TraceAxis& axis)
{
    const int count = m_timeWindows.Count();
    m_timeWindows = OverlappingWindows(m_lead + m_votingLength, SamplesIn(WindowLength, SampleInterval()),
                                       axis.NearestSample(0) + m_lead);
    if (m_timeWindows.Count() != count)
        m_trials.clear();
}

bool SbDeghost::DesignFilters()
{
    const int length = SamplesIn(DesignLength, SampleInterval());

    m_correlation.Clear();
    for (const int index : m_liveTraces) {
        const SeismicTrace& trace = Input()[index];
        const TraceAxis axis = TraceAxis::Of(trace);
        // At or before its time, so that a window from before a late trace's first sample starts at the
        // same time on the trace with zeros in front.
        const int zeroOffsetStart = axis.SampleAtOrBefore(DesignStart);
        const int start = ApplyMoveout
                              ? axis.HyperbolicArrival(zeroOffsetStart, trace.Header.Offset, MoveoutVelocity)
                              : zeroOffsetStart;
        trace.GetSamples(m_trace);
        m_correlation.Add(TimeWindow::CutToTrace(start, length, SamplesPerTrace()).Of(m_trace.span()));
    }
    return std::ranges::all_of(
        m_operators, [this](DeconOperator& each) { return each.Design(m_correlation.Lags(), m_filter); });
}

// Every output gets the trace's energy, so that the least summed magnitude marks the spikiest. The output's
// energy is that of the whole filtered trace, its tail beyond the trace's end too, as the trace padded with
// zeros holds it; the filter's length holds the trace and the longest operator.
void SbDeghost::TryCandidates(int liveTrace)
{
    Input()[m_liveTraces[liveTrace]].GetSamples(m_trace);
    m_filter.Load(m_trace);
    const float energy = numerics::vec_sum_squares(m_trace);

    Trials& trials = TrialsOf(liveTrace);
    int candidate = 0;
    for (; candidate < std::ssize(m_operators); ++candidate) {
        m_filter.Filter(m_operators[candidate].Response(), m_filtered);
        if (!ScaleToEnergy(m_filtered, energy))
            ReportZeroOutput(liveTrace, candidate);
        const std::span<float> output = trials.Outputs[candidate];
        std::copy(m_filtered.end() - m_lead, m_filtered.end(), output.begin());
        std::copy_n(m_filtered.begin(), m_votingLength, output.begin() + m_lead);
    }
    if (AllowUnfiltered) {
        const std::span<float> output = trials.Outputs[candidate];
        std::ranges::fill(output, 0.0F);
        std::ranges::copy(m_trace, output.begin() + m_lead);
    }
    MeasureNorms(trials);
}

// The last sample of a window of full length has no vote.
void SbDeghost::MeasureNorms(Trials& trials) const
{
    for (int window = 0; window < m_timeWindows.Count(); ++window) {
        const TimeWindow voting = m_timeWindows.AllButLast(window);
        for (int candidate = 0; float& norm : trials.Norms[window])
            norm = numerics::vec_sum_abs(voting.Of(trials.Outputs[candidate++]));
    }
}

void SbDeghost::ReportZeroOutput(int liveTrace, int candidate) const
{
    const auto [weakest, strongest] =
        std::ranges::minmax(m_trace.span(), {}, [](float sample) { return std::abs(sample); });
    const auto response = m_operators[candidate].Response();
    Console()->Message(QString("Filtered trace %1 is zero! filter no %2 of %3")
                           .arg(liveTrace)
                           .arg(candidate)
                           .arg(m_operators.size()));
    Console()->Message(QString("(Input trace: min=%1 max=%2, complex filter: min=%3 max=%4)")
                           .arg(weakest)
                           .arg(strongest)
                           .arg(numerics::vec_cabs_min(response))
                           .arg(numerics::vec_cabs_max(response)));
}

// Of equal candidates, the first.
int SbDeghost::BestCandidate(TimeWindow traces, int timeWindow)
{
    m_normSums.fill(0);
    for (int trace = traces.Start; trace < traces.End(); ++trace)
        std::ranges::transform(m_normSums, TrialsOf(trace).Norms[timeWindow], m_normSums.begin(),
                               std::plus());
    return numerics::vec_argmin(m_normSums);
}

void SbDeghost::Blend(TimeWindow traces, std::span<const float> traceWeights)
{
    for (int window = 0; window < m_timeWindows.Count(); ++window) {
        const int best = BestCandidate(traces, window);
        const TimeWindow times = m_timeWindows.Window(window);
        const std::span<const float> timeWeights = m_timeWindows.Weights(window);

        // The trace's own samples of the window.
        const int first = std::clamp(m_lead - times.Start, 0, times.Length);
        const int end = std::clamp(m_lead + SamplesPerTrace() - times.Start, first, times.Length);
        if (first == end)
            continue;
        for (int trace = traces.Start; const float traceWeight : traceWeights) {
            const std::span<float> chosen = times.Of(TrialsOf(trace).Outputs[best]);
            const std::span<double> sum = Output()[m_liveTraces[trace++]].Samples().subspan(
                static_cast<std::size_t>(times.Start + first - m_lead));
            for (int sample = first; sample < end; ++sample)
                sum[sample - first] += traceWeight * timeWeights[sample] * chosen[sample];
        }
    }
}
