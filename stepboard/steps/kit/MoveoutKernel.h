// Moves a trace out along a time table (numerics/MoveoutTimes.h), and mutes the top of the result: down to
// where the stretch ends, or to the time of an early-mute card.
//
//     m_kernel.Load(trace, m_source);
//     const int muteSample = m_kernel.Apply(m_source, m_times.hyperbolic(m_source.Offset, velocity), moved);
#pragma once

#include "numerics/Moveout.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/MuteGate.h"
#include "voklib/cards/MuteCard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

/// The parameters that all moveout steps have.
struct MoveoutParameters
{
    bool ApplyStretchMute = true;
    int PercentStretch = 30;
    int TaperLength = 15;
    numerics::MoveoutInterpolation InterpolationType = numerics::MoveoutInterpolation::Quadratic;

    // Flows hold the switch apart from the other three.
    void DescribeSwitch(ParameterTable& table);
    void DescribeValues(ParameterTable& table);
};

/// A trace as the kernel reads it. A scan loads it once for all its trials.
struct MoveoutTrace
{
    std::vector<float> Samples; ///< With a zero after the last.
    float Offset = 0;
    int CardMute = 0; ///< A sample.
    /// The sample nearest 0 ms, which may lie outside the trace: the mutes reach up to 0 ms, and a trace
    /// that starts later holds only their lower part.
    int ZeroTimeSample = 0;
};

class MoveoutKernel
{
public:
    /// The two mutes are never combined.
    enum class PreferredMute { Stretch, Card };

    static AuxiliaryPort MutePort(const QString& label = "Early Mute Function")
    {
        return AuxiliaryPort::Card(label, 203);
    }

    MoveoutKernel() = default;
    /// The last `unusedSamples` of a trace are neither moved nor filled.
    explicit MoveoutKernel(const MoveoutParameters& parameters, int unusedSamples = 0);

    /// In InitializeJob, for a step with a mute port. `dimension` is the one in which the card is asked.
    /// Warns of a port without a link and of a card that has no effect; false when the card does not load.
    bool LinkMuteCard(SbProcessingStep& step, const AuxiliaryPort& port, int dimension,
                      PreferredMute preferred);

    /// How many samples past the end of a trace of `samplesPerTrace` its time tables and moved samples
    /// reach. A stretch that lasts through the trace's end has its mute found after it, as in the same trace
    /// continued with zeros, and the mute's ramp rises inside the trace. The tables reach no farther than
    /// four times the trace's length, which keeps a ramp of millions of samples from timing millions of
    /// samples a trace: a mute that lies farther past the end is taken there.
    int SamplesPastTheEnd(int samplesPerTrace) const
    {
        if (!m_parameters.ApplyStretchMute)
            return 0;
        const std::int64_t reach = std::min<std::int64_t>(std::max(m_parameters.TaperLength, 0),
                                                          4 * std::int64_t{std::max(samplesPerTrace, 0)});
        return static_cast<int>(reach) + 2;
    }

    void Load(const SeismicTrace& trace, MoveoutTrace& loaded) const;
    /// The trace with `before` zeros in front of its first sample and `after` behind its last: on an axis
    /// that starts `before` samples earlier, whose time tables are laid on that axis.
    void Load(const SeismicTrace& trace, MoveoutTrace& loaded, int before, int after) const;
    /// Overwrites `moved`, which is as long as `times`, and gives the mute sample.
    int Apply(const MoveoutTrace& trace, std::span<const float> times, std::span<float> moved) const;
    /// As Apply, with the stretch measured on `stretchTimes`, the same positions counted from another
    /// origin (0 ms), on which the steps between samples round alike whatever the trace's start.
    /// `pastEnd`, where a number, is the position of the time an interval past the trace's last sample,
    /// which tells whether the trace continued would be stretched past its end.
    int Apply(const MoveoutTrace& trace, std::span<const float> times, std::span<const float> stretchTimes,
              std::span<float> moved, float pastEnd = std::numeric_limits<float>::quiet_NaN()) const;
    /// The second half of Apply, for samples that were moved in another way; the stretch is measured on
    /// `times`, which may be counted from any origin, as may `pastEnd`.
    int Mute(const MoveoutTrace& trace, std::span<const float> times, std::span<float> moved,
             float pastEnd = std::numeric_limits<float>::quiet_NaN()) const;

private:
    MoveoutParameters m_parameters;
    int m_unusedSamples = 0;
    MuteGate m_gate;
    LinkedCard<EarlyMuteCard> m_card;
    int m_dimension = 0;
};
