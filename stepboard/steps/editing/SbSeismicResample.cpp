#include "steps/editing/SbSeismicResample.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

const StepInfo SbSeismicResample::Info{
    .Code = 1313,
    .Title = "Resample Seismic",
    .Help = "EditingSteps.html#ResampleSeismic",
    .Summary = "Changes the sample interval, the start time and the length of every trace.",
    .MultiThread = true,
    .Details =
        "<p>Coarser sampling keeps every k-th sample counted from the trace's first sample (or from the one "
        "that StartTime names), so that the output's times depend on where the trace starts: a trace of 1 ms "
        "that starts 250 ms earlier, resampled to 4 ms, comes out sampled 2 ms away from the same trace "
        "that starts later, and a 25 Hz Ricker wavelet at 500 ms on a trace of 1 s differs at the defaults by "
        "up to 0.29 of the resampled wavelet's peak at a sample, within 0.001 at 0.5 ms, a figure that "
        "follows the wavelet's frequency and where its peak falls between the output's samples.</p>",
    .SpansPanel = true,
};

void SbSeismicResample::Describe(ParameterTable& table)
{
    table.Add("ItResamples", ItResamples, "change the sample interval");
    table.Add("ItChangesLength", ItChangesLength, "cut or extend the traces");
    table.Add("ApplyAntiAliasFilter", ApplyAntiAliasFilter, "low-pass filter before resampling");
    table.Add("NyquistCutoff", NyquistCutoff, "cutoff frequency of the anti-alias filter, Hz")
        .Above(0)
        .CheckedIf(ItResamples && ApplyAntiAliasFilter, "with ItResamples and ApplyAntiAliasFilter on")
        .Needs("below the input's Nyquist frequency");
    table.Add("Rolloff", Rolloff,
              "roll-off of the anti-alias filter, dB per octave; 6 for each pole, held to 1 to 30 poles");
    table.Add("OutputSampleInterval", OutputSampleInterval, "new sample interval, ms")
        .Above(0)
        .AtMost(ParameterTable::MostSampleInterval)
        .CheckedIf(ItResamples, "with ItResamples on")
        .Needs("a whole multiple of the input's interval where it is coarser");
    table
        .Add("StartTime", StartTime,
             "start time of the output traces, ms on the trace's axis; before the trace's first sample the "
             "output holds zeros, and 0 keeps the trace's own start")
        .Needs("a time at or before the trace's last sample, with an output that reaches its first");
    table.Add("OutputRecordLength", OutputRecordLength, "length of the output traces, ms")
        .As(ParameterType::Integer)
        .Needs("with ItChangesLength on, at least one output sample interval");
}

// The traces' start, interval and length; a length that gives no count of samples cannot be foreseen.
bool SbSeismicResample::DescribeGiven(DatasetDescription& data) const
{
    const float interval = ItResamples ? OutputSampleInterval : data.SampleInterval;
    const float samples = (ItChangesLength ? OutputRecordLength : data.RecordLength()) / interval;
    if (!(std::abs(samples) <= ParameterTable::MostCount))
        return false;
    data.StartValue = WindowOn(TraceAxis::Of(data)).Start;
    data.SamplesPerTrace = numerics::truncate_to(samples);
    data.SampleInterval = interval;
    return true;
}

// Every check of the parameters against the input's sampling and reach, which its description tells
// before any trace comes.
QString SbSeismicResample::InputObjection(const DatasetDescription& input) const
{
    QString objection;
    Plan(TraceAxis::Of(input), &objection);
    return objection;
}

