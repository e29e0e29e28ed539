/*
 * Multiplies each live trace by the gains that are switched on, or by their reciprocals when gains
 * are removed. InitializeJob loads the cards and gain traces and prepares the constant and the
 * decibel curve; ProcessRecord then passes each output trace through ApplyGains, which looks up
 * the remaining factors by the input trace's header. The decibel curve and the card's gain
 * function are kept between traces and rebuilt when their axis or bin changes. Factors are
 * inverted as they are made, so the multiplications are the same in both modes.
 */
#include "steps/amplitude/SbApplyGain.h"

#include "numerics/CheckedConversion.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/UnheldSamples.h"

#include <algorithm>
#include <cmath>

const StepInfo SbApplyGain::Info{
    .Code = 104,
    .Title = "Apply Gain",
    .Help = "AmplitudeAdjustmentSteps.html#ApplyGain",
    .Summary =
        "Multiplies the traces by constant, time-varying, source, receiver and offset gains, or removes them.",
    .MultiThread = true,
};

void SbApplyGain::Describe(ParameterTable& table)
{
    // The dataset has the first port, but the second flag.
    table.AddPort(GainSeismicPort);
    table.Add("UseGainFunction", GainFunctionPort, "apply the gain functions of the linked card");
    table.Add("UseGainSeismic", GainSeismicPort.InUse, "multiply by the traces of the linked seismic file");
    table.Add("UseSourceGains", SourcePort, "apply the linked source gain corrections");
    table.Add("UseReceiverGains", ReceiverPort, "apply the linked receiver gain corrections");
    table.Add("UseOffsetGains", OffsetPort, "apply the linked offset gain corrections");
    table.Add("ApplyDBPerSecondGain", ApplyDBPerSecondGain, "apply the gain of DBPerSecond");
    table.Add("ConstantGain", ConstantGain,
              "factor of every sample, a negative one reversing the polarity; 0 counts as 1");
    table.Add("DBPerSecond", DBPerSecond,
              "growth of the gain from 0 ms on the trace's axis, dB a second; samples before 0 ms keep their "
              "values");
    table.Add("RemoveGain", RemoveGain, "use the reciprocal of every factor");
}

bool SbApplyGain::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!LoadGains())
        return false;

    // A constant of 4 becomes 0.25 when gains are removed. Testing for 0 first avoids a division
    // by 0.
    m_constant = ConstantGain == 0 ? 1 : RemoveGain ? 1.0 / ConstantGain : ConstantGain;
    if (ApplyDBPerSecondGain) {
        // Made here over the dataset's axis so that a rate too steep for the samples is refused
        // before any record is processed.
        MakeRateCurve(TraceAxis::Of(InputData()));
        if (!std::ranges::all_of(m_rateCurve, UnheldSamples::Holds))
            return Refuse(
                QString("DBPerSecond of %1 dB a second grows the gain beyond what a sample can hold "
                        "within the traces")
                    .arg(DBPerSecond));
    }
    m_function = numerics::WorkArray<double>(SamplesPerTrace());
    m_traceFactors = numerics::WorkArray<double>(SamplesPerTrace());
    return true;
}

bool SbApplyGain::LoadGains()
{
    for (const AuxiliaryPort& port : GetAuxiliaryPorts())
        WarnIfUnlinked(*this, port);
    // The first source that fails ends the job's setup, and those after it are not loaded.
    if (!m_gainTraces.Open(*this, GainSeismicPort) || !m_functions.Load(*this, GainFunctionPort) ||
        !m_sourceGains.Load(*this, SourcePort) || !m_receiverGains.Load(*this, ReceiverPort) ||
        !m_offsetGains.Load(*this, OffsetPort))
        return false;

    // One row with a negative offset is enough to make the whole card signed, and ApplyGains then
    // looks offsets up with their sign.
    m_hasSignedOffsets =
        m_offsetGains &&
        std::ranges::any_of(m_offsetGains->GetPicks(), [](const SeismicPick& row) { return row.Offset < 0; });
    return true;
}

// The gain of each sample's time on the trace's axis: 1 at 0 ms, and at every sample before it.
void SbApplyGain::MakeRateCurve(const TraceAxis& axis)
{
    constexpr double decibelsPerDecade = 20;
    const double secondsPerSample = axis.Interval / 1000.0;
    const double delay = axis.Start / 1000.0;
    m_rateAxis = axis;
    m_rateCurve = numerics::WorkArray<double>(axis.Samples);
    for (int sample = 0; sample < axis.Samples; ++sample) {
        const double seconds = delay + sample * secondsPerSample;
        // At 6 dB a second the factor at 2 s is 10 to the power 12/20, about 3.98, or about 0.25
        // once inverted.
        m_rateCurve[sample] = seconds < 0 ? 1 : std::pow(10.0, seconds * DBPerSecond / decibelsPerDecade);
    }
    InvertIfRemoving(m_rateCurve);
}

