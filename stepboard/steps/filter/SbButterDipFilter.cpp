#include "steps/filter/SbButterDipFilter.h"

#include "project/KajProject.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <ranges>

using numerics::FilterPass;

const StepInfo SbButterDipFilter::Info{
    .Code = 621,
    .Title = "Butterworth Dip Filtering",
    .Help = "FilteringSteps.html#ButterworthDipFitering",
    .Summary = "Passes or rejects the events whose dip or apparent velocity lies in a range.",
    .MultiThread = true,
    .Details =
        "<p>Each trace is extended with zero samples to twice its length before its transform, and the "
        "pass across the traces runs on over as many zero traces after the last as the record holds, 32 at "
        "least, before the pass back begins there, so that what the filter moves beyond the record's first "
        "samples, its last samples or its sides by less than that dies away there, as in a record padded "
        "with zeros, and its first and last traces are treated alike.</p>"
        "<p>From the frequency at which the maximum dip is aliased, half a cycle a trace, the pass keeps "
        "nothing, and just below it the pass across the traces keeps every dip: the pass falls to nothing by "
        "a half cosine over the tenth of that frequency below it, so that no step in frequency rings through "
        "the trace. The reject returns the input from there.</p>"
        "<p>A trace's length holds what moves a few samples a trace. Steep dips, and a maxFrequency of a "
        "few hertz, whose pass spans the whole trace, reach beyond it and come round, so that the output of "
        "a short record differs from that of the record padded with zeros before and after it. On 24 traces "
        "25 m apart of 500 ms at 4 ms, with a flat 25 Hz Ricker event at 200 ms and one dipping 10 ms a "
        "trace from 100 ms, the output lies up to 0.08 of the padded output's largest magnitude from what "
        "the same record with 500 ms of zeros before and after it and 24 zero traces at each side gives at "
        "the defaults (dips of 4 to 40 ms a trace), 0.04 with DipType 102 at the default velocities (2.5 to "
        "25 ms a trace, 25 m apart) and 0.46 with a maxFrequency of 1 (0.26 at 2 ms, a figure that follows "
        "the sample interval), the same within 0.01 at 2 ms, for wavelets of 20 and 30 Hz and with the "
        "events 10 % later, and 0.0004 at the defaults from the record with the 24 zero traces at each side "
        "alone.</p>",
    .SpansPanel = true,
};

void SbButterDipFilter::Describe(ParameterTable& table)
{
    table.Add("FilterType", FilterType, "1 pass the range, 0 reject it")
        .OneOf({Action::Reject, Action::Pass});
    table.Add("DipType", DipType, "101 dips in ms per trace, 102 apparent velocities")
        .OneOf({DipUnit::MsPerTrace, DipUnit::Velocity});
    table.Add("lowMsTrDip", lowMsTrDip, "minimum dip, ms per trace")
        .Above(0)
        .AtMost("highMsTrDip")
        .CheckedIf(DipType == DipUnit::MsPerTrace, "with DipType 101");
    table.Add("highMsTrDip", highMsTrDip, "maximum dip, ms per trace; nothing passes where it is aliased")
        .Above(0)
        .CheckedIf(DipType == DipUnit::MsPerTrace, "with DipType 101");
    table.Add("lowVelocity", lowVelocity, "minimum apparent velocity, units of the group interval per second")
        .Above(0)
        .CheckedIf(DipType == DipUnit::Velocity, "with DipType 102");
    table
        .Add("highVelocity", highVelocity,
             "maximum apparent velocity, units of the group interval per second")
        .Above(0)
        .AtLeast("lowVelocity")
        .CheckedIf(DipType == DipUnit::Velocity, "with DipType 102");
    table.Add("LoCutPoles", LoCutPoles, "poles at each end of the range").Between(1, 19);
    table
        .Add("AmplitudeType", AmplitudeType, "101 scale each trace to a peak of 1 first, 102 true amplitudes")
        .OneOf({Amplitudes::Relative, Amplitudes::True});
    // The taper stands at the nearest whole hertz, 1 at least. The value is kept as the flow gives it and
    // rounded where the taper is designed, so that a refusal quotes what the flow holds.
    table.Add("maxFrequency", maxFrequency, "highest frequency passed, Hz, read to the nearest whole hertz")
        .AtLeast(1);
}

bool SbButterDipFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (DipType == DipUnit::Velocity && InputData().GroupInterval == 0)
        return Refuse("velocities need a group interval, and the input has none");

    // Extended in time to twice the trace, so that what the filter moves beyond a trace's ends is not
    // brought round.
    m_transform = SpectralFilter(2 * SamplesPerTrace());
    m_lowDipCut =
        DipCascade(FilterPass::High, DipOf(lowMsTrDip, highVelocity), LoCutPoles, m_transform.Length());
    m_highDipCut =
        DipCascade(FilterPass::Low, DipOf(highMsTrDip, lowVelocity), LoCutPoles, m_transform.Length());
    m_spectrum = SpectralFilter::Spectrum(m_transform.BinCount());
    m_samples = numerics::WorkArray<float>(SamplesPerTrace());
    m_passed = numerics::WorkArray<float>(SamplesPerTrace());
    // Where the project's data are planned, for a record whose spectra do not fit in memory.
    m_forward.emplace(Console(), Project() ? Project()->GetSeismicDirectory() : QDir::tempPath());
    DesignFrequencyTaper();
    return true;
}

