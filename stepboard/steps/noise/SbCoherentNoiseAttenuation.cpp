/*
 * Replaces samples of a trace where its RMS amplitude in a sliding window is large against that of
 * two other live traces. InitializeJob turns the window length into samples. For each record
 * ProcessRecord lists the live traces, has WindowRms fill a table for every one of them, and only
 * then lets Attenuate compare each trace with its two neighbours. That order matters: neighbours
 * are looked up across the ends of the list, so the first trace already needs the table of a late
 * one.
 */
#include "steps/noise/SbCoherentNoiseAttenuation.h"

#include "numerics/Reductions.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbCoherentNoiseAttenuation::Info{
    .Code = 529,
    .Title = "Coherent Noise Attenuation",
    .Help = "EditingSteps.html#CoherentNoiseAttenuation",
    .Summary = "Replaces the samples of a trace whose running RMS amplitude stands out from that of its "
               "neighbours.",
    .MultiThread = true,
    .Details =
        "<p>A sample is replaced where the RMS amplitude of its trace in a running window of WindowLength "
        "exceeds MaxPcentVariation percent of the mean of that RMS and those of the two traces TraceStep "
        "live traces to either side, in the same window. The mean holds the trace's own RMS, and a "
        "neighbour whose RMS is under 5 % of the mean disables the test, so the ratio stays below 290 %: "
        "from 290 on, the default of 300 among them, no sample can ever be replaced, and the values that "
        "replace lie from above 100 to below 290. The neighbours of a trace within TraceStep live traces of "
        "the record's first or last are taken across the record's ends, the first trace's previous one being "
        "the last trace's: a record padded with zero traces gives those traces other neighbours, which "
        "disable the test (a 10 Hz sine of height 1 on 5 traces of 1 s at 2 ms, with a level of 10 added to "
        "the first one from 400 ms on, at a MaxPcentVariation of 200, TraceStep 1 and SetToZero: the first "
        "trace's samples that its level raises are set to zero, where the record padded with two zero traces "
        "at each side keeps them as they went in, the output lying off the padded record's by all of the "
        "padded output's largest magnitude, while the other traces come out the same in both; the same at 1 "
        "ms, with the sine at 8 and 12 Hz and the level from 440 ms). Where the neighbours' mean replaces "
        "a sample rather than zero, the two differ by that mean as well as by the sample, up to twice the "
        "record's largest magnitude.</p>\n"
        "<p>The window is centred on each sample and held inside the trace: a sample within half a window "
        "of the trace's first sample is judged by the trace's first window, and the trace's last "
        "WindowLength of samples are never replaced, but left as they are (at the default of 50 ms, the "
        "last 25 samples of 2 ms; at 37 ms on 8 ms samples, the last 4: of a 10 Hz sine of height 1 on 5 "
        "traces of 1 s, with a level of 10 added to the middle one from 800 ms on, at a MaxPcentVariation "
        "of 200, TraceStep 1 and SetToZero, the middle trace's last samples that come out as they went in, "
        "a count that follows the sample interval, the same with the sine at 8 and 12 Hz and the level "
        "from 880 ms), where a record padded with zeros "
        "after its end has them judged and replaced: there the two differ by as much as the replaced "
        "samples hold.</p>",
    .SpansPanel = true,
};

void SbCoherentNoiseAttenuation::Describe(ParameterTable& table)
{
    table.Add("WindowLength", WindowLength, "length of the running window, ms").Above(0);
    // Three traces of equal RMS come to 100 percent of their mean, so a limit below that would
    // pick out ordinary samples.
    table
        .Add("MaxPcentVariation", MaxPcentVariation,
             "percentage of the three-trace mean RMS above which a sample is replaced")
        .Above(100);
    table.Add("TraceStep", TraceStep, "gap, in live traces, to each of the two traces compared")
        .Between(1, 20);
    table.Add("SetToZero", SetToZero, "replace by zero; otherwise by the mean of the neighbours' samples");
}

bool SbCoherentNoiseAttenuation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A length that comes to 0 samples or to the whole trace does not fail the job; ProcessRecord
    // then returns without touching the output.
    m_windowSamples = std::clamp(SamplesIn(WindowLength, SampleInterval()), 0, SamplesPerTrace());
    return true;
}

