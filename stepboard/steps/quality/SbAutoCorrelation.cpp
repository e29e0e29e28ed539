/*
 * Replaces each trace by the autocorrelation of its window, computed through a transform and laid
 * out with zero lag in the middle. The output has as many samples as the window, or as the trace
 * if that is shorter, at the input's interval. The job's description gives one start lag for whole
 * windows, while ProcessRecord sets each trace's start from the window that it really had.
 */
#include "steps/quality/SbAutoCorrelation.h"

#include "engine/ParameterTable.h"
#include "numerics/Correlation.h"
#include "numerics/PfaLengths.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>

const StepInfo SbAutoCorrelation::Info{
    .Code = 1205,
    .Title = "Autocorrelation",
    .Help = "QualityAnalysisSteps.html#Autocorrelation",
    .Summary = "Replaces every trace by the autocorrelation of a window of it, zero lag in the middle; the "
               "start time is the lag of the first sample, minus half the window.",
    .MultiThread = true,
    .Details =
        "<p>The autocorrelation is not scaled: its value at a lag is the sum of the window's products at "
        "that lag times the length of the transform, which grows with the window's samples. A window that "
        "the trace's end cuts short holds, and is transformed over, only the samples that the trace holds "
        "in it, and so does one that begins before the trace's first sample; the lags of such a trace start "
        "at minus half of its own window, and are smaller by as much as its transform is shorter. Against "
        "the same trace padded with zeros, whose window is whole, a WindowLength longer than the trace or a "
        "StartTime that cuts the window gives lags up to 0.55 of their peak apart, and with UseVelocity, "
        "where the moveout carries the far traces' windows past the trace's end, the record's traces no "
        "longer share one axis of lags, up to 1.75 of the peak apart at zero lag.</p>",
};

void SbAutoCorrelation::Describe(ParameterTable& table)
{
    table.Add("UseVelocity", UseVelocity, "delay the window by a linear moveout");
    table.Add("ZeroLagTime", ZeroLagTime,
              "kept in the flow, without effect: zero lag is always in the middle");
    table.Add("StartTime", StartTime, "start of the window, ms on the trace's axis").InTrace();
    table.Add("WindowLength", WindowLength, "length of the window and of the output, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
    table.Add("LmoVelocity", LmoVelocity, "moveout velocity, offset units per second")
        .Above(0)
        .CheckedIf(UseVelocity, "with UseVelocity on");
}

QString SbAutoCorrelation::InputObjection(const DatasetDescription& input) const
{
    const int windowSamples = SamplesIn(WindowLength, input.SampleInterval);
    if (windowSamples < 1)
        return QString("WindowLength of %1 ms holds no samples").arg(WindowLength);
    // The transform is taken over at least twice the window's samples, since lags would otherwise
    // wrap round onto each other: 4 samples have lags from -3 to 3, which do not fit into a length
    // of 4. The window counts only up to the trace's length, as it cannot hold more samples than
    // that.
    if (numerics::pfa_valid_length_even(2 * std::min(windowSamples, input.SamplesPerTrace)) >
        numerics::LongestPfaLength)
        return QString("the window of %1 samples is too long for the transform")
            .arg(std::min(windowSamples, input.SamplesPerTrace));
    return {};
}

bool SbAutoCorrelation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_windowSamples = SamplesIn(WindowLength, SampleInterval());
    // This must equal the count that DescribeGiven announces, as each trace is written with it.
    m_outputSamples = std::min(m_windowSamples, SamplesPerTrace());

    DescribeOutput();
    m_samples = numerics::WorkArray<float>(SamplesPerTrace());
    m_lags = numerics::WorkArray<float>(m_outputSamples);
    return true;
}

// Zero lag lies half a window in, so the trace begins at the negative lag of half the window.
float SbAutoCorrelation::LagOfFirstSample(int windowSamples) const
{
    return LagOfFirstSample(windowSamples, SampleInterval());
}

float SbAutoCorrelation::LagOfFirstSample(int windowSamples, float interval)
{
    // The division is of integers, so zero lag falls on sample windowSamples / 2. At 2 ms both 4
    // and 5 samples begin at -4 ms: the lags run -4, -2, 0, 2, and for 5 also 4.
    return static_cast<float>(-(windowSamples / 2) * static_cast<double>(interval));
}

bool SbAutoCorrelation::DescribeGiven(DatasetDescription& data) const
{
    const int windowSamples = SamplesIn(WindowLength, data.SampleInterval);
    if (windowSamples < 1)
        return false;
    // Set before the start value, which is worked out from the shortened count. A window of 1000
    // samples on a trace of 600 gives 600 lags, starting at -300 intervals.
    data.SamplesPerTrace = std::min(windowSamples, data.SamplesPerTrace);
    data.StartValue = LagOfFirstSample(data.SamplesPerTrace, data.SampleInterval);
    return true;
}

bool SbAutoCorrelation::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        // The samples are copied out first, because the same trace is overwritten with its lags
        // below.
        trace.GetSamples(m_samples);
        const TimeWindow window =
            MovedOutWindow(trace, StartTime, UseVelocity, LmoVelocity, m_windowSamples, SamplesPerTrace());
        // A short window fills only the first window.Length lags. The rest must be zeros, not what
        // the previous trace left there, and an empty window gives a trace of zeros.
        std::ranges::fill(m_lags, 0.0F);
        if (!window.IsEmpty())
            numerics::fft_autocorrelation(window.Of(std::span<const float>(m_samples)),
                                          std::span(m_lags).first(window.Length), false);
        trace.SetSampleCount(m_outputSamples);
        trace.SetSamples(m_lags);
        // Zero lag lies at half of the trace's own window, so the start must follow its length. At
        // 2 ms a whole window of 1000 samples starts at -1000 ms, one cut to 600 at -600 ms, with
        // zero lag at sample 300 instead of 500. An empty window has no middle, and takes the
        // start of a whole one.
        trace.Header.StartTime = LagOfFirstSample(window.IsEmpty() ? m_outputSamples : window.Length);
    }
    return true;
}
