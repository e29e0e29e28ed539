/*
 * Resamples a loaded trace along a table of times and then mutes the top of the result. Load
 * copies a trace into a padded buffer and notes, on the buffer's axis, its card mute and its 0 ms
 * sample. Apply interpolates from that buffer and passes the result to Mute, which chooses the
 * mute sample and leaves the ramp to the gate. LinkMuteCard has to come before Load, since it
 * loads the card and may switch the stretch mute off, and both Load and Mute go by that switch.
 */
#include "steps/kit/MoveoutKernel.h"

#include "steps/kit/PortWarnings.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

void MoveoutParameters::DescribeSwitch(ParameterTable& table)
{
    table.Add("ApplyStretchMute", ApplyStretchMute, "mute where the stretch exceeds PercentStretch");
}

void MoveoutParameters::DescribeValues(ParameterTable& table)
{
    // At 0 or below every stretched sample would be muted: all but the zero offset.
    table.Add("PercentStretch", PercentStretch, "stretch limit, percent")
        .Above(0)
        .CheckedIf(ApplyStretchMute, "with ApplyStretchMute on");
    table.Add("TaperLength", TaperLength, "length of the mute's ramp, samples").Count();
    table.Add("InterpolationType", InterpolationType, "101 linear, 102 quadratic")
        .OneOf({numerics::MoveoutInterpolation::Linear, numerics::MoveoutInterpolation::Quadratic});
}

MoveoutKernel::MoveoutKernel(const MoveoutParameters& parameters, int unusedSamples)
    : m_parameters(parameters), m_unusedSamples(unusedSamples),
      m_gate(numerics::WindowShape::Hanning, parameters.TaperLength, MuteGate::RampEnd::AtBottom)
{}

// A card that does not load returns early and leaves the dimension and the switch as they were.
bool MoveoutKernel::LinkMuteCard(SbProcessingStep& step, const AuxiliaryPort& port, int dimension,
                                 PreferredMute preferred)
{
    WarnIfUnlinked(step, port);
    if (!m_card.Load(step, port))
        return false;
    WarnIfEmpty(step, port, m_card.Get());
    m_dimension = dimension;

    // Without a loaded card the stretch mute stays as the user set it, even where the card is
    // preferred.
    if (m_card && preferred == PreferredMute::Card)
        m_parameters.ApplyStretchMute = false;
    // Tested after the switch may have been cleared, so the warning comes only when the stretch
    // mute really wins.
    if (m_card && m_parameters.ApplyStretchMute)
        step.WarnOnce(QString("%1: the mute card has no effect, because the stretch mute takes its place.")
                          .arg(step.GetName()));
    return true;
}

void MoveoutKernel::Load(const SeismicTrace& trace, MoveoutTrace& loaded) const { Load(trace, loaded, 0, 0); }

void MoveoutKernel::Load(const SeismicTrace& trace, MoveoutTrace& loaded, int before, int after) const
{
    const std::size_t samples = trace.Samples().size();
    // With 10 before, 100 samples and 5 after, the buffer holds 116 values and the trace lies at
    // 10 to 109.
    loaded.Samples.assign(static_cast<std::size_t>(before) + samples + static_cast<std::size_t>(after) + 1,
                          0);
    trace.GetSamples(std::span(loaded.Samples).subspan(static_cast<std::size_t>(before), samples));
    loaded.Offset = trace.Header.Offset;
    const bool usesCard = m_card && !m_parameters.ApplyStretchMute;
    const TraceAxis axis = TraceAxis::Of(trace);
    // Shifted by `before` so that it counts on the same axis as the time tables; 0 when the
    // stretch mute decides.
    loaded.CardMute =
        usesCard ? before + axis.SampleTowardFirst(m_card->MuteTimeAtTrace(trace, m_dimension)) : 0;
    loaded.ZeroTimeSample = before + axis.NearestSample(0);
}

int MoveoutKernel::Apply(const MoveoutTrace& trace, std::span<const float> times,
                         std::span<float> moved) const
{
    // No `pastEnd` is given, so a trace still stretched at its last moved step is muted whole.
    return Apply(trace, times, times, moved);
}

int MoveoutKernel::Apply(const MoveoutTrace& trace, std::span<const float> times,
                         std::span<const float> stretchTimes, std::span<float> moved, float pastEnd) const
{
    // Whatever the interpolation does not write stays 0.
    std::ranges::fill(moved, 0.0F);
    // Held at 0, because a negative count would turn into a huge unsigned length in first().
    const int used = std::max(static_cast<int>(times.size()) - m_unusedSamples, 0);
    numerics::nmo_interpolate(m_parameters.InterpolationType, times.first(used), trace.Samples, moved);
    // `stretchTimes` must be at least as long as `times`; the cut gives Mute the right sample
    // count.
    return Mute(trace, stretchTimes.first(times.size()), moved, pastEnd);
}

int MoveoutKernel::Mute(const MoveoutTrace& trace, std::span<const float> times, std::span<float> moved,
                        float pastEnd) const
{
    const int lastSample = static_cast<int>(times.size()) - 1;
    // The scan for the last stretched sample looks from the trace's last step between samples. A trace
    // stretched past the limit there has its mute beyond its end: it is muted whole, as the same trace
    // continued would be, unless the time past its end shows the continued trace's next step unstretched,
    // which puts the mute on the last step's first sample.
    const auto leastStep = static_cast<float>(1 - m_parameters.PercentStretch / 100.0);
    // Unmoved samples at the end are left out of the stretch test: 100 times with 2 unused give
    // 97. Below 1 there is no step to measure.
    const int lastMoved = lastSample - m_unusedSamples;
    if (m_parameters.ApplyStretchMute && lastMoved >= 1 &&
        times[lastMoved] - times[lastMoved - 1] < leastStep) {
        // With a limit of 30 percent the least step is 0.7. If the last step is 0.6, a `pastEnd`
        // 0.65 beyond the last time mutes the whole trace, while one 0.8 beyond lets the code go
        // on.
        const bool stretchedPastEnd =
            m_unusedSamples != 0 || std::isnan(pastEnd) || pastEnd - times[lastSample] < leastStep;
        if (stretchedPastEnd) {
            std::ranges::fill(moved, 0.0F);
            // One past the last sample tells the caller that nothing is left; the gate is not
            // needed.
            return lastSample + 1;
        }
    }
    // True only where `pastEnd` showed the stretch ending, as the other case has returned above.
    const bool stretchedAtEnd = m_parameters.ApplyStretchMute && lastMoved >= 1 &&
                                times[lastMoved] - times[lastMoved - 1] < leastStep;
    const int muteSample = stretchedAtEnd ? lastMoved - 1
                           : m_parameters.ApplyStretchMute
                               ? numerics::nmo_stretch_mute_index(
                                     m_parameters.PercentStretch,
                                     times.first(static_cast<std::size_t>(std::max(lastMoved + 1, 0))))
                               : std::clamp(trace.CardMute, 0, lastSample);
    // From 0 ms: where the trace starts later, the ramp may begin before its first sample.
    m_gate.Apply(moved, 0, muteSample, trace.ZeroTimeSample);
    return muteSample;
}
