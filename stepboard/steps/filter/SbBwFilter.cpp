#include "steps/filter/SbBwFilter.h"

#include "steps/kit/Units.h"

#include <algorithm>

using numerics::ButterworthDesign;
using numerics::FilterPass;

const StepInfo SbBwFilter::Info{
    .Code = 607,
    .Title = "Butterworth Filtering",
    .Help = "FilteringSteps.html#ButterworthFiltering",
    .Summary = "Band-limits every trace with recursive low-cut and high-cut filters.",
    .MultiThread = true,
    .Details = "<p>With zero phase each trace is extended with zero samples over which the pass forward of "
               "the filters dies away to a thousandth, and the pass back starts from there, so that an event "
               "near the trace's end is filtered as on the trace with zeros appended. With both cuts it is "
               "extended before its first sample too, over which the low cut's pass back dies away, so that "
               "the high cut's pass forward takes what that pass rings before the trace, as on the trace "
               "with zeros before it.</p>",
    .SpansPanel = true,
};

void SbBwFilter::Describe(ParameterTable& table)
{
    table.Add("ApplyLowCut", ApplyLowCut, "apply the low-cut filter");
    table.Add("LowCutFrequency", LowCutFrequency, "half-power frequency of one pass, Hz")
        .AtLeast(0)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on")
        .Needs("at most the input's Nyquist frequency");
    table.Add(
        "LowCutRolloff", LowCutRolloff,
        "dB per octave; 6 for each pole; any value, one beyond the poles the filter has being warned of and "
        "read as the nearest it has");
    table.Add("ApplyHighCut", ApplyHighCut, "apply the high-cut filter");
    table.Add("HighCutFrequency", HighCutFrequency, "half-power frequency of one pass, Hz")
        .AtLeast(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on")
        .Needs("at most the input's Nyquist frequency");
    table.Add("HighCutRolloff", HighCutRolloff,
              "dB per octave; 6 for each pole; any value, read as LowCutRolloff is");
    table.Add("PhaseType", PhaseType, "101 zero phase (two passes), 102 or any other code minimum phase");
}

bool SbBwFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (ApplyLowCut)
        m_cuts[0] = Design(FilterPass::High, LowCutFrequency, LowCutRolloff);
    if (ApplyHighCut)
        m_cuts[1] = Design(FilterPass::Low, HighCutFrequency, HighCutRolloff);
    WarnOfOddSettings();
    // The traces are filtered where they are.
    SetOutputRule(OutputRule::TakeInput);
    return true;
}

QString SbBwFilter::InputObjection(const DatasetDescription& input) const
{
    const double nyquist = NyquistFrequency(input.SampleInterval);
    const auto above = [nyquist](const QString& name, float frequency, const QString& aboveNyquist) {
        return QString("%1 %2 must be at most %3 Hz, the input's Nyquist frequency, not %4")
            .arg(aboveNyquist, name)
            .arg(nyquist)
            .arg(frequency);
    };
    if (ApplyLowCut && !(LowCutFrequency <= nyquist))
        return above("LowCutFrequency", LowCutFrequency, "Lo-cut frequency exceeds Nyquist frequency.");
    if (ApplyHighCut && !(HighCutFrequency <= nyquist))
        return above("HighCutFrequency", HighCutFrequency, "High-cut frequency exceeds Nyquist frequency.");
    return {};
}

