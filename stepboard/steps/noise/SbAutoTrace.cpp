/*
 * Tests the live traces of a record by their spectrum, their power decay or both, and writes the
 * verdict into the output headers. A first pass averages the spectra of the live traces, and a
 * second compares each trace with that mean. Both work on m_buffer, which holds one trace at a
 * time: MeasuringCopy has to fill it before AmplitudeSpectrum, SpectralSemblance or PowerRatio is
 * called. InitializeJob sizes the buffers and sets the filters, while the windows are placed again
 * whenever a trace's time axis differs from the last one.
 */
#include "steps/noise/SbAutoTrace.h"

#include "numerics/Butterworth.h"
#include "numerics/OrderStatistics.h"
#include "numerics/Pfa.h"
#include "numerics/Reductions.h"
#include "numerics/Smoothing.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAutoTrace::Info{
    .Code = 502,
    .Title = "Automatic Trace Edit",
    .Help = "EditingSteps.html#AutomaticTraceEdit",
    .Summary =
        "Marks dead the traces whose spectrum departs from the record's or whose power does not decay.",
    .MultiThread = true,
    .Details =
        "<p>Each trace's type, live or dead, is also written, as a number, into User defined 6, bytes 141-144 "
        "of the standard layout, where a SEG-Y trace header holds the alias filter's frequency and "
        "slope: what an input held there is replaced (see <a href=\"headerkeys.html\">Header "
        "keys</a>).</p>"
        "<p>The spectral window starts at the traces' first sample where WindowStartTime lies before them "
        "or past their end, and ends with them where WindowEndTime lies before its start or past them. A "
        "power window that starts at or past the traces' end holds nothing and is refused by its start, "
        "unless the moveout moves it: a window moved by the moveout starts at the first sample where it "
        "would start before the traces or past them.</p>",
};

namespace {

constexpr int PowerMedianLength = 7;
// Both lengths count samples, not time: 41 samples cover 82 ms at an interval of 2 ms and 164 ms
// at 4 ms.
constexpr int PowerMeanLength = 41;

} // namespace

