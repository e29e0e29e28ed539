#include "steps/spectral/AnalyticTraceSteps.h"

#include "engine/ParameterTable.h"
#include "numerics/Peaks.h"
#include "numerics/PfaLengths.h"
#include "numerics/Phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

using numerics::complex;

const StepInfo SbInstAmplitude::Info{
    .Code = 1907,
    .Title = "Instantaneous Amplitude",
    .Help = "TraceAttributesSteps.html#InstantaneousAmplitude",
    .Summary = "Replaces every trace by the envelope of its processing window.",
    .MultiThread = true,
};

const StepInfo SbInstPhase::Info{
    .Code = 1909,
    .Title = "Instantaneous Phase",
    .Help = "FilteringSteps.html#InstantaneousPhase",
    .Summary = "Replaces every trace by the instantaneous phase of its processing window, in radians.",
    .MultiThread = true,
    .Details =
        "<p>The phase is the angle of the analytic trace, atan2 of its imaginary and its real part, from "
        "-&pi; to &pi;. The analytic trace here turns a cosine cos(&omega;t) into cos(&omega;t) - "
        "i&nbsp;sin(&omega;t), so that the phase of a cosine is -&omega;t and falls with time. Under the "
        "other common convention, cos(&omega;t) + i&nbsp;sin(&omega;t), it rises: the phase there is the "
        "negative of this one.</p>"
        "<p>Where the envelope is near 0 the phase is undefined: the least change in the trace, such as the "
        "longer transform of the same trace padded with zeros brings, can turn it there by up to "
        "2&pi;, from one end of its range to the other.</p>",
};

const StepInfo SbInstFrequency::Info{
    .Code = 1908,
    .Title = "Instantaneous Frequency",
    .Help = "TraceAttributesSteps.html#InstantaneousFrequency",
    .Summary =
        "Replaces every trace by the smoothed instantaneous frequency of its processing window, in Hz.",
    .MultiThread = true,
    .Details = "<p>The first and last <code>NumberOfSmoothingSamples</code> / 2 samples of the processing "
               "window have no smoothed frequency and are 0. Where the window reaches beyond the trace, it "
               "holds zeros there, as the trace padded with zeros would, so that the trace's own first and "
               "last samples keep their frequency.</p>",
};

const StepInfo SbResponsePhase::Info{
    .Code = 1913,
    .Title = "Response Phase",
    .Help = "TraceAttributesSteps.html#ResponsePhase",
    .Summary = "Gives every sample of an envelope lobe the instantaneous phase at the lobe's peak.",
    .Details = "<p>A sample at a trough of the envelope, where the envelope is near 0, falls in one lobe or "
               "the next by the least change in the trace, such as the longer transform of the same trace "
               "padded with zeros brings, and a lobe's phase near &pi; or -&pi; may turn to the other end: "
               "there the response phase may differ by up to 2&pi;.</p>",
};

void AnalyticTraceStep::DescribeWindow(ParameterTable& table)
{
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the processing window, ms on the trace's axis; the attribute keeps the window's "
             "times, and is 0 outside it")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the processing window, ms on the trace's axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("with a sample of the traces between them");
}

QString AnalyticTraceStep::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis::Span span = TraceAxis::Of(input).Hold(ProcessingStartTime, ProcessingEndTime);
    if (const QString objection = TraceAxis::EmptyWindowObjection(span); !objection.isEmpty())
        return objection;
    // A trace of another delay has a window no longer than its samples.
    if ((m_transformOver == TransformOver::Trace ? input.SamplesPerTrace : span.Samples.Length) >
        numerics::LongestPfaLength)
        return QString("the traces are longer than %1 samples").arg(numerics::LongestPfaLength);
    return {};
}

bool AnalyticTraceStep::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    PlaceWindow(TraceAxis::Of(InputData()));
    return InitializeAttribute();
}

// The window's times on the trace's axis, and a transform that holds it. Where the window reaches beyond
// the trace, it takes zeros there up to the row's time, as many as the trace or the window holds samples
// at most: the analytic trace, its differences and its smoothing see at the trace's ends what they see on
// the same trace padded with zeros. A window of a few samples at the trace's end takes as many zeros as a
// trace's length, since its analytic trace over a transform of a few samples alone differs from the padded
// trace's.
void AnalyticTraceStep::PlaceWindow(const TraceAxis& axis)
{
    m_windowAxis = axis;
    m_window = axis.Between(ProcessingStartTime, ProcessingEndTime);
    const int base = m_transformOver == TransformOver::Trace ? axis.Samples : m_window.Length;
    const int room = std::max((numerics::LongestPfaLength - base) / 2, 0);
    const int reach = std::min(std::max(m_window.Length, axis.Samples), room);
    // A time far off the trace gives a sample number at the ends of an int: the differences are taken wider.
    const std::int64_t first = axis.SampleAtOrBefore(ProcessingStartTime);
    const std::int64_t end = axis.SampleAtOrBefore(ProcessingEndTime);
    const auto within = [reach](std::int64_t samples) {
        return static_cast<int>(std::clamp<std::int64_t>(samples, 0, reach));
    };
    m_lead = m_window.IsEmpty() ? 0 : within(m_window.Start - first);
    m_trail = m_window.IsEmpty() ? 0 : within(end - m_window.End());
    m_transformLength = numerics::analytic_length(base + m_lead + m_trail);
    m_analytic = numerics::WorkArray<complex>(m_transformLength);
}