// All are accepted, as they always were, but none is likely to be what the user meant.
void SbBwFilter::WarnOfOddSettings()
{
    const auto filters = [](bool applied, float rolloff) {
        return applied && numerics::butterworth_pole_count(rolloff) > 0;
    };
    if (filters(ApplyLowCut, LowCutRolloff) && filters(ApplyHighCut, HighCutRolloff) &&
        HighCutFrequency > 0 && LowCutFrequency > HighCutFrequency)
        WarnOnce(QString("%1: the low cut at %2 Hz lies above the high cut at %3 Hz, so that the two filters "
                         "leave almost nothing of any frequency.")
                     .arg(GetName())
                     .arg(LowCutFrequency)
                     .arg(HighCutFrequency));
    if (filters(ApplyHighCut, HighCutRolloff) && HighCutFrequency <= 0)
        WarnOnce(QString("%1: the high cut at %2 Hz leaves nothing of any frequency.")
                     .arg(GetName())
                     .arg(HighCutFrequency));
    if (const float nyquist = NyquistFrequency(SampleInterval());
        filters(ApplyLowCut, LowCutRolloff) && LowCutFrequency >= nyquist)
        WarnOnce(QString("%1: the low cut at %2 Hz, the Nyquist frequency, leaves nothing of any frequency.")
                     .arg(GetName())
                     .arg(LowCutFrequency));
    // A roll-off is read as whole poles of 6 dB per octave, from none to the most that a filter has.
    const auto warnOfRolloff = [this](bool applied, const char* name, float rolloff, const char* cut) {
        const int poles = numerics::butterworth_pole_count(rolloff);
        if (applied && poles < 1)
            WarnOnce(name,
                     QString("%1: %2 of %3 dB per octave is too gentle for one pole, 6 dB per octave: the "
                             "%4 is not applied.")
                         .arg(GetName(), name)
                         .arg(rolloff)
                         .arg(cut));
        else if (applied && poles > numerics::MaxButterworthPoles)
            WarnOnce(name,
                     QString("%1: %2 of %3 dB per octave is read as %4 poles, %5 dB per octave, the most "
                             "that the %6 has.")
                         .arg(GetName(), name)
                         .arg(rolloff)
                         .arg(numerics::MaxButterworthPoles)
                         .arg(6 * numerics::MaxButterworthPoles)
                         .arg(cut));
    };
    warnOfRolloff(ApplyLowCut, "LowCutRolloff", LowCutRolloff, "low cut");
    warnOfRolloff(ApplyHighCut, "HighCutRolloff", HighCutRolloff, "high cut");
    if (PhaseType != Phase::Zero && PhaseType != Phase::Minimum)
        WarnOnce(QString("%1: PhaseType %2 is neither 101 (zero phase) nor 102 (minimum phase); the filters "
                         "are applied with minimum phase.")
                     .arg(GetName())
                     .arg(static_cast<int>(PhaseType)));
}

// A roll-off too gentle for one pole leaves that side unfiltered.
ButterworthDesign SbBwFilter::Design(FilterPass pass, float frequency, float rolloff) const
{
    const int poles = numerics::butterworth_pole_count(rolloff);
    return poles > 0 ? ButterworthDesign(pass, RadiansPerSample(frequency, SampleInterval()), poles)
                     : ButterworthDesign();
}

int SbBwFilter::DecaySamples(int longest) const
{
    int samples = 0;
    for (const ButterworthDesign& cut : m_cuts)
        samples = std::max(samples, std::min(cut.decay_samples(1e-3), longest));
    return samples;
}

int SbBwFilter::HeadSamples(int longest) const
{
    return PhaseType == Phase::Zero && m_cuts[1].decay_samples(1e-3) > 0
               ? std::min(m_cuts[0].decay_samples(1e-3), longest)
               : 0;
}

// A few traces at a time go through both cuts side by side while they are in the cache. With zero phase
// each is extended with zeros over which the pass forward dies away, and the pass back starts from there, as
// on a trace with zeros appended: an event near the trace's end keeps what it rings into them. With both
// cuts, the low cut's pass back rings before the trace's first sample, and the high cut's pass forward
// brings that back into the trace: the trace is extended with zeros before it too, over which the low cut's
// pass back dies away, as on a trace with zeros before it.
bool SbBwFilter::ProcessRecord()
{
    const auto together = static_cast<std::size_t>(numerics::butterworth_lanes());
    const bool zeroPhase = PhaseType == Phase::Zero;
    const auto tail = static_cast<std::size_t>(zeroPhase ? DecaySamples(4 * SamplesPerTrace()) : 0);
    const auto head = static_cast<std::size_t>(HeadSamples(4 * SamplesPerTrace()));
    const auto traces = static_cast<std::size_t>(Output().TraceCount());
    const bool extended = head + tail > 0;
    m_extended.resize(std::max(m_extended.size(), extended ? traces : 0));
    m_traces.clear();
    for (std::size_t index = 0; index < traces; ++index) {
        const std::span<double> samples = Output()[static_cast<int>(index)].Samples();
        if (!extended) {
            m_traces.push_back(samples);
            continue;
        }
        std::vector<double>& trace = m_extended[index];
        trace.assign(head + samples.size() + tail, 0.0);
        std::ranges::copy(samples, trace.begin() + static_cast<std::ptrdiff_t>(head));
        m_traces.emplace_back(trace);
    }
    for (std::size_t first = 0; first < m_traces.size(); first += together)
        ApplyCuts(std::span<const std::span<double>>(m_traces).subspan(
            first, std::min(together, m_traces.size() - first)));
    if (extended)
        for (std::size_t index = 0; index < traces; ++index) {
            const std::span<double> samples = Output()[static_cast<int>(index)].Samples();
            std::ranges::copy(m_traces[index].subspan(head, samples.size()), samples.begin());
        }
    return true;
}
