#include "steps/noise/SbDespike.h"

#include "numerics/Reductions.h"
#include "numerics/Statistics.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbDespike::Info{
    .Code = 509,
    .Title = "Despike",
    .Help = "EditingSteps.html#Despike",
    .Summary = "Sets to zero the samples that stand out from the variance of their window.",
    .MultiThread = true,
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
    m_windowSamples = std::min(SamplesIn(WindowLength, SampleInterval()), SamplesPerTrace());
    if (!HoldsSamples("WindowLength", WindowLength, m_windowSamples))
        return false;
    m_window.assign(m_windowSamples, 0);
    return true;
}

bool SbDespike::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples) {
        for (const int spike : FindSpikes(samples))
            samples[spike] = 0;
    });
}

// The windows start at whole milliseconds, each where the one before ended; the last ends at the
// trace's end and may overlap the one before it.
std::vector<int> SbDespike::FindSpikes(std::span<const float> samples)
{
    const int sampleCount = static_cast<int>(samples.size());
    std::vector<int> spikes;
    int start = 0;
    for (bool more = true; more;) {
        int end = start + m_windowSamples;
        if (end >= sampleCount) {
            more = false;
            end = sampleCount;
            start = sampleCount - m_windowSamples;
        }
        SearchWindow(samples, start, spikes);

        // A window shorter than a millisecond would not move on: the next then starts at its end.
        const int nextTime = numerics::truncate_to<int>(end * SampleInterval());
        start = std::max(SamplesIn(static_cast<float>(nextTime), SampleInterval()), start + 1);
    }
    return spikes;
}

void SbDespike::SearchWindow(std::span<const float> samples, int start, std::vector<int>& spikes)
{
    std::transform(samples.begin() + start, samples.begin() + start + m_windowSamples, m_window.begin(),
                   [](float sample) { return std::abs(sample); });
    for (;;) {
        const int largest = numerics::vec_absmax_index(m_window).Position - 1;
        const float before = numerics::vec_variance(m_window);
        m_window[largest] = 0;
        const float after = numerics::vec_variance(m_window);
        // A ratio that is no number, as for a window of zeros, ends the search.
        if (!(before / after > VarianceLimit))
            return;
        spikes.push_back(start + largest);
    }
}