bool SbCoherentNoiseAttenuation::ProcessRecord()
{
    m_live.clear();
    // The index counts dead traces too, since m_live holds places in the record, used for both
    // Input and Output. With the second of four traces dead it becomes 0, 2, 3.
    for (int index = 0; const SeismicTrace& trace : Input()) {
        if (!trace.IsDead())
            m_live.push_back(index);
        ++index;
    }
    // An empty window has no RMS amplitude, and one as long as the trace examines no sample.
    if (m_live.empty() || m_windowSamples < 1 || m_windowSamples >= SamplesPerTrace())
        return true;

    // Each trace's window RMS is read by the trace itself and by its neighbours on either side.
    m_rms.resize(m_live.size());
    for (std::size_t position = 0; position < m_live.size(); ++position)
        m_rms[position] = WindowRms(Input()[m_live[position]]);

    const auto count = static_cast<long long>(m_live.size());
    // The % operator keeps the sign of its left side, hence the signed type and the second
    // remainder: with 5 live traces and a step of 2, position 0 gives -2 and then 3. Where the
    // step is a multiple of the count, the neighbour is the trace itself.
    const auto wrapped = [&](long long position) {
        return static_cast<std::size_t>(((position % count) + count) % count);
    };
    for (long long position = 0; position < count; ++position) {
        SeismicTrace& trace = Output()[m_live[position]];
        m_samples.resize(trace.Samples().size());
        // Attenuate overwrites only the outliers in this buffer, so the samples it skips go back
        // as they were read.
        trace.GetSamples(m_samples);
        Attenuate(static_cast<std::size_t>(position), wrapped(position - TraceStep),
                  wrapped(position + TraceStep), m_samples);
        trace.SetSamples(m_samples);
    }
    return true;
}

// Gives one value per window start: 500 samples and a window of 25 make 476, for starts 0 to 475.
// The window must hold at least 1 sample and no more than the trace, which ProcessRecord checks
// first; otherwise the unsigned size would wrap or the division be by zero.
std::vector<float> SbCoherentNoiseAttenuation::WindowRms(const SeismicTrace& trace)
{
    std::vector<float> samples(trace.Samples().size());
    trace.GetSamples(samples);
    std::vector<float> rms(samples.size() - m_windowSamples + 1);
    for (std::size_t start = 0; start < rms.size(); ++start) {
        const auto window = std::span(samples).subspan(start, m_windowSamples);
        rms[start] = std::sqrt(numerics::vec_sum_squares(window) / static_cast<float>(m_windowSamples));
    }
    return rms;
}

// The test always looks at the input samples: a replacement does not feed back.
void SbCoherentNoiseAttenuation::Attenuate(std::size_t current, std::size_t previous, std::size_t next,
                                           std::span<float> result)
{
    const int sampleCount = static_cast<int>(result.size());
    // The three tables are read at one common start, so the neighbours must be as long as the
    // current trace.
    const std::vector<float>& rms = m_rms[current];
    const std::vector<float>& previousRms = m_rms[previous];
    const std::vector<float>& nextRms = m_rms[next];
    m_previous.resize(result.size());
    m_next.resize(result.size());
    Input()[m_live[previous]].GetSamples(m_previous);
    Input()[m_live[next]].GetSamples(m_next);

    const int lastStart = sampleCount - m_windowSamples;
    for (int sample = 0; sample < lastStart; ++sample) {
        // With a window of 25, sample 100 is judged by start 88, which covers 88 to 112; sample 5
        // would give -7 and is held at start 0.
        const int start = std::clamp(sample - m_windowSamples / 2, 0, lastStart);
        const float mean = (rms[start] + previousRms[start] + nextRms[start]) / 3;
        // A neighbour with little energy disables the test.
        const double least = 0.05 * mean;
        // Where all three windows are zero, so is the limit, and the strict comparison skips the
        // sample before the division by a zero mean. RMS values of 10, 0.1 and 0.1 have a mean of
        // 3.4 and a limit of 0.17, so that sample is kept too.
        if (!(previousRms[start] > least && nextRms[start] > least))
            continue;
        // RMS values of 10, 1 and 1 have a mean of 4, which makes 250 percent: replaced at a limit
        // of 200, kept at 260.
        if (rms[start] * 100 / mean > MaxPcentVariation)
            result[sample] = SetToZero ? 0.0F : (m_previous[sample] + m_next[sample]) * 0.5F;
    }
}
