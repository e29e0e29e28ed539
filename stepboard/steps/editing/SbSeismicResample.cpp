#include "steps/editing/SbSeismicResample.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

const StepInfo SbSeismicResample::Info{
    .Code = 1313,
    .Title = "Resample Seismic",
    .Help = "EditingSteps.html#ResampleSeismic",
    .Summary = "Changes the sample interval, the start time and the length of every trace.",
    .MultiThread = true,
};

void SbSeismicResample::Describe(ParameterTable& table)
{
    table.Add("ItResamples", ItResamples, "change the sample interval");
    table.Add("ItChangesLength", ItChangesLength, "cut or extend the traces");
    table.Add("ApplyAntiAliasFilter", ApplyAntiAliasFilter, "low-pass filter before resampling");
    table.Add("NyquistCutoff", NyquistCutoff, "cutoff frequency of the anti-alias filter, Hz")
        .Above(0)
        .CheckedIf(ItResamples && ApplyAntiAliasFilter)
        .Needs("below the input's Nyquist frequency");
    table.Add("Rolloff", Rolloff, "roll-off of the anti-alias filter, dB per octave; 6 for each pole");
    table.Add("OutputSampleInterval", OutputSampleInterval, "new sample interval, ms")
        .Above(0)
        .CheckedIf(ItResamples)
        .Needs("a whole multiple of the input's interval where it is coarser");
    table.Add("StartTime", StartTime, "start time of the output traces, ms on the trace's axis");
    table.Add("OutputRecordLength", OutputRecordLength, "length of the output traces, ms")
        .As(ParameterType::Integer);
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

bool SbSeismicResample::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float inputInterval = SampleInterval();
    const float inputLength = InputData().RecordLength();

    m_outputInterval = ItResamples ? OutputSampleInterval : inputInterval;
    const float outputLength = ItChangesLength ? OutputRecordLength : inputLength;
    const std::optional<int> outputSamples =
        CountOf("OutputRecordLength / OutputSampleInterval", outputLength / m_outputInterval);
    if (!outputSamples)
        return false;
    m_outputSamples = *outputSamples;
    if (m_outputSamples < 1)
        return Refuse(
            QString("the output traces would have no samples: OutputRecordLength, %1 ms, must be at least "
                    "one output sample interval, %2 ms")
                .arg(outputLength)
                .arg(m_outputInterval));

    m_change = !ItResamples                            ? Change::None
               : OutputSampleInterval >= inputInterval ? Change::Coarser
                                                       : Change::Finer;
    if (ItResamples && OutputSampleInterval == inputInterval && !IsCopy())
        Console()->Warning(
            QString("Requested data sampling %1 is the same as the input sampling.").arg(inputInterval) +
                (ApplyAntiAliasFilter ? " The anti-alias filter only will be applied." : ""),
            true);
    m_ratio = m_change == Change::Finer ? inputInterval / m_outputInterval : m_outputInterval / inputInterval;
    // Every k-th sample is k times the interval only for a whole k.
    if (m_change == Change::Coarser && std::abs(m_ratio - std::round(m_ratio)) > 1e-4F * m_ratio)
        return Refuse(
            QString("coarser sampling needs a whole multiple of %1 ms: OutputSampleInterval must be one, "
                    "not %2")
                .arg(inputInterval)
                .arg(OutputSampleInterval));
    if (m_change == Change::Finer && !ChooseFinerLengths())
        return Refuse(
            QString("no transform lengths resample %1 ms to %2 ms").arg(inputInterval).arg(m_outputInterval));

    if (ItResamples && ApplyAntiAliasFilter) {
        const double cutoff = 2 * std::numbers::pi * NyquistCutoff * inputInterval / 1000;
        if (!(cutoff < std::numbers::pi))
            return Refuse(QString("NyquistCutoff must be below the input's Nyquist frequency, %1 Hz, not %2")
                              .arg(NyquistFrequency(inputInterval))
                              .arg(NyquistCutoff));
        m_antiAlias = numerics::ButterworthDesign(numerics::FilterPass::Low, static_cast<float>(cutoff),
                                                  std::clamp((Rolloff + 3) / 6, 1, 30));
    }

    const TraceAxis inputAxis = TraceAxis::Of(InputData());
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
// input sample, or, where the output is sampled finer, at the finer sample nearest it; one that would begin
// before the trace begins with its first sample. The output's delay is the time of the sample that it begins
// with.
SbSeismicResample::Window SbSeismicResample::WindowOn(const TraceAxis& axis) const
{
    if (!ItChangesLength)
        return {.First = 0, .Start = axis.Start};
    if (ItResamples && OutputSampleInterval < axis.Interval) {
        const TraceAxis finer{.Start = axis.Start, .Interval = OutputSampleInterval};
        const int first = std::max(numerics::round_to<int>(finer.Position(StartTime)), 0);
        return {.First = first, .Start = finer.TimeOfSample(first)};
    }
    const int first = std::max(numerics::truncate_to(axis.Position(StartTime) + 0.4), 0);
    return {.First = first, .Start = axis.TimeOfSample(first)};
}

bool SbSeismicResample::ProcessRecord()
{
    std::vector<float> input(SamplesPerTrace()), output(m_outputSamples);
    for (SeismicTrace& trace : Output()) {
        const Window window = WindowOn(TraceAxis::Of(trace));
        std::ranges::fill(output, 0.0F);
        trace.GetSamples(input);
        if (m_change != Change::None && ApplyAntiAliasFilter)
            m_antiAlias.apply(input, true);
        if (m_change == Change::Finer)
            Interpolate(input, window.First, output);
        else
            Decimate(input, window.First, output);
        trace.SetSampleCount(m_outputSamples);
        trace.SetSamples(output);
        trace.Header.SampleInterval = m_outputInterval;
        trace.Header.StartTime = window.Start;
    }
    return true;
}

// Every k-th sample from the window's start, k the ratio of the intervals.
void SbSeismicResample::Decimate(std::span<const float> input, int first, std::span<float> output) const
{
    int step = m_change == Change::Coarser ? numerics::truncate_to(double(m_ratio) + 0.4) : 1;
    step = std::max(step, 1);
    for (std::size_t sample = 0; sample < output.size(); ++sample) {
        const std::size_t from = first + sample * step;
        if (from >= input.size())
            break;
        output[sample] = input[from];
    }
}

// The padded spectrum gives samples at the finer interval only when the two lengths have the ratio of the
// intervals: the shortest such pair of valid lengths.
bool SbSeismicResample::ChooseFinerLengths()
{
    const double ratio = double(SampleInterval()) / m_outputInterval;
    for (const numerics::PfaLength& candidate : numerics::pfa_length_table) {
        const int coarse = candidate.Length;
        const double fine = coarse * ratio;
        if (coarse % 2 != 0 || coarse < SamplesPerTrace() || fine > numerics::LongestPfaLength)
            continue;
        const int whole = numerics::round_to<int>(fine);
        if (std::abs(fine - whole) < 1e-6 * fine && whole % 2 == 0 &&
            numerics::pfa_valid_length(whole) == whole) {
            m_coarseLength = coarse;
            m_fineLength = whole;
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
        const std::size_t from = first + sample;
        if (from >= finer.size())
            break;
        output[sample] = finer[from].real();
    }
}