std::optional<SbSeismicResample::Sampling> SbSeismicResample::Plan(const TraceAxis& input,
                                                                   QString* objection) const
{
    const auto refuse = [objection](const QString& text) {
        *objection = text;
        return std::nullopt;
    };
    Sampling plan;
    plan.Interval = ItResamples ? OutputSampleInterval : input.Interval;
    const float outputLength = ItChangesLength ? OutputRecordLength : input.Samples * input.Interval;
    const double samples = outputLength / plan.Interval;
    if (!(std::abs(samples) <= ParameterTable::MostCount))
        return refuse(
            QString("OutputRecordLength / OutputSampleInterval must be a count from -%1 to %1, not %2")
                .arg(ParameterTable::MostCount)
                .arg(samples, 0, 'g', 10));
    plan.Samples = numerics::truncate_to(samples);
    if (plan.Samples < 1)
        return refuse(
            QString("the output traces would have no samples: OutputRecordLength, %1 ms, must be at least "
                    "one output sample interval, %2 ms")
                .arg(outputLength)
                .arg(plan.Interval));

    plan.Kind = !ItResamples                             ? Change::None
                : OutputSampleInterval >= input.Interval ? Change::Coarser
                                                         : Change::Finer;
    plan.Ratio = plan.Kind == Change::Finer ? input.Interval / plan.Interval : plan.Interval / input.Interval;
    // Every k-th sample is k times the interval only for a whole k.
    if (plan.Kind == Change::Coarser && std::abs(plan.Ratio - std::round(plan.Ratio)) > 1e-4F * plan.Ratio)
        return refuse(
            QString("coarser sampling needs a whole multiple of %1 ms: OutputSampleInterval must be "
                    "one, not %2")
                .arg(input.Interval)
                .arg(OutputSampleInterval));
    if (plan.Kind != Change::None && ApplyAntiAliasFilter && NyquistCutoff > 0)
        plan.Reach = FilterReach(input.Interval, input.Samples);
    if (plan.Kind == Change::Finer && !ChooseFinerLengths(input, plan))
        return refuse(
            QString("no transform lengths resample %1 ms to %2 ms").arg(input.Interval).arg(plan.Interval));
    if (ItResamples && ApplyAntiAliasFilter && !(NyquistCutoff < NyquistFrequency(input.Interval)))
        return refuse(QString("NyquistCutoff must be below the input's Nyquist frequency, %1 Hz, not %2")
                          .arg(NyquistFrequency(input.Interval))
                          .arg(NyquistCutoff));
    // A window that begins after the last sample, or ends before the first, would give traces of nothing
    // but zeros.
    const Window window = WindowOn(input);
    if (ItChangesLength && window.Start > input.LastTime())
        return refuse(
            QString("StartTime %1 ms lies after the traces, %2, and the output would hold only zeros")
                .arg(static_cast<double>(StartTime))
                .arg(input.ReachText()));
    if (ItChangesLength && window.Start + (plan.Samples - 1.0) * plan.Interval < input.Start)
        return refuse(QString("the output from StartTime %1 ms, %2 ms long, ends before the traces, %3, and "
                              "would hold only zeros")
                          .arg(static_cast<double>(StartTime))
                          .arg(static_cast<double>(OutputRecordLength))
                          .arg(input.ReachText()));
    return plan;
}

bool SbSeismicResample::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float inputInterval = SampleInterval();
    const TraceAxis inputAxis = TraceAxis::Of(InputData());
    QString objection;
    const std::optional<Sampling> plan = Plan(inputAxis, &objection);
    if (!plan)
        return Refuse(objection);
    m_outputInterval = plan->Interval;
    m_outputSamples = plan->Samples;
    m_change = plan->Kind;
    m_ratio = plan->Ratio;
    m_coarseLength = plan->CoarseLength;
    m_fineLength = plan->FineLength;
    m_reach = plan->Reach;

    if (ItResamples && OutputSampleInterval == inputInterval && !IsCopy())
        Console()->Warning(
            QString("Requested data sampling %1 is the same as the input sampling.").arg(inputInterval) +
                (ApplyAntiAliasFilter ? " The anti-alias filter only will be applied." : ""),
            true);
    if (ItResamples && ApplyAntiAliasFilter) {
        const double cutoff = 2 * std::numbers::pi * NyquistCutoff * inputInterval / 1000;
        m_antiAlias = numerics::ButterworthDesign(numerics::FilterPass::Low, static_cast<float>(cutoff),
                                                  std::clamp((Rolloff + 3) / 6, 1, 30));
    }

    const Window window = WindowOn(inputAxis);
    Console()->Message(QString("StartTime %1 InputTraceStartTime %2").arg(window.Start).arg(inputAxis.Start));
    Console()->Message(
        QString("InputSampleInterval %1 OutputSampleInterval %2").arg(inputInterval).arg(m_outputInterval));
    Console()->Message(QString("NumberOfInputSamples %1 NumberOfOutputSamples %2")
                           .arg(SamplesPerTrace())
                           .arg(m_outputSamples));

    DescribeOutput();
    return true;
}

// The window starts at the sample nearest StartTime on the trace's own axis, rounded down from 0.6 of an
// input sample, or, where the output is sampled finer, at the finer sample nearest it. A window that begins
// before the trace's first sample holds zeros up to it, so that every event keeps its time. A StartTime of 0
// keeps the trace's own start. The output's delay is the time of the sample that the window begins with.
SbSeismicResample::Window SbSeismicResample::WindowOn(const TraceAxis& axis) const
{
    if (!ItChangesLength || StartTime == 0)
        return {.First = 0, .Start = axis.Start};
    if (ItResamples && OutputSampleInterval < axis.Interval) {
        const TraceAxis finer{.Start = axis.Start, .Interval = OutputSampleInterval};
        const int first = numerics::round_to<int>(finer.Position(StartTime));
        return {.First = first, .Start = finer.TimeOfSample(first)};
    }
    const int first = numerics::truncate_to(std::floor(axis.Position(StartTime) + 0.4));
    return {.First = first, .Start = axis.TimeOfSample(first)};
}