bool SbApplyGain::ProcessRecord()
{
    // The gain record has to be read before ApplyGains asks for the partners of its traces.
    if (m_gainTraces && !m_gainTraces.ReadRecord(*this))
        return false;
    for (int index = 0; index < Output().TraceCount(); ++index) {
        if (!Output()[index].IsDead() && !ApplyGains(index, Output()[index].Samples()))
            return false;
    }
    return true;
}

bool SbApplyGain::ApplyGains(int index, std::span<double> samples)
{
    const SeismicTrace& trace = Input()[index];
    const TraceHeaderValues& header = trace.Header;

    // Every gain works in place on the result of the one before, so they compound: a constant of 2
    // and a source factor of 3 give 6.
    numerics::vec_scale_d(samples, m_constant, samples);
    if (ApplyDBPerSecondGain) {
        // A trace may start at another time than the dataset's axis; the new curve then stays for
        // the traces that follow.
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_rateAxis)
            MakeRateCurve(axis);
        numerics::vec_multiply_d(samples, m_rateCurve, samples);
    }
    if (m_functions)
        numerics::vec_multiply_d(samples, FunctionAt(trace), samples);
    if (m_gainTraces) {
        // Without a partner there are no gains for this trace, and the whole record fails.
        const SeismicTrace* const gains = m_gainTraces.PartnerOf(*this, index);
        if (!gains)
            return false;
        gains->GetSamplesDouble(m_traceFactors);
        // Inverts the working array, not the samples of the gain trace.
        InvertIfRemoving(m_traceFactors);
        numerics::vec_multiply_d(samples, m_traceFactors, samples);
    }

    if (m_sourceGains)
        Scale(samples, StationFactor(*m_sourceGains, "source", header.SourceLine, header.SourceLocation));
    if (m_receiverGains)
        Scale(samples,
              StationFactor(*m_receiverGains, "receiver", header.ReceiverLine, header.ReceiverLocation));
    // A card without negative offsets holds for both sides of the spread.
    if (m_offsetGains)
        Scale(samples,
              m_offsetGains->GainAtOffset(m_hasSignedOffsets ? header.Offset : std::abs(header.Offset)));
    return true;
}

std::span<const double> SbApplyGain::FunctionAt(const SeismicTrace& trace)
{
    const std::tuple bin(trace.Header.CmpLine, trace.Header.CmpLocation, trace.Header.StartTime);
    // Neighbouring traces of one bin and delay share the function. It is inverted only when
    // fetched, since inverting the held one again would undo the removal.
    if (bin != m_functionBin) {
        m_functionBin = bin;
        m_functions->GainAtTrace(trace, InputData().Dimension, SampleInterval(), m_function);
        InvertIfRemoving(m_function);
    }
    return m_function;
}

float SbApplyGain::StationFactor(const GainCorrection& card, const char* kind, int line, float location)
{
    // Drops the fraction, so location 12.7 takes the gain of station 12.
    const int station = numerics::truncate_to(location);
    // For an unlisted station the exchange sets the flag before the wait, so this step waits its
    // turn at most once, however many stations are missing. The card's factor is returned either
    // way.
    const GainCorrection::StationGain gain = card.GainAtStation(line, station);
    // In turn, so that the warning names the job's first such station at any thread count.
    if (!gain.Listed && !std::exchange(m_hasMissedAStation, true) && WaitForTurn()) {
        WarnOnce("missing station",
                 QString("%1: the %2 gain card has no row for line %3, location %4.  The traces of this and "
                         "of any other missing station are zeroed.")
                     .arg(GetName(), kind, QString::number(line), QString::number(station)));
    }
    return gain.Factor;
}

void SbApplyGain::Scale(std::span<double> samples, double factor) const
{
    // The factor is this method's own copy, passed as a span of one, so the caller's value is
    // untouched.
    InvertIfRemoving({&factor, 1});
    numerics::vec_scale_d(samples, factor, samples);
}

// A factor of 0 stays 0.
void SbApplyGain::InvertIfRemoving(std::span<double> factors) const
{
    // Works in place: 0.25 becomes 4. The constant gain does not come through here, as
    // InitializeJob inverts it.
    if (RemoveGain)
        numerics::vec_reciprocal_scaled_dd(1, factors, factors);
}
