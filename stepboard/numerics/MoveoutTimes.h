// The time tables of reflection moveout: for each output sample, the fractional input sample that it comes
// from. Offsets and velocities share their unit of length. A table holds until the next is asked for.
// Times are those of the trace's axis, whose first sample stands at its start time. A sample before time 0
// has no moveout, nor has one whose inverse moveout is not real: each comes from a position at or before 0,
// which moves nothing there.
#pragma once

#include <span>
#include <vector>

namespace numerics {

class MoveoutTimes
{
public:
    enum class Direction { Forward, Inverse };

    MoveoutTimes() = default;
    MoveoutTimes(int sampleCount, float intervalMs, float startMs = 0);

    /// For a trace whose first sample stands at `startMs`: true when that differs from the tables' start,
    /// which then moves there and needs its velocities set again.
    bool restart(float startMs);

    /// For one velocity at all times.
    std::span<const float> hyperbolic(float offset, float velocity);

    /// The RMS velocity at each output sample, for the tables below.
    void set_velocities(std::span<const float> velocities);
    /// Where the velocity is 0, the time is not finite. The inverse undoes the forward table: each moved
    /// time comes from the zero-offset time that the forward moveout takes there.
    std::span<const float> hyperbolic(float offset, Direction direction);
    /// The equation of Alkhalifah and Tsvankin. Where the velocity is 0, there is no moveout.
    std::span<const float> nonhyperbolic(float offset, std::span<const float> etas);
    std::span<const float> nonhyperbolic(float offset, float eta);

    /// The positions of the last table, counted from 0 ms: the same at a time whichever trace's sample
    /// stands there, so that a rule on the steps between them (the stretch mute) does not move with the
    /// trace's start. Of an inverse table, its positions with the trace's start added.
    std::span<const float> times_from_zero() const { return m_fromZero; }

private:
    template <class SquaredTime>
    std::span<const float> tabulate(SquaredTime squared_time);
    void invert(float earlier);
    template <class Eta>
    std::span<const float> with_eta(float offset, Eta eta_at);

    float m_squaredRate = 0; ///< Samples per second.
    float m_intervalMs = 0;
    float m_startMs = 0;
    float m_startSamples = 0; ///< Of the first sample, from time 0.
    float m_undefined = 0;    ///< The position of a time without moveout: 0 ms, or a sample before the trace.
    // By output sample.
    /// On the trace's axis, from each sample's place on it counted from 0 ms, so that a time is the same
    /// whichever trace's sample stands there.
    std::vector<float> m_seconds;
    std::vector<float> m_squaredSlownesses;
    std::vector<float> m_squaredPaths; ///< Down and up at zero offset.
    std::vector<float> m_table;
    std::vector<float> m_fromZero;
    std::vector<float> m_forward; ///< Of the inverse: the latest moved time reached by each sample.
};

} // namespace numerics
