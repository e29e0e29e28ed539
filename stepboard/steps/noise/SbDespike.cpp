#include "steps/noise/SbDespike.h"

#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbDespike::Info{
    .Code = 509,
    .Title = "Despike",
    .Help = "EditingSteps.html#Despike",
    .Summary = "Sets to zero the samples that stand out from the variance of their window.",
    .MultiThread = true,
    .Details =
        "<p>The windows lie on the trace's own axis, one after another from 0 ms, each WindowLength long, "
        "whatever the trace's delay and length: a window that reaches past the trace's first or last sample, "
        "or a WindowLength longer than the trace, takes the samples that the trace does not hold as zeros, "
        "so that a trace finds the spikes that it finds padded with zeros.</p>\n"
        "<p>Below a VarianceLimit of 1 a sample counts as a spike even where leaving it out raises the "
        "window's variance, so that most windows are set to zero whole, sample after sample, and a window "
        "keeps its samples only where they so nearly agree in magnitude that the first zero more than "
        "doubles the variance at once. Which windows keep their "
        "samples then depends on the samples that they hold, and so on the trace's delay: the same traces "
        "recorded from another time can come out as nothing where they keep a window.</p>",
};

void SbDespike::Describe(ParameterTable& table)
{
    table.Add("ReplaceSpikes", ReplaceSpikes, "kept for the dialog; spikes are always set to zero");
    table
        .Add("VarianceLimit", VarianceLimit,
             "a sample is a spike when the window's variance over that without it exceeds this")
        // At 0 or below every sample of a window that is not all zeros would count as a spike.
        .Above(0);
    table.Add("WindowLength", WindowLength, "length of the analysis window, ms")
        .Needs("at least one sample interval of the input");
}

QString SbDespike::InputObjection(const DatasetDescription& input) const
{
    return std::min(SamplesIn(WindowLength, input.SampleInterval), input.SamplesPerTrace) < 1
               ? QString("WindowLength of %1 ms holds no samples").arg(WindowLength)
               : QString();
}

bool SbDespike::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_windowSamples = SamplesIn(WindowLength, SampleInterval());
    if (!HoldsSamples("WindowLength", WindowLength, m_windowSamples))
        return false;
    m_window.assign(std::min(m_windowSamples, SamplesPerTrace()), 0);
    return true;
}

bool SbDespike::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        for (const int spike : FindSpikes(samples, TraceAxis::Of(trace).NearestSample(0)))
            samples[spike] = 0;
    });
}

// The windows lie on the trace's own axis: from 0 ms on, each starts at the whole millisecond at or before
// the end of the one before; before 0 ms they follow one another back from it. A window reaches past either
// end of the trace as it would on a longer trace, what the trace does not hold counting as zeros.
std::vector<int> SbDespike::FindSpikes(std::span<const float> samples, int zeroSample)
{
    const auto sampleCount = static_cast<long long>(samples.size());
    const long long length = m_windowSamples;
    std::vector<int> spikes;
    // Window starts counted from the sample of 0 ms.
    const long long first = -static_cast<long long>(zeroSample);
    long long start = 0;
    if (first < 0)
        start = -((-first + length - 1) / length) * length;
    // At a whole number of milliseconds between samples the windows follow one another at whole lengths.
    if (first >= length && SampleInterval() == std::floor(SampleInterval()))
        start = first / length * length;
    while (start + length <= first)
        start = NextWindowStart(start);
    for (; start < first + sampleCount; start = NextWindowStart(start))
        SearchWindow(samples, start - first, spikes);
    return spikes;
}

long long SbDespike::NextWindowStart(long long start) const
{
    const long long end = start + m_windowSamples;
    if (end <= 0)
        return end;
    // A window shorter than a millisecond would not move on: the next then starts at its end.
    const auto nextTime = std::floor(static_cast<float>(end) * SampleInterval());
    return std::max<long long>(SamplesIn(nextTime, SampleInterval()), start + 1);
}

// The window's magnitudes, with as many zeros as it reaches outside the trace: its variance about the
// mean is taken over all of them, with the divisor one less than their count.
void SbDespike::SearchWindow(std::span<const float> samples, long long start, std::vector<int>& spikes)
{
    const long long sampleCount = std::ssize(samples);
    const long long heldStart = std::clamp(start, 0LL, sampleCount);
    const long long heldEnd = std::clamp(start + m_windowSamples, 0LL, sampleCount);
    const std::span<float> held = std::span(m_window).first(static_cast<std::size_t>(heldEnd - heldStart));
    std::transform(samples.begin() + heldStart, samples.begin() + heldEnd, held.begin(),
                   [](float sample) { return std::abs(sample); });
    const auto variance = [&] {
        const double count = m_windowSamples;
        double sum = 0;
        for (const float value : held)
            sum += value;
        const double mean = sum / count;
        double squares = (count - static_cast<double>(held.size())) * mean * mean;
        for (const float value : held)
            squares += (value - mean) * (value - mean);
        return squares / (count - 1);
    };
    // On ties the first of the window when it is among them, else the last.
    const bool startsInTrace = start >= 0;
    for (;;) {
        if (held.empty())
            return;
        std::size_t largest = 0;
        for (std::size_t index = 1; index < held.size(); ++index)
            if (held[index] > held[largest] ||
                (held[index] == held[largest] && !(startsInTrace && largest == 0)))
                largest = index;
        const double before = variance();
        held[largest] = 0;
        const double after = variance();
        // A ratio that is no number, as for a window of zeros, ends the search.
        if (!(before / after > VarianceLimit))
            return;
        spikes.push_back(static_cast<int>(heldStart + static_cast<long long>(largest)));
    }
}