void SbAutoTrace::Describe(ParameterTable& table)
{
    // A semblance is a share from 0 to 100 %: above, every trace would fail.
    table.Add("SpectralSemblanceCutoff", SpectralSemblanceCutoff, "least spectral semblance, %")
        .As(ParameterType::Integer)
        .Between(0, 100)
        .CheckedIf(TraceMethod != Method::PowerRatio, "with TraceMethod other than 1");
    table
        .Add("PowerRatioCutoff", PowerRatioCutoff,
             "least power decay from the top to the bottom window, dB; any value, a negative one a growth")
        .As(ParameterType::Integer);
    table
        .Add("TraceMethod", TraceMethod,
             "0 spectral semblance, 1 power ratio, 2 both tests must fail, 3 either test failing kills")
        .OneOf({Method::SpectralSemblance, Method::PowerRatio, Method::Both, Method::Either});
    table.Add("SplitOnRecvLinesFlag", SplitOnRecvLinesFlag,
              "a record without traces in the mean spectrum passes unedited");
    table.Add("Bypass", Bypass, "leave the step out of the job");
    table.Add("UseTimeWindow", UseTimeWindow, "take the spectra in a time window");
    table.Add("WindowStartTime", WindowStartTime, "start of the spectral window, ms on the trace's axis");
    table.Add("WindowEndTime", WindowEndTime, "end of the spectral window, ms on the trace's axis")
        .Above("WindowStartTime")
        .CheckedIf(UseTimeWindow, "with UseTimeWindow on");
    table.Add("ApplyLowCut", ApplyLowCut, "low-cut filter the measured copy");
    table.Add("LowCutFrequency", LowCutFrequency, "Hz")
        .Above(0)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on");
    table.Add("LowCutRolloff", LowCutRolloff, "dB per octave; 0 leaves the measured copy unfiltered")
        .AtLeast(0)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on");
    table.Add("ApplyHighCut", ApplyHighCut, "high-cut filter the measured copy");
    table.Add("HighCutFrequency", HighCutFrequency, "Hz")
        .Above(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    table.Add("HighCutRolloff", HighCutRolloff, "dB per octave; 0 leaves the measured copy unfiltered")
        .AtLeast(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    table.Add("PhaseType", PhaseType, "0 one forward pass; any other value forwards and backwards");
    table.Add("DefineTopPowerWindow", DefineTopPowerWindow,
              "use the top window's times; else the first half");
    table.Add("DefineBottomPowerWindow", DefineBottomPowerWindow,
              "use the bottom window's times; else the second half");
    // A window moved by the moveout starts at the first sample where it would start past the trace.
    const bool powerRatio = TraceMethod != Method::SpectralSemblance;
    table.Add("StartTimeTop", StartTimeTop, "ms on the trace's axis")
        .InTrace()
        .CheckedIf(powerRatio && DefineTopPowerWindow && !UseMoveoutTop,
                   "with DefineTopPowerWindow on, UseMoveoutTop off and TraceMethod other than 0");
    table.Add("EndTimeTop", EndTimeTop, "ms on the trace's axis")
        .Above("StartTimeTop")
        .CheckedIf(DefineTopPowerWindow, "with DefineTopPowerWindow on");
    table.Add("UseMoveoutTop", UseMoveoutTop, "shift the top window by linear moveout");
    // PowerSpan divides by this velocity, so it must not be 0 when the moveout is on. At 2000
    // units per second, an offset of 1000 delays the window by 500 ms.
    table.Add("MoveVelocityTop", MoveVelocityTop, "of that moveout, offset units per second")
        .Above(0)
        .CheckedIf(UseMoveoutTop, "with UseMoveoutTop on");
    table.Add("StartTimeBottom", StartTimeBottom, "ms on the trace's axis")
        .InTrace()
        .CheckedIf(powerRatio && DefineBottomPowerWindow && !UseMoveoutBottom,
                   "with DefineBottomPowerWindow on, UseMoveoutBottom off and TraceMethod other than 0");
    table.Add("EndTimeBottom", EndTimeBottom, "ms on the trace's axis")
        .Above("StartTimeBottom")
        .CheckedIf(DefineBottomPowerWindow, "with DefineBottomPowerWindow on");
    table.Add("UseMoveoutBottom", UseMoveoutBottom, "shift the bottom window by linear moveout");
    table.Add("MoveVelocityBottom", MoveVelocityBottom, "of that moveout, offset units per second")
        .Above(0)
        .CheckedIf(UseMoveoutBottom, "with UseMoveoutBottom on");
    table.Add("OutputTraceEdits", TraceKillsPort, "link a trace kills card");
}

bool SbAutoTrace::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int samples = SamplesPerTrace();
    // The transform length must be no less than the trace's, as MeasuringCopy puts the whole trace
    // at the front of m_buffer. It is even so that half of it ends exactly at the Nyquist
    // frequency.
    m_length = numerics::pfa_valid_length_even(samples);
    PlaceWindows(TraceAxis::Of(InputData()));
    if (!Corner(ApplyLowCut, "LowCutFrequency", LowCutFrequency, LowCutRolloff,
                "Lo-cut frequency exceeds Nyquist frequency.\n  Correct and re-submit.\n", m_lowCut,
                m_lowCutPoles) ||
        !Corner(ApplyHighCut, "HighCutFrequency", HighCutFrequency, HighCutRolloff,
                "High-cut frequency exceeds Nyquist frequency.\n  Correct and re-submit.\n", m_highCut,
                m_highCutPoles))
        return false;

    m_buffer.assign(m_length, 0);
    m_spectrum.assign(m_length, 0);
    m_mean.assign(m_length, 0);
    m_spectra = PeakNormalizedSpectrum(m_length);
    // The power is smoothed in time and never transformed, so these two hold the trace's samples
    // without the padding of the spectral buffers.
    m_power.assign(samples, 0);
    m_smoothed.assign(samples, 0);
    return true;
}

// A roll-off below 3 dB per octave gives no pole, and the filter is left out.
bool SbAutoTrace::Corner(bool apply, const QString& name, float frequency, float rolloff,
                         const char* aboveNyquist, double& cutoff, int& poles)
{
    // No poles means no filter. MeasuringCopy looks only at this count, so it is cleared before
    // the early returns, and cutoff has a meaning only where poles is above 0.
    poles = 0;
    if (!apply)
        return true;
    // A corner exactly at the Nyquist frequency is accepted: at 2 ms that is 250 Hz.
    if (const double nyquist = NyquistFrequency(SampleInterval()); frequency > nyquist)
        return Fail(QString("%1: %2 must be at most the input's Nyquist frequency, %3 Hz, not %4.  ")
                        .arg(GetName(), name)
                        .arg(nyquist, 0, 'g', 10)
                        .arg(static_cast<double>(frequency), 0, 'g', 7) +
                    aboveNyquist);
    cutoff = RadiansPerSample(frequency, SampleInterval());
    poles = std::max(numerics::butterworth_pole_count(rolloff), 0);
    return true;
}

bool SbAutoTrace::ProcessRecord()
{
    const int traces = Input().TraceCount();
    int averaged = 0;
    // The power ratio needs no mean spectrum, so this pass over the traces is left out when it is
    // the only test.
    if (TraceMethod != Method::PowerRatio) {
        std::ranges::fill(m_mean, 0.0F);
        for (const SeismicTrace& trace : Input()) {
            if (trace.IsDead())
                continue;
            MeasuringCopy(trace);
            AmplitudeSpectrum(m_spectrum);
            // Each spectrum has been scaled to its own peak before it is added, so a loud trace
            // weighs no more in the mean than a quiet one.
            std::ranges::transform(m_mean, m_spectrum, m_mean.begin(), std::plus());
            ++averaged;
        }
        // A record of dead traces would divide by zero here. Its mean stays zero, and the second
        // pass has no live trace to compare with it.
        if (averaged > 0)
            for (float& value : m_mean)
                value /= static_cast<float>(averaged);
    }
    if (SplitOnRecvLinesFlag && averaged == 0)
        return true;

    for (int index = 0; index < traces; ++index) {
        const SeismicTrace& trace = Input()[index];
        SeismicTrace& output = Output()[index];
        if (!trace.IsDead()) {
            // The copy is made a second time because the first pass left only its last live trace
            // in m_buffer.
            MeasuringCopy(trace);
            // A test that TraceMethod leaves out keeps its false, and EditCode does not read it.
            bool powerFailed = false, semblanceFailed = false;
            if (TraceMethod != Method::SpectralSemblance)
                powerFailed = PowerRatioCutoff > PowerRatio(trace.Header.Offset);
            // The cutoff is a percentage and the semblance a share, hence the division. A trace
            // exactly at the cutoff passes, here and in the power test.
            if (TraceMethod != Method::PowerRatio)
                semblanceFailed = SpectralSemblanceCutoff / 100 > SpectralSemblance();
            // The type is written for passing traces too, so a live trace that came in with
            // another type leaves with Passed.
            output.Header.TraceType = EditCode(powerFailed, semblanceFailed);
        }
        // Stands outside the test for dead traces, so that these have their type copied as well.
        output.Header.UserDefined6 = static_cast<float>(output.Header.TraceType);
    }
    return true;
}

// The windows' times are times on the trace's own axis.
void SbAutoTrace::PlaceWindows(const TraceAxis& axis)
{
    // Kept for two uses: MeasuringCopy compares the next trace's axis with it, and PowerSpan turns
    // times into samples by it.
    m_axis = axis;
    const int samples = axis.Samples;
    m_spectrumStart = 0;
    m_spectrumEnd = samples;
    if (UseTimeWindow) {
        m_spectrumStart = axis.SampleAtOrBefore(WindowStartTime);
        // A start past the trace goes back to the first sample and not to the end. With 1000
        // samples at 2 ms from time 0, a start of 2400 ms is sample 1200 and becomes 0.
        if (m_spectrumStart < 0 || m_spectrumStart > samples)
            m_spectrumStart = 0;
        m_spectrumEnd = axis.SampleAtOrBefore(WindowEndTime);
        // The end is compared with the start as settled above, so the start has to be placed
        // first. In the same trace an end of 3000 ms is sample 1500 and becomes 1000, one past the
        // last sample.
        if (m_spectrumEnd < m_spectrumStart || m_spectrumEnd > samples)
            m_spectrumEnd = samples;
    }
}

void SbAutoTrace::MeasuringCopy(const SeismicTrace& trace)
{
    // Traces of one record may begin at different times; without this the spectral window would
    // lie at the samples that suited an earlier trace.
    if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_axis)
        PlaceWindows(axis);
    std::ranges::fill(m_buffer, 0.0F);
    // The filters get only the trace's own samples, so the padding behind them stays zero.
    const auto samples = std::span(m_buffer).first(SamplesPerTrace());
    trace.GetSamples(samples);
    // A second pass backwards undoes the phase shift of the first, so events keep their times, but
    // it also applies the filter's attenuation twice.
    const bool zeroPhase = PhaseType != 0;
    // A low cut keeps what lies above its corner, so it is the high-pass filter, and the high cut
    // below is the low-pass.
    if (m_lowCutPoles > 0)
        numerics::butterworth_highpass(samples, m_lowCut, m_lowCutPoles, zeroPhase);
    if (m_highCutPoles > 0)
        numerics::butterworth_lowpass(samples, m_highCut, m_highCutPoles, zeroPhase);
}