// The zero-phase filter runs forward and then back: the forward pass runs on past the trace's last sample
// into zeros, so that the backward pass brings what it leaves there back into the trace, as it would on a
// trace recorded for longer.
bool SbSeismicResample::ProcessRecord()
{
    std::vector<float> extended(SamplesPerTrace() + m_reach), output(m_outputSamples);
    const std::span<float> input = std::span(extended).first(SamplesPerTrace());
    for (SeismicTrace& trace : Output()) {
        const Window window = WindowOn(TraceAxis::Of(trace));
        std::ranges::fill(output, 0.0F);
        std::ranges::fill(extended, 0.0F);
        trace.GetSamples(input);
        if (m_change != Change::None && ApplyAntiAliasFilter)
            m_antiAlias.apply(extended, true);
        if (m_change == Change::Finer)
            Interpolate(extended, window.First, output);
        else
            Decimate(input, window.First, output);
        trace.SetSampleCount(m_outputSamples);
        trace.SetSamples(output);
        trace.Header.SampleInterval = m_outputInterval;
        trace.Header.StartTime = window.Start;
    }
    return true;
}

// A Butterworth filter of n poles at w radians a sample dies away as exp(-w sin(pi / 2n) t): sixteen of
// those time constants leave less than a millionth. At most four lengths of the trace.
int SbSeismicResample::FilterReach(float interval, int samples) const
{
    const double cutoff = 2 * std::numbers::pi * NyquistCutoff * interval / 1000;
    const int poles = std::clamp((Rolloff + 3) / 6, 1, 30);
    const double reach = 16 / (cutoff * std::sin(std::numbers::pi / (2 * poles)));
    return static_cast<int>(std::min(std::ceil(reach), 4.0 * samples));
}

// Every k-th sample from the window's start, k the ratio of the intervals.
void SbSeismicResample::Decimate(std::span<const float> input, int first, std::span<float> output) const
{
    int step = m_change == Change::Coarser ? numerics::truncate_to(double(m_ratio) + 0.4) : 1;
    step = std::max(step, 1);
    for (std::size_t sample = 0; sample < output.size(); ++sample) {
        const std::int64_t from = first + static_cast<std::int64_t>(sample) * step;
        if (from >= std::ssize(input))
            break;
        if (from >= 0)
            output[sample] = input[static_cast<std::size_t>(from)];
    }
}

// The padded spectrum gives samples at the finer interval only when the two lengths have the ratio of the
// intervals: the shortest such pair of valid lengths. The interpolation is circular over the coarser length,
// which therefore holds the trace, what the filter runs on into after it, and as long again of zeros, so
// that nothing of the trace's end comes round to its start.
bool SbSeismicResample::ChooseFinerLengths(const TraceAxis& input, Sampling& plan)
{
    const double ratio = double(input.Interval) / plan.Interval;
    for (const numerics::PfaLength& candidate : numerics::pfa_length_table) {
        const int coarse = candidate.Length;
        const double fine = coarse * ratio;
        if (coarse % 2 != 0 || coarse < 2 * input.Samples + plan.Reach || fine > numerics::LongestPfaLength)
            continue;
        const int whole = numerics::round_to<int>(fine);
        if (std::abs(fine - whole) < 1e-6 * fine && whole % 2 == 0 &&
            numerics::pfa_valid_length(whole) == whole) {
            plan.CoarseLength = coarse;
            plan.FineLength = whole;
            return true;
        }
    }
    return false;
}

// The spectrum, padded with zeros to the finer length, goes back to samples at the finer interval.
void SbSeismicResample::Interpolate(std::span<const float> input, int first, std::span<float> output) const
{
    using Complex = std::complex<float>;
    const int inputLength = m_coarseLength, outputLength = m_fineLength;
    std::vector<Complex> spectrum(inputLength), finer(outputLength);
    std::ranges::copy(input, spectrum.begin());
    numerics::pfa_complex(+1, spectrum);
    numerics::pfa_scale(spectrum);

    const int half = inputLength / 2;
    for (int bin = 0; bin < half; ++bin)
        finer[bin] = spectrum[bin];
    for (int bin = 0; bin + 1 < half; ++bin)
        finer[outputLength - 1 - bin] = spectrum[inputLength - 1 - bin];
    numerics::pfa_complex(-1, finer);

    for (std::size_t sample = 0; sample < output.size(); ++sample) {
        const std::int64_t from = first + static_cast<std::int64_t>(sample);
        if (from >= std::ssize(finer))
            break;
        if (from >= 0)
            output[sample] = finer[static_cast<std::size_t>(from)].real();
    }
}
