// The RMS velocity, eta or gamma at each sample of a trace, at the times of the trace's own axis: from the
// card behind a port, or without one a constant. The card is asked only when the location or the trace's
// delay changes.
//
//     if (m_velocity.MoveTo(trace))
//         m_times.set_velocities(m_velocity.Values());
#pragma once

#include "steps/kit/LinkedCard.h"
#include "voklib/cards/VelocityFunction.h"

#include <optional>

class SampledFunction
{
public:
    static AuxiliaryPort VelocityPort() { return AuxiliaryPort::Card("Velocity Function", 319); }
    static AuxiliaryPort EtaPort() { return AuxiliaryPort::Card("Eta Function", 211); }
    static AuxiliaryPort GammaPort() { return AuxiliaryPort::Card("Gamma Function", 212); }

    /// In InitializeJob. `dimension` is the one in which the card is asked. Warns of a port without a link
    /// and of a card without functions; false when the card does not load.
    bool Initialize(SbProcessingStep& step, const AuxiliaryPort& port, float constant, int dimension,
                    const QString& noFile = CardLink::NoFile);

    bool IsConstant() const { return !m_card; }
    /// True for the first trace, and whenever the values have changed: at another location, or for a card at
    /// another delay. False means that Values() are those
    /// of the trace that came before, in this record or an earlier one.
    bool MoveTo(const SeismicTrace& trace);
    std::span<const float> Values() const { return m_values; }
    /// The next MoveTo answers true: for a caller whose own copy of the values does not outlive a record.
    void Forget() { m_location.reset(); }
    /// The values at `trace`, as MoveTo would give them, leaving what MoveTo keeps alone: for work shared
    /// among threads. `values` holds a sample for each of the trace's.
    void ValuesAt(const SeismicTrace& trace, std::span<float> values) const;
    /// The values at the location of `trace` on an axis of the step's interval whose first sample stands
    /// at `startMs`, as many as `values` holds: for a step that asks at other times than the trace's own.
    void ValuesFrom(const SeismicTrace& trace, float startMs, std::span<float> values) const;

private:
    LinkedCard<VelocityFunction> m_card;
    int m_dimension = 0;
    VelocitySampling m_sampling;
    std::optional<VelocityLocation> m_location;
    std::vector<float> m_values;
    float m_constant = 0;
};