// The spectral window's, scaled to a peak of 1 and by 1 / N.
void SbAutoTrace::AmplitudeSpectrum(std::span<float> magnitudes)
{
    m_spectra.Compute(std::span(m_buffer).subspan(m_spectrumStart, m_spectrumEnd - m_spectrumStart),
                      magnitudes);
}

float SbAutoTrace::SpectralSemblance()
{
    // Overwrites m_spectrum, which the first pass used as scratch space; the mean in m_mean is
    // left as it was.
    AmplitudeSpectrum(m_spectrum);
    const auto belowNyquist = [this](const std::vector<float>& spectrum) {
        // The spectrum of real samples is mirrored about the Nyquist frequency, so the upper half
        // would only repeat the lower. Of 720 values the first 360 are compared.
        return std::span(spectrum).first(m_length / 2);
    };
    // The leading colons call the free function; without them the name would find this member,
    // which takes no arguments.
    return ::SpectralSemblance(belowNyquist(m_mean), belowNyquist(m_spectrum));
}

// The smoothed power of the top window over that of the bottom, in dB; 1000 when the bottom has none.
float SbAutoTrace::PowerRatio(float offset)
{
    const int samples = SamplesPerTrace();
    std::ranges::transform(std::span(m_buffer).first(samples), m_power.begin(),
                           [](float sample) { return sample * sample; });
    // The median comes first and takes out bursts of up to three samples, which the mean would
    // spread over its 41. The two buffers swap roles, so the smoothed power ends up in m_power.
    numerics::running_median(m_power, m_smoothed, PowerMedianLength);
    numerics::running_mean_reflect(m_smoothed, m_power, PowerMeanLength);

    const Span top =
        PowerSpan({DefineTopPowerWindow, StartTimeTop, EndTimeTop, UseMoveoutTop, MoveVelocityTop, 0},
                  {0, samples / 2}, offset);
    // The second number of a Span is a length and not an end: with 1000 samples the default bottom
    // window {499, 500} covers samples 499 to 998.
    const Span bottom = PowerSpan(
        {DefineBottomPowerWindow, StartTimeBottom, EndTimeBottom, UseMoveoutBottom, MoveVelocityBottom, 1},
        {samples / 2 - 1, samples / 2}, offset);
    // Cuts the window to the trace once more, and gives 0 for a window that holds no samples or
    // has a negative length.
    const auto sum = [&](Span window) {
        const int first = std::max(window.Start, 0);
        const int end = std::min(window.Start + window.Length, samples);
        return first < end ? numerics::vec_sum(std::span(m_power).subspan(first, end - first)) : 0.0F;
    };
    const float bottomPower = sum(bottom);
    // Avoids the division by zero, and lets the trace pass any cutoff up to 1000.
    if (bottomPower == 0)
        return 1000;
    // The windows' sums are compared, not their means, so their lengths count: at even power, a
    // top window twice as long as the bottom gives about 6 dB. A top window without power gives
    // minus infinity and fails any cutoff.
    return static_cast<float>(20 * std::log10(static_cast<double>(sum(top) / bottomPower)));
}

