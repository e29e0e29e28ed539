// The time tables of reflection moveout: for each output sample, the fractional input sample that it comes
// from. Offsets and velocities share their unit of length. A table holds until the next is asked for.
#pragma once

#include <span>
#include <vector>

namespace numerics {

class MoveoutTimes
{
public:
    enum class Direction { Forward, Inverse };

    MoveoutTimes() = default;
    MoveoutTimes(int sampleCount, float intervalMs);

    /// For one velocity at all times.
    std::span<const float> hyperbolic(float offset, float velocity);

    /// The RMS velocity at each output sample, for the tables below.
    void set_velocities(std::span<const float> velocities);
    /// Where the velocity is 0, the time is not finite.
    std::span<const float> hyperbolic(float offset, Direction direction);
    /// The equation of Alkhalifah and Tsvankin. Where the velocity is 0, there is no moveout.
    std::span<const float> nonhyperbolic(float offset, std::span<const float> etas);
    std::span<const float> nonhyperbolic(float offset, float eta);

private:
    template <class SquaredTime>
    std::span<const float> tabulate(SquaredTime squared_time);
    template <class Eta>
    std::span<const float> with_eta(float offset, Eta eta_at);

    float m_squaredRate = 0; ///< Samples per second.
    // By output sample.
    std::vector<float> m_seconds;
    std::vector<float> m_squaredSlownesses;
    std::vector<float> m_squaredPaths; ///< Down and up at zero offset.
    std::vector<float> m_table;
};

} // namespace numerics
