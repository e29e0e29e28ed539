// The base of the steps that mute with a function from a card: the card's port, the taper, and a constant
// velocity that may stand in for the card.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/MuteGate.h"
#include "steps/kit/PortWarnings.h"

#include <cstdint>

class SbApplyMute : public SbProcessingStep
{
public:
    AuxiliaryPort MutePort;
    bool UsesVelocity = false;
    float VelocityofMute = 400;
    numerics::WindowShape TaperType = numerics::WindowShape::Hanning;
    int TaperLength = 16;
    float OffsetScaler = 1;
    bool MuteInterpolation = true;

    /// Also gives a "MuteFileName" for each linked time mute card, which is never read back.
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

protected:
    SbApplyMute(const StepInfo& info, AuxiliaryPort port) : SbProcessingStep(info), MutePort(std::move(port))
    {}

    void Describe(ParameterTable& table) override;
    /// The parameters from VelocityofMute on, for a step with a table of its own.
    void DescribeVelocityAndTaper(ParameterTable& table);

    /// Checks the taper's parameters and builds Gate.
    bool PrepareGate();
    const MuteGate& Gate() const { return m_gate; }

    /// Loads the linked card, whether or not the port is switched on. Fails with `noCard` without one.
    template <class Card>
    bool RequireCard(LinkedCard<Card>& card, const QString& noCard,
                     const typename LinkedCard<Card>::Options& options = {})
    {
        if (!card.Load(*this, SwitchedOn(MutePort), options))
            return false;
        if (!card)
            return Console()->Fail(noCard);
        WarnIfEmpty(*this, MutePort, card.Get());
        return true;
    }

    /// The sample at or before the time at which a wave of VelocityofMute reaches the trace, on the trace's
    /// own axis. It may lie outside the trace.
    int SampleAtVelocity(const SeismicTrace& trace) const;
    /// The trace's sample at or before `milliseconds`, held to -1, which a time before the first sample
    /// gives (a mute there reaches no sample), and the trace's sample count, which a time beyond the last
    /// sample gives (a mute there reaches every sample).
    static int SampleAtTime(const SeismicTrace& trace, float milliseconds);
    /// `sample` held to -1 and the trace's sample count, as SampleAtTime holds its sample.
    static int HeldToTrace(const SeismicTrace& trace, std::int64_t sample);
    /// Warns, once for each card, of its rows whose times lie beyond the last sample of the input's traces
    /// (which a mute there mutes whole) or before the first (where it mutes nothing), naming the card's file
    /// and the first such line. `what` names the rows' times ("mute time").
    void WarnOfTimesOutsideTheTraces(const KajCardData& card, const QString& what);

private:
    MuteGate m_gate;
};
