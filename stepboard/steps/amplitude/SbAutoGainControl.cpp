#include "steps/amplitude/SbAutoGainControl.h"

#include "numerics/Smoothing.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAutoGainControl::Info{
    .Code = 106,
    .Title = "Automatic Gain Control",
    .Help = "AmplitudeAdjustmentSteps.html#AutomaticGainControl",
    .Summary = "Divides every sample by the mean absolute amplitude around it.",
    .MultiThread = true,
    .Details =
        "<p>Each operator's window is centred on the sample that it gains, and always lies whole inside the "
        "trace: the first and last half-window of a trace take the gain of the trace's first and last "
        "whole window. The sum of those two windows leaves their first sample out, and is divided by the "
        "window's count of samples: with a window of 500 ms the trace's first 250 ms are divided by the sum "
        "of the absolute amplitudes of its first 500 ms but the trace's first sample, over the count of "
        "samples in 500 ms, and its last 250 ms by that of its last 500 ms but their first sample. Between "
        "them a window of an even count of samples sums as many samples as it divides by, and one of an odd "
        "count one fewer. The end windows hold only the trace's own samples, no zeros beyond it.</p>",
};

void SbAutoGainControl::Describe(ParameterTable& table)
{
    table.Add("NumberOfWindows", NumberOfWindows, "number of operators").Count().Above(0);
    table.Add("WindowOverlap", WindowOverlap,
              "cross-fade from one operator to the next, ms; a negative one fades over none and puts a gap "
              "before a window that the flow leaves out, one of more than half the trace fades over ten "
              "samples less than half");
    table.Add("EqualizeRMS", EqualizeRMS, "keep each trace's RMS amplitude");
    table.Add("OutputType", OutputType, "0 the gained traces, 1 the gain functions")
        .OneOf({Product::GainedTraces, Product::GainFunctions});
    // A window that a flow leaves out follows the one before it, as the dialog adds it.
    table
        .AddRows("Window%1Start", WindowStarts,
                 "time from which the operator applies, ms on the trace's axis")
        .Matching({"Start"})
        .LeftOut(
            "NumberOfWindows", [this](int row) { return LeftOutWindow(row).first; },
            "0 for the first; for a later one, the end of the window before it, less WindowOverlap")
        .InTrace();
    table.AddRows("Window%1Length", WindowLengths, "length of the operator, ms")
        .Matching({"Length"})
        .LeftOut(
            "NumberOfWindows", [this](int row) { return LeftOutWindow(row).second; },
            "500 for the first; for a later one, that of the window before it")
        .Above(0)
        .Needs("at least one sample interval");
}

// The start and length of window `row` where the flow gives neither it nor those after the ones it gives.
std::pair<float, float> SbAutoGainControl::LeftOutWindow(int row) const
{
    float start = 0, length = 500;
    for (int window = 0; window <= row; ++window) {
        const float followingStart = start + length - WindowOverlap;
        start = window < std::ssize(WindowStarts) ? WindowStarts[window]
                : window == 0                     ? 0.0F
                                                  : followingStart;
        length = window < std::ssize(WindowLengths) ? WindowLengths[window] : length;
    }
    return {start, length};
}

// An operator that averages over no sample at the input's interval would give every gain 0.
QString SbAutoGainControl::InputObjection(const DatasetDescription& input) const
{
    const auto windows = std::min<std::ptrdiff_t>(std::max(NumberOfWindows, 0), std::ssize(WindowLengths));
    for (int window = 0; window < windows; ++window) {
        const float length = WindowLengths[window];
        if (SamplesIn(length, input.SampleInterval) < 1)
            return QString("Window%1Length of %2 ms holds no samples").arg(window + 1).arg(length);
    }
    return {};
}

bool SbAutoGainControl::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Without an operator, or with one that averages over no sample, every gain would be 0.
    if (!HasRows("NumberOfWindows", NumberOfWindows, WindowStarts, WindowLengths))
        return false;

    for (int window = 0; window < NumberOfWindows; ++window) {
        const float length = WindowLengths[window];
        if (!HoldsSamples(QString("Window%1Length").arg(window + 1), length,
                          SamplesIn(length, SampleInterval())))
            return false;
    }
    PlaceOperators(TraceAxis::Of(InputData()));
    m_gain = numerics::WorkArray<float>(SamplesPerTrace());
    m_operatorGain = numerics::WorkArray<float>(SamplesPerTrace());
    m_samples = numerics::WorkArray<float>(SamplesPerTrace());
    // Each output trace is written once, from its input trace, rather than copied first and gained after.
    SetOutputRule(OutputRule::Shaped);
    return true;
}

