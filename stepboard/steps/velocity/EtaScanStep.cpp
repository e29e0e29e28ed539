/*
 * Describes the parameters that eta scans have in common and runs the scan over each gather.
 * InitializeEtaScan must come first: it completes the design, sets up the velocity source and
 * empties the velocity table. ScanEtas then fits the moveout tables to the gather's measured axis,
 * refreshes the velocities where needed, and hands ScanGather a maker of trial-time functions.
 * Tables are kept from one gather to the next and rebuilt only when something they depend on has
 * changed.
 */
#include "steps/velocity/EtaScanStep.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>

void EtaScanStep::DescribePorts(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.AddPort(MutePort);
}

void EtaScanStep::DescribeEtaLimits(ParameterTable& table)
{
    // The message takes the two values as they stand when the table is described, so a later
    // change of either needs a new description to show.
    table.Add("FirstEtaValue", FirstEtaValue, "first trial eta")
        .Below("LastEtaValue")
        .Needs(TrialValues::MostTrialsNeeds)
        .Otherwise(QString("The first eta must be smaller than the last eta value: FirstEtaValue is %1 and "
                           "LastEtaValue %2")
                       .arg(FirstEtaValue)
                       .arg(LastEtaValue));
    table.Add("LastEtaValue", LastEtaValue, "upper end of the trial etas")
        .Needs(TrialValues::MostTrialsNeeds);
}

void EtaScanStep::DescribeVelocity(ParameterTable& table, VelocityChecks checks)
{
    table.Add("UseCardVelocity", VelocityPort.InUse, "take RMS velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, "the dialog's choice; no effect");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; no effect");
    // Only the port's flag decides whether the constant is checked; the two choices above play no
    // part.
    table
        .Add("ConstantVelocityValue", ConstantVelocityValue,
             "velocity without a card, offset units per second")
        .Above(0)
        .CheckedIf(!VelocityPort.InUse, "with UseCardVelocity off")
        .Otherwise(Refusal("Constant velocity value must be greater than zero", "ConstantVelocityValue",
                           ConstantVelocityValue));
    // The scalar is entered in both cases, so that the parameter stays known to the table; only
    // its lower bound depends on the caller's choice.
    ParameterTable::Entry& scalar = table.Add("VelocityScalarValue", VelocityScalarValue, "not applied");
    if (checks == VelocityChecks::Scalar) {
        scalar.Above(0).Otherwise(Refusal("Velocity scalar value must be greater than zero",
                                          "VelocityScalarValue", VelocityScalarValue));
    }
}

void EtaScanStep::DescribeStretchMute(ParameterTable& table, const QString& percentName,
                                      const QString& taperName)
{
    // The caller names the percentage and taper parameters, and the same strings go into the table
    // and the refusals, so the messages match the names the step uses.
    table.Add("ApplyStretchMute", ApplyStretchMute, "mute where the stretch exceeds " + percentName);
    table.Add(percentName, PercentStretch, "stretch limit, whole percent")
        .Above(0)
        .CheckedIf(ApplyStretchMute, "with ApplyStretchMute on")
        .Otherwise(Refusal("Mute percentage must be greater than zero", percentName, PercentStretch));
    table.Add(taperName, TaperLength, "length of the mute's ramp, samples")
        .Above(0)
        .CheckedIf(ApplyStretchMute, "with ApplyStretchMute on")
        .Otherwise(Refusal("Taper length value must be greater than zero", taperName, TaperLength));
}

void EtaScanStep::DescribeInterpolation(ParameterTable& table)
{
    table.Add("UseLinearInterpolation", UseLinearInterpolation, "interpolate linearly, not quadratically");
    table.Add("UseQuadraticInterpolation", UseQuadraticInterpolation, "the dialog's choice; no effect");
}

QString EtaScanStep::Refusal(const char* words, const QString& name, double value)
{
    // The first call fills %1 and %2 together and the second the lowest marker left, %3, so
    // neither the words nor the name may hold a marker of their own. A velocity of 0 reads
    // "Constant velocity value must be greater than zero: ConstantVelocityValue is 0".
    return QString("%1: %2 is %3").arg(words, name).arg(value);
}

bool EtaScanStep::InitializeEtaScan(Design design)
{
    using enum numerics::MoveoutInterpolation;
    design.Trials = {FirstEtaValue,
                     LastEtaValue,
                     EtaIncrement,
                     TrialValues::Counting::TruncatedThenOneMore,
                     {"FirstEtaValue", "LastEtaValue", "EtaIncrement"}};
    design.TrialName = "eta";
    // UseTrueAmplitude is not read: with the relative flag off, true amplitudes are used whatever
    // it says.
    design.Amplitudes = UseRelativeAmplitude ? ScanAmplitudes::Relative : ScanAmplitudes::True;
    // The percentage loses its fraction here, so 30.9 works as 30. As with the amplitudes, one
    // flag decides the interpolation, and quadratic is what remains when the linear one is off.
    design.Moveout = {ApplyStretchMute, numerics::truncate_to(PercentStretch), TaperLength,
                      UseLinearInterpolation ? Linear : Quadratic};

    m_times = numerics::MoveoutTimes(SamplesPerTrace(), SampleInterval());
    // An empty table differs in size from any axis that has samples, so the first gather lays out
    // the tables anew and fills in its velocities.
    m_velocities.clear();
    // The velocity comes first; if it fails, the scan is not initialized and the step reports
    // failure.
    return m_velocity.Initialize(*this, VelocityPort, ConstantVelocityValue, InputData().Dimension) &&
           InitializeScan(design, MutePort);
}

bool EtaScanStep::ScanEtas()
{
    const TraceAxis axis = MeasuredAxis();
    bool restarted = false;
    // The tables hold one entry for each sample, so another sample count needs new ones, and the
    // velocities must then be set again even if the function has not changed.
    if (axis.Samples != static_cast<int>(m_velocities.size())) {
        m_times = numerics::MoveoutTimes(axis.Samples, axis.Interval, axis.Start);
        m_velocities.resize(static_cast<std::size_t>(axis.Samples));
        restarted = true;
    }
    // The call stands left of the || so that it is made even when the tables have just been
    // rebuilt.
    restarted = m_times.restart(axis.Start) || restarted;
    // The velocities at the times of the measured axis, which may reach past the trace.
    if (m_velocity.MoveTo(LeadTrace()) || restarted) {
        // Reached when MoveTo returns true or the axis changed. MoveTo is asked first, so that it
        // follows the lead trace of every gather, even after a restart.
        m_velocity.ValuesFrom(LeadTrace(), axis.Start, m_velocities);
        m_times.set_velocities(m_velocities);
    }
    // The outer lambda makes a function with its own copy of m_times, taken after the velocities
    // are set; mutable lets it work in that copy without touching the member.
    return ScanGather([this] {
        return [times = m_times](float offset, float eta) mutable {
            const std::span<const float> onTheAxis = times.nonhyperbolic(offset, eta);
            return TrialTimes(onTheAxis, times.times_from_zero());
        };
    });
}