// A window from the user's times, moved by the offset's linear moveout if asked, and cut at the trace's end.
SbAutoTrace::Span SbAutoTrace::PowerSpan(const PowerWindow& window, Span byDefault, float offset) const
{
    // The default halves are returned before the moveout is looked at, so the moveout moves only
    // windows with times of their own.
    if (!window.Defined)
        return byDefault;
    const int samples = SamplesPerTrace();
    Span span;
    if (window.Moveout) {
        const auto delay = static_cast<float>(offset * 1000.0 / window.Velocity);
        span.Start = m_axis.SampleAtOrBefore(delay + window.Start);
        if (span.Start > samples || span.Start < 0)
            span.Start = 0;
        span.Length = SamplesIn(window.End - window.Start, SampleInterval());
    } else {
        span.Start = std::max(m_axis.SampleAtOrBefore(window.Start), 0);
        // ShorterBy is 0 for the top window and 1 for the bottom: 500 ms at 2 ms is 250 samples in
        // the top and 249 in the bottom.
        span.Length =
            numerics::truncate_to<int>((window.End - window.Start) / SampleInterval() - window.ShorterBy);
    }
    // Added in 64 bits, as a very late end time could overflow an int. In a trace of 1000 samples,
    // a start of 900 and a length of 250 end at 1150, and the length becomes 100. A start past the
    // trace leaves a negative length, which PowerRatio sums as empty.
    const long long end = static_cast<long long>(span.Start) + span.Length;
    if (end > samples || end < 0)
        span.Length = samples - span.Start;
    return span;
}

SbAutoTrace::Verdict SbAutoTrace::EditCode(bool powerFailed, bool semblanceFailed) const
{
    switch (TraceMethod) {
    case Method::SpectralSemblance: return semblanceFailed ? SemblanceKill : Passed;
    case Method::PowerRatio: return powerFailed ? PowerDecayKill : Passed;
    case Method::Both: return powerFailed && semblanceFailed ? BothKill : Passed;
    // The semblance is asked first, so a trace that fails both tests gets the semblance's code
    // here; BothKill is given by Method::Both alone.
    case Method::Either: return semblanceFailed ? SemblanceKill : powerFailed ? PowerDecayKill : Passed;
    }
    // Reached only when TraceMethod holds none of the four values; the trace then passes.
    return Passed;
}
