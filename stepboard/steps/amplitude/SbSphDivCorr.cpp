/*
 * Multiplies traces by a gain curve of TimeMultiplier * (1 + t)^TimeExponent, with t in seconds on
 * the trace's axis, so that a delayed start counts. InitializeJob builds the curve from the
 * input's description and refuses the job if a gain is not finite. ProcessRecord reuses the curve
 * as long as a trace's axis equals m_gainAxis, and otherwise has MakeGainCurve build it anew.
 */
#include "steps/amplitude/SbSphDivCorr.h"

#include "numerics/VecArithmetic.h"
#include "numerics/VecMath.h"
#include "steps/kit/Amplitudes.h"

#include <algorithm>
#include <cmath>

const StepInfo SbSphDivCorr::Info{
    .Code = 111,
    .Title = "Spherical Divergence Correction",
    .Help = "AmplitudeAdjustmentSteps.html#SphericalDivergence",
    .Summary = "Multiplies the traces by a gain that grows with a power of time.",
    .MultiThread = true,
    .Details =
        "<p>UseNormalization scales the gain curve to an RMS of 1 over the trace's own samples, so that the "
        "same trace padded with zeros, whose curve reaches further, is scaled by another factor: with "
        "TimeExponent 2, a trace from 0 to 1000 ms padded with 250 ms of zeros after it comes out about 0.83 "
        "times as strong (a 25 Hz Ricker wavelet at 500 ms on a trace of 4 ms, UseNormalization on; the "
        "same within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the wavelet 10 % later, whatever "
        "the trace holds).</p>",
};

void SbSphDivCorr::Describe(ParameterTable& table)
{
    // A multiplier of 0 would make every sample 0.
    table.Add("TimeMultiplier", TimeMultiplier, "the gain at 0 ms on the trace's axis")
        .NotZero()
        .Otherwise("TimeMultiplier is 0, which makes every sample 0");
    table.Add("TimeExponent", TimeExponent,
              "power of 1 + t, with t in seconds on the trace's axis; samples at or before -1 s, where 1 + t "
              "is no longer positive, keep their values; any power that leaves the gain within what a sample "
              "holds");
    table.Add("VelocityMultiplier", VelocityMultiplier, "has no effect");
    table.Add("VelocityExponent", VelocityExponent, "has no effect");
    table.Add("UseVelocityFile", VelocityPort, "offer a port for a velocity card, which is read but not used")
        .RecordsLink();
    table.Add("DoInverse", DoInverse, "use the reciprocal of the gain");
    table.Add("UseNormalization", UseNormalization, "scale the gain curve to an RMS of 1");
}

bool SbSphDivCorr::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!CheckVelocityCard())
        return false;
    MakeGainCurve(TraceAxis::Of(InputData()));
    // The refusal is reached only when some gain is infinite or not a number, as a large exponent
    // on long traces can make it.
    return std::ranges::all_of(m_gain, [](float gain) { return std::isfinite(gain); }) ||
           Refuse(QString("TimeExponent of %1 grows the gain beyond what a sample can hold within the traces")
                      .arg(TimeExponent));
}

// A linked card counts whether the port is in use or not.
bool SbSphDivCorr::CheckVelocityCard()
{
    LinkedCard<VelocityFunction> card;
    if (!card.Load(*this, SwitchedOn(VelocityPort)))
        return false;
    if (card)
        WarnOnce(QString("%1: the linked velocities are not used.  Only the time correction is applied.")
                     .arg(GetName()));
    return true;
}

void SbSphDivCorr::MakeGainCurve(const TraceAxis& axis)
{
    // The axis is in milliseconds, the power in seconds.
    const float secondsPerSample = axis.Interval / 1000;
    const float delay = axis.Start / 1000;
    // Kept together with the curve, because ProcessRecord compares against it to decide whether
    // the curve still fits.
    m_gainAxis = axis;
    m_gain = numerics::WorkArray<float>(axis.Samples);
    // First the bases of the power: on an axis from 0 at 4 ms, sample 250 lies at 1 s and has the
    // base 2, which an exponent of 2 turns into 4 times TimeMultiplier.
    for (int sample = 0; sample < axis.Samples; ++sample)
        m_gain[sample] = 1 + (delay + static_cast<float>(sample) * secondsPerSample);
    // The samples at or before -1 s, where the power has no meaning, come first.
    const auto meaningless =
        std::ranges::find_if(m_gain, [](float base) { return base > 0; }) - m_gain.begin();

    // Overwrites the bases, so the count above has to be taken before this.
    numerics::vec_scaled_pow(m_gain, TimeMultiplier, TimeExponent, m_gain);
    if (DoInverse)
        numerics::vec_reciprocal_guarded(m_gain, m_gain);
    // Comes after the reciprocal, so that an inverse curve has an RMS of 1 too. Gains of 1 and 7
    // have an RMS of 5 and become 0.2 and 1.4.
    if (const float rms = RmsAmplitude(m_gain); UseNormalization && rms != 0)
        numerics::vec_scale(m_gain, 1 / rms, m_gain);
    // Comes last, so that neither the power nor the scaling changes these gains of 1. On an axis
    // from -1500 ms at 500 ms the bases are -0.5, 0, 0.5 and so on, and the first two samples keep
    // their values.
    std::fill_n(m_gain.begin(), meaningless, 1.0F);
}

bool SbSphDivCorr::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        // Traces with another start, interval or length need another curve; it then stays in place
        // for the traces that follow.
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_gainAxis)
            MakeGainCurve(axis);
        numerics::vec_multiply(samples, m_gain, samples);
    });
}