bool AnalyticTraceStep::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_windowAxis)
            PlaceWindow(axis);
        const bool zero =
            trace.IsDead() || std::all_of(samples.begin(), samples.end(), [](float x) { return x == 0; });
        m_samples.assign(m_lead + m_window.Length + m_trail, 0);
        if (!zero || m_deadAndZero == DeadAndZeroTraces::Process) {
            m_analytic.fill(0);
            const std::span<const float> window = m_window.Of(samples);
            std::copy(window.begin(), window.end(), m_analytic.begin() + m_lead);
            numerics::analytic_signal(m_analytic.span());
            Attribute(m_analytic.span(), m_samples);
        }
        // The attribute stays at the times of the samples that it comes from.
        std::fill(samples.begin(), samples.end(), 0.0F);
        const auto inTrace = m_samples.begin() + m_lead;
        std::copy(inTrace, inTrace + m_window.Length, m_window.Of(samples).begin());
    });
}

void SbInstAmplitude::Attribute(std::span<const complex> analytic, std::span<float> attribute)
{
    for (std::size_t k = 0; k < attribute.size(); ++k)
        attribute[k] = numerics::complex_abs(analytic[k]);
}

void SbInstPhase::Attribute(std::span<const complex> analytic, std::span<float> attribute)
{
    for (std::size_t k = 0; k < attribute.size(); ++k)
        attribute[k] = std::atan2(analytic[k].imag(), analytic[k].real());
}

// ---- Instantaneous frequency ----------------------------------------------------------------------------

namespace {

/// A running mean of `length` samples; the first and last length / 2 values become `edge`.
void RunningMean(std::span<const float> values, std::span<float> smoothed, int length, float edge)
{
    const int count = std::ssize(values);
    const int half = length / 2;
    std::fill(smoothed.begin(), smoothed.end(), edge);
    for (int i = half; i < count - half; ++i) {
        double sum = 0;
        for (int k = i - half; k < i - half + length; ++k)
            sum += values[k];
        smoothed[i] = static_cast<float>(sum / length);
    }
}

} // namespace

void SbInstFrequency::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    table
        .Add("NumberOfSmoothingSamples", NumberOfSmoothingSamples,
             "length of the running mean of numerator and denominator, samples")
        .Count()
        .Above(0);
}

void SbInstFrequency::Attribute(std::span<const complex> analytic, std::span<float> attribute)
{
    // Central differences per second of the real and imaginary parts.
    const int count = std::ssize(attribute);
    for (auto* values : {&m_numerator, &m_denominator, &m_smoothedNumerator, &m_smoothedDenominator})
        values->resize(count);
    const float span = 2 * IntervalMs() / 1000;
    for (int k = 0; k < count; ++k) {
        float realRate = 0;
        float imaginaryRate = 0;
        if (k > 0 && k < count - 1) {
            realRate = (analytic[k + 1].real() - analytic[k - 1].real()) / span;
            imaginaryRate = (analytic[k + 1].imag() - analytic[k - 1].imag()) / span;
        }
        const complex z = analytic[k];
        m_numerator[k] = realRate * z.imag() - z.real() * imaginaryRate;
        m_denominator[k] = z.real() * z.real() + z.imag() * z.imag();
    }
    RunningMean(m_numerator, m_smoothedNumerator, NumberOfSmoothingSamples, 0);
    RunningMean(m_denominator, m_smoothedDenominator, NumberOfSmoothingSamples, 1);

    constexpr auto perCycle = static_cast<float>(0.5 / std::numbers::pi);
    for (int k = 0; k < count; ++k) {
        // A window of zeros has no frequency.
        attribute[k] =
            m_smoothedDenominator[k] > 0 ? m_smoothedNumerator[k] / m_smoothedDenominator[k] * perCycle : 0;
    }
}

// ---- Response phase -------------------------------------------------------------------------------------

void LobePhases(std::span<const complex> analytic, std::span<float> phases)
{
    const int length = std::ssize(analytic);
    std::vector<float> envelope(length), rate(length, 0), phase(length), lobes(length, 0);
    // phases may be shorter than the analytic trace, never longer.
    for (int k = 0; k < length; ++k) {
        envelope[k] = numerics::complex_abs(analytic[k]);
        phase[k] = std::atan2(analytic[k].imag(), analytic[k].real());
    }
    // Central differences: their scale does not move their zero crossings.
    for (int k = 1; k < length - 1; ++k)
        rate[k] = envelope[k + 1] - envelope[k - 1];

    // The envelope's troughs are the upward zero crossings of its rate. The first lobe begins at 0 and
    // the last ends with the trace. Each begins a sample before its trough, and the later of two wins.
    std::vector<float> troughs = numerics::zero_crossings(rate);
    troughs.push_back(static_cast<float>(length));
    for (std::size_t i = 0; i + 1 < troughs.size(); ++i) {
        const int low = std::max(static_cast<int>(troughs[i]) - 1, 0);
        const int high = std::min(static_cast<int>(troughs[i + 1]), length);
        if (low >= high)
            continue;
        const int searched = std::min(high, length - 1) - low + 1;
        const numerics::Peak peak = numerics::peak_refine(
            std::span<const float>(envelope).subspan(low, searched), true, numerics::Extremum::Maximum);
        const float position = static_cast<float>(low) + peak.Position - 1;
        const int before = static_cast<int>(position);
        const float fraction = position - std::floor(position);
        const float first = phase[before];
        float second = before + 1 < length ? phase[before + 1] : first;
        if (second - first > std::numbers::pi_v<float>)
            second -= 2 * std::numbers::pi_v<float>;
        std::fill(lobes.begin() + low, lobes.begin() + high, (1 - fraction) * first + fraction * second);
    }
    std::copy_n(lobes.begin(), phases.size(), phases.begin());
}

void SbResponsePhase::Attribute(std::span<const complex> analytic, std::span<float> attribute)
{
    LobePhases(analytic, attribute);
}