// A fade of more than half the trace is cut to ten samples less than half.
int SbAutoGainControl::FadeSamples() const
{
    const int half = SamplesPerTrace() / 2;
    const int overlap = SamplesIn(std::max(WindowOverlap, 0.0F), SampleInterval());
    return overlap < half ? overlap + 1 : std::max(half - 10, 1);
}

void SbAutoGainControl::PlaceOperators(const TraceAxis& axis)
{
    m_operatorAxis = axis;
    m_operators.clear();
    for (int window = 0; window < NumberOfWindows; ++window)
        AddOperator(axis, WindowStarts[window], WindowLengths[window], window == 0 ? 0 : FadeSamples());
}

// The window is moved and shortened to lie within the trace. One that the trace leaves no length is left
// out. Its start is a time on the trace's axis; the trace's end is counted from its first sample.
void SbAutoGainControl::AddOperator(const TraceAxis& axis, float start, float length, int fadeSamples)
{
    const float traceEnd = std::trunc(static_cast<float>(axis.Samples) * axis.Interval);
    float fromFirst = start - axis.Start;
    fromFirst = std::max(fromFirst > traceEnd ? traceEnd - 1 : fromFirst, 0.0F);
    length = std::min(length, traceEnd - fromFirst);
    if (length == 0)
        return;

    Operator& added = m_operators.emplace_back();
    added.Length = std::max(SamplesIn(length, axis.Interval), 2);
    added.Start = std::min(axis.SampleAtOrBefore(axis.Start + fromFirst), axis.Samples);
    const int fade = std::min(fadeSamples, added.Start);
    for (int sample = 0; sample < fade; ++sample)
        added.FadeIn.push_back(static_cast<float>((1 - std::cos(std::numbers::pi * sample / fade)) / 2));
}

// The gain is taken in float, from the input's samples rounded to float, and each gained sample is the
// float product of sample and gain.
bool SbAutoGainControl::ProcessRecord()
{
    const SeismicRecord& input = Input();
    SeismicRecord& output = Output();
    output.ResizeForOverwrite(input.TraceCount());
    for (int index = 0; index < input.TraceCount(); ++index) {
        const SeismicTrace& from = input[index];
        SeismicTrace& to = output[index];
        to.Header = from.Header;
        to.MaximumAbsoluteSample = from.MaximumAbsoluteSample;
        const std::span<const double> in = from.Samples();
        const std::span<double> out = to.Samples();
        if (from.IsDead()) {
            std::ranges::copy(in, out.begin());
            continue;
        }

        const std::span<float> samples = m_samples;
        std::ranges::transform(in, samples.begin(), [](double sample) { return static_cast<float>(sample); });
        ComputeGain(samples);
        if (EqualizeRMS)
            KeepRms(samples);
        const std::span<const float> gain = m_gain;
        if (OutputType == Product::GainedTraces) {
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = samples[i] * gain[i];
        } else {
            std::ranges::copy(gain, out.begin());
        }
    }
    return true;
}

void SbAutoGainControl::ComputeGain(std::span<const float> samples)
{
    // One operator over the whole trace: its gain is the trace's.
    if (m_operators.size() == 1 && m_operators[0].Start == 0 && m_operators[0].FadeIn.empty()) {
        numerics::running_abs_mean(samples, m_operators[0].Length, m_operators[0].Length, m_gain);
        return;
    }
    std::ranges::fill(m_gain, 0.0F);
    for (const Operator& next : m_operators) {
        numerics::running_abs_mean(samples, next.Length, next.Length, m_operatorGain);

        int sample = next.Start - static_cast<int>(next.FadeIn.size());
        for (const float share : next.FadeIn) {
            m_gain[sample] = (1 - share) * m_gain[sample] + share * m_operatorGain[sample];
            ++sample;
        }
        std::copy(m_operatorGain.begin() + next.Start, m_operatorGain.end(), m_gain.begin() + next.Start);
    }
}

void SbAutoGainControl::KeepRms(std::span<const float> samples)
{
    double before = 0, after = 0;
    for (int index = 0; const double sample : samples) {
        const double gained = sample * m_gain[index++];
        before += sample * sample;
        after += gained * gained;
    }
    const auto rms = [&](double energy) { return energy > 0 ? std::sqrt(energy / SamplesPerTrace()) : 1.0; };
    const auto scale = static_cast<float>(rms(before) / rms(after));
    for (float& gain : m_gain)
        gain *= scale;
}