// In samples per trace.
float SbButterDipFilter::DipOf(float msPerTrace, float velocity) const
{
    if (DipType == DipUnit::Velocity)
        return static_cast<float>(InputData().GroupInterval / (SampleInterval() * 0.001 * velocity));
    return msPerTrace / SampleInterval();
}

// A cosine over a sixteenth of the band. A very short trace has no limit.
void SbButterDipFilter::DesignFrequencyTaper()
{
    const float nyquist = NyquistFrequency(SampleInterval());
    const float wholeHertz = std::round(maxFrequency);
    if (wholeHertz > nyquist)
        WarnOnce("Maximum frequency exceeds Nyquist frequency. Being reset.\n");

    const int lastBin = m_transform.BinCount() - 1;
    const int halfWidth = lastBin / 32;
    const qint64 centre =
        numerics::truncate_to(std::min(wholeHertz, nyquist) / m_transform.BinSpacing(SampleInterval()));
    const qint64 first = std::clamp<qint64>(centre - halfWidth, 0, lastBin);
    const qint64 end = std::clamp<qint64>(centre + halfWidth, 0, lastBin);

    m_weights = numerics::WorkArray<float>(m_transform.BinCount());
    std::fill_n(m_weights.begin(), halfWidth <= 1 ? lastBin + 1 : first, 1.0F);
    for (qint64 bin = first; bin < end && halfWidth > 1; ++bin)
        m_weights[bin] =
            static_cast<float>((1 + std::cos(std::numbers::pi * (bin - first) / (end - first))) / 2);

    // From the frequency at which the maximum dip is aliased the pass across the traces keeps nothing, and
    // just below it everything: the pass falls to nothing over the tenth below that frequency, so that no
    // step in frequency, which would fall on another bin of a longer transform, rings through the trace.
    const double slope = std::abs(DipOf(highMsTrDip, lowVelocity));
    if (slope <= 1)
        return;
    const double aliased = NyquistFrequency(SampleInterval()) / slope, from = 0.9 * aliased;
    const double spacing = m_transform.BinSpacing(SampleInterval());
    for (int bin = 0; bin <= lastBin; ++bin) {
        const double frequency = bin * spacing;
        if (frequency >= aliased)
            m_weights[bin] = 0;
        else if (frequency > from)
            m_weights[bin] *= static_cast<float>(
                (1 + std::cos(std::numbers::pi * (frequency - from) / (aliased - from))) / 2);
    }
}

bool SbButterDipFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const auto isLive = [](const SeismicTrace& trace) { return !trace.IsDead(); };
    // The pass across runs on over zero traces after the last, as many as the record holds (over which its
    // response dies away), and the pass back starts from there, as on the record padded with zero traces;
    // the pass across starts from zeros as it is.
    const int beyond = std::max(Input().TraceCount(), 32);
    SpectrumStack& forward = *m_forward;
    if (!forward.Open(Input().TraceCount() + beyond, m_transform.BinCount()))
        return false;

    BeginPass();
    for (const SeismicTrace& trace : Input() | std::views::filter(isLive)) {
        LoadSamples(trace);
        m_transform.Transform(m_samples, m_spectrum);
        FilterSpectrum();
        if (!forward.Push(m_spectrum))
            return false;
    }
    for (int trace = 0; trace < beyond; ++trace) {
        std::ranges::fill(m_spectrum, numerics::complex());
        FilterSpectrum();
        if (!forward.Push(m_spectrum))
            return false;
    }

    BeginPass();
    for (int trace = 0; trace < beyond; ++trace) {
        if (!forward.Pop(m_spectrum))
            return false;
        FilterSpectrum();
    }
    for (SeismicTrace& trace : Output() | std::views::reverse) {
        if (trace.IsDead()) {
            trace.ZeroSamples();
            continue;
        }
        if (!forward.Pop(m_spectrum))
            return false;
        FilterSpectrum();
        StoreResult(trace);
    }
    return true;
}

void SbButterDipFilter::BeginPass()
{
    m_lowDipCut.Reset();
    m_highDipCut.Reset();
}

void SbButterDipFilter::LoadSamples(const SeismicTrace& trace)
{
    trace.GetSamples(m_samples);
    if (const auto peak = static_cast<float>(trace.LargestMagnitude());
        AmplitudeType == Amplitudes::Relative && peak > 0) {
        for (float& sample : m_samples)
            sample /= peak;
    }
}

void SbButterDipFilter::FilterSpectrum()
{
    m_lowDipCut.Advance(m_spectrum);
    m_highDipCut.Advance(m_spectrum);
    std::ranges::transform(m_spectrum, m_weights, m_spectrum.begin(), std::multiplies());
}

// `trace` still holds its input samples.
void SbButterDipFilter::StoreResult(SeismicTrace& trace)
{
    m_transform.TransformBack(m_spectrum, m_passed);
    if (FilterType == Action::Reject) {
        LoadSamples(trace);
        std::ranges::transform(m_samples, m_passed, m_passed.begin(), std::minus());
    }
    trace.SetSamples(m_passed);
}
