// What a scan makes of the moved-out traces of one trial: their stack, or their semblance.
#pragma once

#include <span>
#include <vector>

class GatherMeasure
{
public:
    GatherMeasure() = default;
    /// The sum of the traces, times `gain`.
    static GatherMeasure Stack(int sampleCount, double gain);
    /// The energy of the sum over the sum of the energies, both in a parabolic window of an odd length.
    static GatherMeasure Semblance(int sampleCount, int windowLength);

    /// The trace counts as live from `muteSample` on, or from its first sample that is not 0 where that is
    /// earlier, but never before `zeroTimeSample`, the sample of 0 ms: no moveout reaches before it.
    void Add(std::span<const float> trace, int muteSample, int zeroTimeSample = 0);
    /// How many samples a semblance's window reaches on either side of its centre; 0 for a stack.
    int Reach() const { return static_cast<int>(m_window.size() / 2); }
    /// Gives the measure of the traces added, and starts afresh.
    void Take(std::span<double> result);

private:
    bool IsSemblance() const { return !m_window.empty(); }
    void TakeSemblance(std::span<double> result);
    void Smooth(std::span<const double> values, std::span<double> smoothed) const;

    double m_gain = 1;
    std::vector<double> m_window;
    // By sample.
    std::vector<double> m_sums;
    std::vector<double> m_energies;
    std::vector<double> m_smoothedEnergies;
    std::vector<int> m_muteEnds; ///< How many traces become live there.
};
